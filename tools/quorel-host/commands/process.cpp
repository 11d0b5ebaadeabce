// quorel-host process MODULE IN OUT [...]: runs an audio file through the
// module, one effect instance per channel, with the settings restored the way
// a host restores them (the saved sequence through LoadState). The band is
// judged before any audio is read and again by what the module applied;
// the audio side is FileRun.
#include <chrono>
#include <cstdio>
#include <string>

#include "tools/quorel-host/audio/file_run.h"
#include "tools/quorel-host/audio/output_encoding.h"
#include "tools/quorel-host/cli/band_request.h"
#include "tools/quorel-host/cli/host_options.h"
#include "tools/quorel-host/commands/command.h"
#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/settings/applied_check.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace {

struct ProcessOptions {
  std::string module;
  FileRunRequest run;
  BandRequest band;
  RateOption rate{44100};
  bool noDither = false;
} options;

void DefineProcess(CLI::App& app) {
  FileRunRequest& r = options.run;
  AddModuleArgument(app, options.module);
  app.add_option("IN", r.in, "the audio file to filter; - reads standard input")->required();
  app.add_option("OUT", r.out,
                 "the filtered file to write, in the format of its extension; - writes standard output")
      ->required();
  options.band.Add(app);
  app.add_option("--block", r.block,
                 "the block length the module is run with, samples from 2 to " + std::to_string(kMaxBlockLength) +
                     "; default: " + std::to_string(r.block))
      ->type_name("N")
      ->check(CLI::Range(2, kMaxBlockLength).description(""));
  options.rate.Add(app, "the sample rate of a raw .f64 input");
  app.add_option("--ir", r.ir, "also write the module's approx. IR of the first block")->type_name("FILE");
  app.add_option("--save-settings", r.saveSettings, "also write the settings the module saves after the run")
      ->type_name("FILE");
  std::string choices;
  for (const std::string& c : SampleFormatChoices()) choices += (choices.empty() ? "" : "|") + c;
  app.add_option("--bits", r.bits, "the output's sample format; default: the input's where the output format holds it")
      ->type_name(choices);
  app.add_flag("--no-dither", options.noDither, "no TPDF dither when the output has fewer bits than the filter's result");
  app.add_flag("--no-clip", r.noClip, "make clipping an integer output an error (exit 1, no output)");
  app.add_flag("--allow-truncated", r.allowTruncated, "process a truncated input as far as it goes, with a warning");
  app.add_flag("--replace-nonfinite", r.replaceNonFinite,
               "filter NaN and infinite input samples as zeros, restarting the filter there");
}

int RunProcess() {
  const auto started = std::chrono::steady_clock::now();
  std::string error;
  FileRunRequest& request = options.run;
  request.dither = !options.noDither;
  if (!options.rate.Read(request.rawRate, error)) return BadInput(error);

  SavedSettings asked;
  if (!options.band.Read(asked, error)) return BadInput(error);

  ModuleLoader module;  // outlives the run's effect instances
  FileRun run;
  if (const int status = run.Open(request)) return status;
  // The band asked, judged at the input's rate before any audio is read.
  const int32_t rate = run.format().sampleRate;
  asked.Fs = rate / 1000.0;
  if (!options.band.Check(asked, rate, error)) return BadInput(error);
  if (const int status = OpenModuleApplyingAsAsked(module, options.module, asked, rate)) return status;
  if (const int status = run.Start(module, asked)) return status;

  // What the instances that run the audio applied, read back as the module
  // saves it.
  HostSession& first = run.first();
  first.effect()->SaveState();
  SavedSettings applied;
  if (!SavedSettings::FromBytes(first.savedSettings(), applied))
    return Failure("the module saved " + std::to_string(first.savedSettings().size()) +
                   " bytes instead of a settings sequence");
  if (!AppliedAsAsked(asked, applied, error)) return BadInput(error);

  if (const int status = run.Run()) return status;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::fprintf(stderr, "quorel-host: %s\n", RunSummary(applied, run.frames(), run.format().channels, seconds).c_str());
  return kExitOk;
}

const CommandRegistration kProcess({"process", "filter an audio file through the module", DefineProcess, RunProcess});

}  // namespace
