#include "tools/quorel-host/commands/command.h"

#include <cstdio>

namespace {

std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

int Report(const std::string& message, int status) {
  std::fprintf(stderr, "quorel-host: %s\n", message.c_str());
  return status;
}

}  // namespace

CommandRegistration::CommandRegistration(const Command& command) { Registry().push_back(command); }

const std::vector<Command>& RegisteredCommands() { return Registry(); }

int BadInput(const std::string& message) { return Report(message, kExitBadInput); }

int Failure(const std::string& message) { return Report(message, kExitFailure); }
