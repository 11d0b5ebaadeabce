// quorel-host settings show FILE: a saved settings sequence, readably.
#include <cstdio>

#include "tools/quorel-host/commands/command.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace {

// Filled by the parser through the reference bound in DefineSettings, before RunSettings reads it.
std::string file;

void DefineSettings(CLI::App& app) {
  // Exactly one subcommand must be given, and `show` is the only one, so RunSettings prints
  // without asking which was chosen; a second one would need a branch there.
  app.require_subcommand(1);
  CLI::App* show = app.add_subcommand("show", "print the nine fields of a settings file with their units");
  show->add_option("FILE", file, "the settings file (60 bytes)")->required();
}

int RunSettings() {
  SavedSettings settings;
  std::string error;
  if (!ReadSettingsFile(file, settings, error)) return BadInput(error);
  std::fputs(DescribeSettings(settings).c_str(), stdout);
  return kExitOk;
}

const CommandRegistration kSettings({"settings", "print a saved settings file (60 bytes): settings show FILE",
                                     DefineSettings, RunSettings});

}  // namespace
