// quorel-host plot MODULE OUT.png [...]: the picture the dialog's plot
// shows for a band, made from what the module hands out: the "approx. IR"
// stream of an instance with those settings, through the plot's own data
// path and scene, painted into a PNG.
#include <string>
#include <vector>

#include "tools/quorel-host/commands/command.h"

#ifndef _WIN32
#include "tools/quorel-host/cli/band_request.h"
#include "tools/quorel-host/cli/host_options.h"
#include "tools/quorel-host/loading/loaded_effect.h"
#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/response/response_picture.h"
#endif

namespace {

#ifndef _WIN32

constexpr int32_t kDefaultRate = 44100;
constexpr int32_t kMaxScale = 16;

struct PlotOptions {
  std::string module, out;
  BandRequest band;
  RateOption rate{kDefaultRate};
  int32_t scale = 1;
} options;

void DefinePlot(CLI::App& app) {
  AddModuleArgument(app, options.module);
  app.add_option("OUT", options.out, "the PNG to write")->required();
  options.band.Add(app);
  options.rate.Add(app, "the sample rate of the band", "the settings file's, else 44100");
  app.add_option("--scale", options.scale,
                 "picture scale: 306 x 198 pixels times K, from 1 to " + std::to_string(kMaxScale) + "; default: 1")
      ->type_name("K")
      ->check(CLI::Range(1, kMaxScale).description(""));
}

int RunPlot() {
  std::string error;
  SavedSettings settings;
  if (!options.band.Read(settings, error)) return BadInput(error);

  // The rate: --rate, else the one saved with the settings, else 44.1 kHz.
  // The dialog's plot shows the band even when it is bypassed.
  int32_t rate = kDefaultRate;
  if (!BandToDraw(options.band, options.rate, kDefaultRate, settings, rate, error)) return BadInput(error);

  ModuleLoader module;
  if (const int status = OpenModuleApplyingAsAsked(module, options.module, settings, rate)) return status;

  std::vector<double> ir;
  if (!ApproximateImpulseResponse(module, settings, rate, ir, error)) return Failure(error);
  const ResponsePlot plot = MakeResponsePlot(ir.data(), static_cast<int>(ir.size()), rate);
  if (!WriteScenePng(plot.scene, options.scale, options.out, error)) return BadInput(error);
  return kExitOk;
}

#else

void DefinePlot(CLI::App& app) { app.allow_extras(); }

int RunPlot() { return BadInput("plot paints with the native build's painter: run the native quorel-host"); }

#endif

const CommandRegistration kPlot({"plot", "write the dialog's response plot for a band as a PNG (306 x 198 times K)",
                                 DefinePlot, RunPlot});

}  // namespace
