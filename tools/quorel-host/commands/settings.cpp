// quorel-host settings show FILE: a saved settings sequence, readably.
#include <cstdio>

#include "tools/quorel-host/commands/command.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace {

int RunSettings(const CommandArgs& args) {
  if (args.size() != 2 || args[0] != "show") return BadInput("usage: quorel-host settings show FILE");
  SavedSettings settings;
  std::string error;
  if (!ReadSettingsFile(args[1], settings, error)) return BadInput(error);
  std::fputs(DescribeSettings(settings).c_str(), stdout);
  return kExitOk;
}

const CommandRegistration kSettings({"settings", "show FILE", "print a saved settings file (60 bytes)",
                                     RunSettings});

}  // namespace
