// quorel-host response MODULE OUT [...]: the band's response as the module
// runs it, once the module has applied the band as asked: a picture (.png,
// .svg) of magnitude, phase and group delay over a log frequency axis, or
// the data (.csv, .json). With --measure IN OUT the transfer function
// estimated from an input file and the module's output for it is drawn over
// the design, with its coherence.
#include <memory>
#include <string>
#include <vector>

#include "tools/quorel-host/commands/command.h"

#ifndef _WIN32
#include <cstdio>

#include "engine/design_band.h"
#include "tools/quorel-host/audio/audio_io.h"
#include "tools/quorel-host/cli/band_request.h"
#include "tools/quorel-host/cli/host_options.h"
#include "tools/quorel-host/loading/module_loader.h"
#include "tools/response/band_measurement.h"
#include "tools/response/response_output.h"
#endif

namespace {

#ifndef _WIN32

constexpr int32_t kDefaultRate = 44100;

struct ResponseCommandOptions {
  std::string module, out;
  BandRequest band;
  RateOption rate{kDefaultRate};
  ResponseOptions response;
  std::vector<std::string> measure;
  CLI::Option* measureOption = nullptr;
} options;

void DefineResponse(CLI::App& app) {
  AddModuleArgument(app, options.module);
  app.add_option("OUT", options.out,
                 "where to write: a picture (.png, .svg) of magnitude, phase and group delay, or data (.csv, "
                 ".json: Hz, dB, degrees, samples a row)")
      ->required();
  options.band.Add(app);
  options.rate.Add(app, "the sample rate of the band", "the settings file's, else --measure's IN's, else 44100");
  options.response.Add(app);
  options.measureOption =
      app.add_option("--measure", options.measure,
                     "draw the transfer function measured from the mono audio file IN and the module's output for "
                     "it, OUT (as `process` writes it), over the design, with the coherence; OUT must be a picture")
          ->expected(2)
          ->type_name("IN OUT");
}

// A whole mono file at `rateHz`.
bool ReadMono(const std::string& path, int32_t rateHz, std::vector<double>& samples, int32_t& fileRate,
              std::string& error) {
  std::unique_ptr<AudioReader> reader = OpenAudioReader(path, rateHz, error);
  if (!reader) return false;
  if (reader->format().channels != 1) {
    error = "--measure takes mono files: " + path + " has " + std::to_string(reader->format().channels) + " channels";
    return false;
  }
  fileRate = reader->format().sampleRate;
  samples.clear();
  std::vector<double> chunk(65536);
  for (;;) {
    const int64_t got = reader->Read(chunk.data(), static_cast<int64_t>(chunk.size()));
    if (got < 0) {
      error = "cannot read " + path;
      return false;
    }
    if (got == 0) break;
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + got);
  }
  return true;
}

int RunResponse() {
  std::string error;
  SavedSettings settings;
  if (!options.band.Read(settings, error)) return BadInput(error);
  const bool measuring = options.measureOption->count() > 0;

  // The measured files first: without --rate or a settings file, the band
  // runs at IN's rate.
  std::vector<double> in, out;
  int32_t inRate = 0, outRate = 0;
  if (measuring) {
    if (!ReadMono(options.measure[0], kDefaultRate, in, inRate, error) ||
        !ReadMono(options.measure[1], inRate, out, outRate, error))
      return BadInput(error);
  }

  // The rate: --rate, else the one saved with the settings, else IN's, else
  // 44.1 kHz. The response is the band's, bypassed or not.
  int32_t rate = kDefaultRate;
  if (!BandToDraw(options.band, options.rate, measuring ? inRate : kDefaultRate, settings, rate, error))
    return BadInput(error);

  ResponseRequest request;
  if (!options.response.Apply(options.out, "OUT", rate, request, error)) return BadInput(error);
  if (measuring) {
    if (!request.picture())
      return BadInput("--measure draws the measured curve over the design: OUT '" + options.out +
                      "' must be a .png or .svg picture");
    if (inRate != rate || outRate != rate)
      return BadInput("--measure's files run at " + std::to_string(inRate) + " and " + std::to_string(outRate) +
                      " Hz, the band at " + std::to_string(rate) + " Hz");
    if (in.size() != out.size())
      return BadInput("--measure's files differ in length: " + options.measure[0] + " has " +
                      std::to_string(in.size()) + " samples, " + options.measure[1] + " " + std::to_string(out.size()));
  }

  ModuleLoader module;
  if (const int status = OpenModuleApplyingAsAsked(module, options.module, settings, rate)) return status;

  // The rows the module runs for that band, from the engine's one design entry.
  const BandSpec spec = ToBandSpec(ToAskedBand(settings));
  const DesignOutcome design = DesignBand(spec);
  if (!design.ok()) return BadInput(std::string("the band is not designed: ") + DesignErrorRule(design.error));

  BandMeasurement measurement;
  if (measuring) {
    if (!MeasureBand(in.data(), out.data(), static_cast<int64_t>(in.size()), spec, design.cascade, measurement,
                     error))
      return BadInput(error);
  }
  if (!WriteResponse(request, spec, design.cascade, measuring ? &measurement.measured : nullptr, error))
    return Failure(error);
  if (measuring) std::printf("%s\n", AgreementText(measurement).c_str());
  return kExitOk;
}

#else

void DefineResponse(CLI::App& app) { app.allow_extras(); }

int RunResponse() {
  return BadInput("response paints and measures with the native build's libraries: run the native quorel-host");
}

#endif

const CommandRegistration kResponse({"response",
                                     "write the band's magnitude, phase and group delay over a log frequency axis as "
                                     "a picture (PNG, SVG) or data (CSV, JSON); --measure draws a measurement over it",
                                     DefineResponse, RunResponse});

}  // namespace
