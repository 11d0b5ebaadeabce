/*
 * Holds the command list that registration objects fill, and turns errors into a printed line plus
 * an exit status.
 */
#include "tools/quorel-host/commands/command.h"

#include "tools/quorel-host/settings/applied_check.h"

namespace {

// Built on first use, because registration objects in other source files may be constructed before
// this file's own statics.
std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

}  // namespace

CommandRegistration::CommandRegistration(const Command& command) { Registry().push_back(command); }

const std::vector<Command>& RegisteredCommands() { return Registry(); }

int BadInput(const std::string& message) { return Report("quorel-host", message, kExitBadInput); }

int Failure(const std::string& message) { return Report("quorel-host", message, kExitFailure); }

int OpenModuleApplyingAsAsked(ModuleLoader& module, const std::string& path, const SavedSettings& asked,
                              int32_t rateHz) {
  if (!module.Open(path)) return BadInput(module.error());
  std::string error;
  switch (ModuleAppliesAsAsked(module, asked, rateHz, error)) {
    case Applied::AsAsked: return kExitOk;
    case Applied::Refused: return BadInput(error);
    // Leaves the switch for the Failure return, which reports kExitFailure instead of
    // kExitBadInput.
    case Applied::Failed: break;
  }
  return Failure(error);
}
