// quorel-host plot MODULE OUT.png [...]: the picture the dialog's plot
// shows for a band, made from what the module hands out: the "approx. IR"
// stream of an instance with those settings, through the plot's own data
// path and scene, painted into a PNG.
#include <cmath>
#include <string>
#include <vector>

#include "tools/quorel-host/commands/command.h"

#ifndef _WIN32
#include "tools/quorel-host/cli/design_options.h"
#include "tools/quorel-host/loading/loaded_effect.h"
#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/cli/options.h"
#include "tools/quorel-host/response/response_picture.h"
#endif

namespace {

constexpr char kPlotUsage[] =
    "MODULE OUT.png [--settings FILE] [--type T --order N --f0 KHZ --df KHZ --g DB --gb DB --gs DB] "
    "[--rate HZ] [--scale K]";

#ifndef _WIN32

constexpr int32_t kDefaultRate = 44100;
constexpr int32_t kMaxRate = 10000000;
constexpr int32_t kMaxScale = 16;

int RunPlot(const CommandArgs& args) {
  ParsedArgs parsed;
  std::string error;
  std::vector<std::string> known = DesignOptionNames();
  known.insert(known.end(), {"rate", "scale"});
  if (!ParseArgs(args, known, parsed, error)) return BadInput(error);
  if (parsed.positional.size() != 2) return BadInput(std::string("usage: quorel-host plot ") + kPlotUsage);
  const std::string& modulePath = parsed.positional[0];
  const std::string& outPath = parsed.positional[1];

  int32_t scale = 1;
  if (parsed.options.count("scale") &&
      (!ParseInt(parsed.options["scale"], scale) || scale < 1 || scale > kMaxScale))
    return BadInput("--scale needs a whole number from 1 to " + std::to_string(kMaxScale));

  SavedSettings settings;
  bool fileGiven = false;
  if (!SettingsFromOptions(parsed, settings, fileGiven, error)) return BadInput(error);

  // The rate: --rate, else the one saved with the settings, else 44.1 kHz.
  int32_t rate = kDefaultRate;
  if (parsed.options.count("rate")) {
    if (!ParseInt(parsed.options["rate"], rate) || rate < 1 || rate > kMaxRate)
      return BadInput("--rate needs a whole number of Hz from 1 to " + std::to_string(kMaxRate));
  } else if (fileGiven) {
    const double hz = std::round(settings.Fs * 1000.0);
    if (hz < 1 || hz > kMaxRate) return BadInput("the settings' sample rate is out of range");
    rate = static_cast<int32_t>(hz);
  }
  settings.Fs = rate / 1000.0;
  // Bypassing only passes the audio through; the dialog's plot still shows
  // the band, so the picture is made from the band itself.
  settings.bypass = 0;

  ModuleLoader module;
  if (!module.Open(modulePath)) return BadInput(module.error());

  std::vector<double> ir;
  if (!ApproximateImpulseResponse(module, settings, rate, ir, error)) return Failure(error);
  const ResponsePlot plot = MakeResponsePlot(ir.data(), static_cast<int>(ir.size()), rate);
  if (!WriteScenePng(plot.scene, scale, outPath, error)) return BadInput(error);
  return kExitOk;
}

#else

int RunPlot(const CommandArgs&) {
  return BadInput("plot paints with the native build's painter: run the native quorel-host");
}

#endif

const CommandRegistration kPlot({"plot", kPlotUsage,
                                 "write the dialog's response plot for a band as a PNG (306 x 198 times K)",
                                 RunPlot});

}  // namespace
