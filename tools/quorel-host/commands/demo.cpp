// quorel-host demo [OUTDIR]: the whole road in one command. Makes its own
// signal at 48 kHz, runs it through the module next to quorel-host with a
// showcase band, writes the input, the filtered output, the approximate
// impulse response, the response plot, the band's log-frequency response
// with the transfer function measured from the signal and the output drawn
// over it, and the saved settings, and prints the design beside the gains
// and the response measured from the output.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/quorel-host/commands/command.h"

#ifndef _WIN32
#include <filesystem>
#include <memory>
#include <system_error>

#include "tools/quorel-host/audio/output_encoding.h"
#include "tools/quorel-host/audio/output_file.h"
#include "tools/quorel-host/audio/audio_io.h"
#include "tools/quorel-host/audio/demo_signal.h"
#include "tools/quorel-host/response/design_gain.h"
#include "tools/quorel-host/loading/loaded_effect.h"
#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/response/response_picture.h"
#include "tools/quorel-host/settings/settings_file.h"
#include "engine/design_band.h"
#include "tools/quorel-host/cli/band_request.h"
#include "tools/response/band_measurement.h"
#include "tools/response/response_output.h"
#endif

namespace {

struct DemoOptions {
  std::string outDir = "demo-out";
  std::string module;
} options;

void DefineDemo(CLI::App& app) {
  app.add_option("OUTDIR", options.outDir, "the folder to write into (made when missing); default: demo-out");
  app.add_option("--module", options.module, "the module to load; default: Quorel.so beside quorel-host")
      ->type_name("PATH");
}

#ifndef _WIN32

namespace fs = std::filesystem;

constexpr int32_t kDemoRate = 48000;
constexpr double kAgreementDb = 0.5;
// The measured response over the band, where the coherence is above 0.99.
constexpr double kResponseAgreementDb = 0.1;

// The showcase band: an elliptic boost of even order. For even N the
// elliptic band has gain GB at f0 and Gs far from the band.
SavedSettings ShowcaseBand() {
  SavedSettings s;
  s.bypass = 0;
  s.type = 4;
  s.N = 6;
  s.f0 = 5.0;
  s.Df = 2.0;
  s.G = 12.0;
  s.GB = 11.0;
  s.Gs = 1.0;
  s.Fs = kDemoRate / 1000.0;
  return s;
}

struct Measurement {
  double frequencyHz;
  const char* where;  // what the frequency is for the band
  const char* rule;   // what the design rule says there (even N)
};

std::string ModuleNextToHost() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path folder = ec ? fs::path(".") : self.parent_path();
  return (folder / "Quorel.so").string();
}

bool WriteAudio(const std::string& path, const std::vector<double>& samples, int32_t rate, std::string& error) {
  // Chosen as for a 64-bit floating-point input: every bit is kept.
  AudioFormat source;
  source.sampleRate = rate;
  source.channels = 1;
  OutputEncoding encoding;
  if (!ChooseOutputEncoding(path, "", source, 1, rate, encoding, error)) return false;
  OutputFile file;
  if (!file.Open(path, error)) return false;
  std::unique_ptr<AudioWriter> writer = OpenAudioWriter(file, encoding, rate, 1, AudioMetadata{}, true, error);
  if (!writer) return false;
  if (!writer->Write(samples.data(), static_cast<int64_t>(samples.size())) || !writer->Close()) {
    error = "cannot write " + path;
    return false;
  }
  writer.reset();
  return file.Commit(error);
}

int RunDemo() {
  std::string error;
  const fs::path outDir(options.outDir);
  const std::string modulePath = options.module.empty() ? ModuleNextToHost() : options.module;

  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec || !fs::is_directory(outDir, ec))
    return BadInput("cannot make the output folder " + outDir.string());
  auto out = [&](const char* name) { return (outDir / name).string(); };

  ModuleLoader module;
  if (!module.Open(modulePath)) return BadInput(module.error());

  const SavedSettings band = ShowcaseBand();
  const Measurement measurements[] = {
      {500.0, "far below the band", "even N: stop band between G0 0 dB and Gs 1 dB, Gs at 0 Hz"},
      {band.f0 * 1000.0, "centre f0", "even N: GB 11 dB at f0"},
      {15000.0, "far above the band", "even N: stop band between G0 0 dB and Gs 1 dB, Gs at Fs/2"},
  };
  std::vector<double> toneHz;
  for (const Measurement& m : measurements) toneHz.push_back(m.frequencyHz);
  const DemoSignal signal = MakeDemoSignal(kDemoRate, toneHz);

  // The signal through the module, block by block, as `process` runs it.
  LoadedEffect fx;
  if (!fx.Start(module, band, kPlotBlockLength, kDemoRate, error)) return Failure(error);
  const size_t total = signal.samples.size();
  const size_t block = static_cast<size_t>(fx.block());
  std::vector<double> filtered(total, 0.0), ir(block, 0.0);
  std::vector<double> in(block), outBlock(block);
  for (size_t at = 0; at < total; at += block) {
    const size_t n = std::min(block, total - at);
    std::fill(in.begin(), in.end(), 0.0);
    std::copy_n(signal.samples.begin() + static_cast<std::ptrdiff_t>(at), n, in.begin());
    fx.Process(in.data(), outBlock.data(), at == 0 ? ir.data() : nullptr);
    std::copy_n(outBlock.begin(), n, filtered.begin() + static_cast<std::ptrdiff_t>(at));
  }
  SavedSettings saved;
  if (!fx.Save(saved, error)) return Failure(error);
  fx.Finish();

  const ResponsePlot plot = MakeResponsePlot(ir.data(), static_cast<int>(ir.size()), kDemoRate);
  const std::vector<uint8_t> settingsBytes = saved.ToBytes();

  // The band the module saved, designed by the engine, against the transfer
  // function measured from the signal and the output.
  const BandSpec spec = ToBandSpec(ToAskedBand(saved));
  const DesignOutcome design = DesignBand(spec);
  if (!design.ok()) return Failure(std::string("the band is not designed: ") + DesignErrorRule(design.error));
  BandMeasurement measurement;
  if (!MeasureBand(signal.samples.data(), filtered.data(), static_cast<int64_t>(total), spec, design.cascade,
                   measurement, error))
    return Failure(error);
  ResponseRequest logView;
  logView.path = out("response-log.png");
  logView.hz = LogSpacedHz(logView.fromHz, kDemoRate / 2.0, kPicturePoints);
  if (!WriteAudio(out("input.wav"), signal.samples, kDemoRate, error) ||
      !WriteAudio(out("filtered.wav"), filtered, kDemoRate, error) ||
      !WriteAudio(out("impulse-response.wav"), ir, kDemoRate, error) ||
      !WriteScenePng(plot.scene, 1, out("response.png"), error) ||
      !WriteScenePng(plot.scene, 2, out("response@2x.png"), error) ||
      !WriteResponse(logView, spec, design.cascade, &measurement.measured, error) ||
      !WriteOutputFile(out("settings.bin"), settingsBytes.data(), settingsBytes.size(), error))
    return BadInput(error);

  std::printf("module: %s\n", modulePath.c_str());
  std::printf("design: %s, N %d, f0 %g kHz, Df %g kHz, G %g dB, GB %g dB, Gs %g dB, G0 0 dB, Fs %g kHz, "
              "block %d\n",
              FilterTypeName(saved.type), saved.N, saved.f0, saved.Df, saved.G, saved.GB, saved.Gs, saved.Fs,
              fx.block());
  std::printf("signal: %g s white noise, %g s sine sweep %g Hz - %g kHz, %g s tones at", signal.noiseSeconds,
              signal.sweepSeconds, signal.sweepFromHz, signal.sweepToHz / 1000.0, signal.toneSeconds);
  for (double f : toneHz) std::printf(" %g", f);
  std::printf(" Hz\n");
  bool agree = true;
  for (size_t i = 0; i < signal.tones.size(); ++i) {
    const Measurement& m = measurements[i];
    int64_t from = 0, count = 0;
    SteadyPart(signal.tones[i], kDemoRate, from, count);
    const double measured = RmsGainDb(signal.samples.data(), filtered.data(), from, count);
    const double designed = DesignedGainDb(saved, m.frequencyHz);
    const bool ok = std::fabs(measured - designed) <= kAgreementDb;
    agree = agree && ok;
    std::printf("gain at %g Hz (%s): measured %.2f dB, designed %.2f dB (%s)%s\n", m.frequencyHz, m.where,
                measured, designed, m.rule, ok ? "" : "  <-- differs");
  }
  const bool responseAgrees = measurement.agreement.bins > 0 && measurement.agreement.largestDb <= kResponseAgreementDb;
  std::printf("%s%s\n", AgreementText(measurement).c_str(), responseAgrees ? "" : "  <-- differs");
  std::printf("wrote %s: input.wav, filtered.wav (64-bit float), impulse-response.wav (approx. IR, %zu "
              "samples), response.png (%dx%d), response@2x.png, response-log.png (%dx%d, designed and "
              "measured), settings.bin\n",
              outDir.string().c_str(), ir.size(), kPlotClientWidth, kPlotClientHeight, logView.width, logView.height);
  if (!agree) return Failure("a measured gain differs from the design by more than 0.5 dB");
  if (!responseAgrees) return Failure("the measured response differs from the design by more than 0.1 dB over the band");
  return kExitOk;
}

#else

int RunDemo() {
  return BadInput("demo paints with the native build's painter: run the native quorel-host");
}

#endif

const CommandRegistration kDemo({"demo",
                                 "filter a generated signal with a showcase band; write audio, IR, plot, "
                                 "settings into OUTDIR (default demo-out)",
                                 DefineDemo, RunDemo});

}  // namespace
