// The commands of quorel-host. Each command lives in a file of its own and
// registers itself here, so a new command is one new file.
#pragma once

#include <string>
#include <vector>

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;   // the work itself failed (e.g. a write error)
constexpr int kExitBadInput = 2;  // bad command line, file or settings

using CommandArgs = std::vector<std::string>;

struct Command {
  const char* name;
  const char* usage;    // arguments after the name
  const char* summary;  // one line
  int (*run)(const CommandArgs& args);
};

// Registers a command at start-up (one static object per command file).
struct CommandRegistration {
  explicit CommandRegistration(const Command& command);
};

const std::vector<Command>& RegisteredCommands();

// Prints "quorel-host: <message>" on one line to stderr and returns
// kExitBadInput.
int BadInput(const std::string& message);
// Same, returning kExitFailure.
int Failure(const std::string& message);
