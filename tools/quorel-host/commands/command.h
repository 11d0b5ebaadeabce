// The commands of quorel-host. Each command lives in a file of its own and
// registers itself here, so a new command is one new file: it adds its
// options and arguments to its own subcommand of the command line (which
// gives it its own --help), and runs with the values they were read into.
// Also the steps commands share: the one-line reports with their exit
// status, and the module's judgement of a band before it is run.
#pragma once

#include <string>
#include <vector>

#include "tools/cli/program.h"
#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/settings/settings_file.h"

constexpr int kExitBadInput = kExitRefused;  // bad command line, file or settings; a refused band

struct Command {
  const char* name;
  const char* summary;  // one line
  void (*define)(CLI::App& command);
  int (*run)();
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

// Opens the module at `path` into `module` and judges whether it applies
// `asked` at rateHz as asked (ModuleAppliesAsAsked): 0 when it does, else
// the message printed and the exit status (kExitBadInput for a module that
// does not load or a band it would not apply, kExitFailure for an instance
// that could not be made).
int OpenModuleApplyingAsAsked(ModuleLoader& module, const std::string& path, const SavedSettings& asked,
                              int32_t rateHz);
