// quorel-host process MODULE IN OUT [...]: runs an audio file through the
// module, one effect instance per channel, with the settings restored the way
// a host restores them (the saved sequence through LoadState).
#include <string>
#include <vector>

#include "tools/quorel-host/audio/file_run.h"
#include "tools/quorel-host/cli/design_options.h"
#include "tools/quorel-host/cli/options.h"
#include "tools/quorel-host/commands/command.h"
#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace {

constexpr int32_t kMaxBlock = 1 << 20;

const char kUsage[] =
    "usage: quorel-host process MODULE IN OUT [--settings FILE] [--type T] [--order N] [--f0 KHZ] "
    "[--df KHZ] [--g DB] [--gb DB] [--gs DB] [--block N] [--rate HZ] [--ir FILE] [--save-settings FILE] "
    "[--bits 16|24|32|float|double] [--no-dither] [--no-clip] [--allow-truncated] [--replace-nonfinite]";

int RunProcess(const CommandArgs& args) {
  ParsedArgs parsed;
  std::string error;
  std::vector<std::string> known = DesignOptionNames();
  known.insert(known.end(), {"block", "rate", "ir", "save-settings", "bits"});
  const std::vector<std::string> flags = {"no-dither", "no-clip", "allow-truncated", "replace-nonfinite"};
  if (!ParseArgs(args, known, flags, parsed, error)) return BadInput(error);
  if (parsed.positional.size() != 3) return BadInput(kUsage);
  const std::string& modulePath = parsed.positional[0];

  FileRunRequest request;
  request.in = parsed.positional[1];
  request.out = parsed.positional[2];
  if (auto it = parsed.options.find("ir"); it != parsed.options.end()) request.ir = it->second;
  if (auto it = parsed.options.find("save-settings"); it != parsed.options.end()) request.saveSettings = it->second;
  if (parsed.options.count("block") &&
      (!ParseInt(parsed.options["block"], request.block) || request.block < 2 || request.block > kMaxBlock))
    return BadInput("--block needs a whole number from 2 to " + std::to_string(kMaxBlock));
  if (parsed.options.count("rate") && (!ParseInt(parsed.options["rate"], request.rawRate) || request.rawRate < 1))
    return BadInput("--rate needs a positive whole number of Hz");
  request.bits = parsed.options.count("bits") ? parsed.options["bits"] : "";
  request.dither = !parsed.options.count("no-dither");
  request.noClip = parsed.options.count("no-clip") > 0;
  request.allowTruncated = parsed.options.count("allow-truncated") > 0;
  request.replaceNonFinite = parsed.options.count("replace-nonfinite") > 0;

  SavedSettings settings;
  bool fsGiven = false;
  // A saved file is taken as the module would restore it: only the gain
  // order is checked here, not each saved value.
  if (!ApplyDesignOptions(parsed, settings, fsGiven, error) || !CheckGainOrder(settings, error))
    return BadInput(error);

  ModuleLoader module;  // outlives the run's effect instances
  FileRun run;
  if (const int status = run.Open(request)) return status;
  if (!fsGiven) settings.Fs = run.format().sampleRate / 1000.0;
  if (!module.Open(modulePath)) return BadInput(module.error());
  if (const int status = run.Start(module, settings)) return status;
  return run.Run();
}

const CommandRegistration kProcess({"process",
                                    "MODULE IN OUT [--settings FILE] [--type T --order N --f0 KHZ --df KHZ "
                                    "--g DB --gb DB --gs DB] [--block N] [--rate HZ] [--ir FILE] "
                                    "[--save-settings FILE] [--bits B] [--no-dither] [--no-clip] [--allow-truncated] "
                                    "[--replace-nonfinite]",
                                    "filter an audio file through the module", RunProcess});

}  // namespace
