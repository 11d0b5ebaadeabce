#include "tools/quorel-host/commands/command.h"

namespace {

std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

}  // namespace

CommandRegistration::CommandRegistration(const Command& command) { Registry().push_back(command); }

const std::vector<Command>& RegisteredCommands() { return Registry(); }

int BadInput(const std::string& message) { return Report("quorel-host", message, kExitBadInput); }

int Failure(const std::string& message) { return Report("quorel-host", message, kExitFailure); }
