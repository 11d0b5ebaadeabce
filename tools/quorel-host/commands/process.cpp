// quorel-host process MODULE IN OUT [...]: runs an audio file through the
// module, one effect instance per channel, with the settings restored the way
// a host restores them (the saved sequence through LoadState).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "tools/quorel-host/audio/atomic_file.h"
#include "tools/quorel-host/audio/audio_io.h"
#include "tools/quorel-host/commands/command.h"
#include "tools/quorel-host/cli/design_options.h"
#include "tools/quorel-host/loading/host_session.h"
#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/cli/options.h"
#include "tools/quorel-host/cli/progress.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kDefaultBlock = 1024;
constexpr int32_t kMaxBlock = 1 << 20;
constexpr int32_t kDefaultRawRate = 44100;

const char kUsage[] =
    "usage: quorel-host process MODULE IN OUT [--settings FILE] [--type T] [--order N] [--f0 KHZ] "
    "[--df KHZ] [--g DB] [--gb DB] [--gs DB] [--block N] [--rate HZ] [--ir FILE] [--save-settings FILE]";

bool SamePath(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

struct Channel {
  std::unique_ptr<HostSession> session;
  std::vector<double> in, out, ir;
};

int RunProcess(const CommandArgs& args) {
  ParsedArgs parsed;
  std::string error;
  std::vector<std::string> known = DesignOptionNames();
  known.insert(known.end(), {"block", "rate", "ir", "save-settings"});
  if (!ParseArgs(args, known, parsed, error)) return BadInput(error);
  if (parsed.positional.size() != 3) return BadInput(kUsage);
  const std::string& modulePath = parsed.positional[0];
  const std::string& inPath = parsed.positional[1];
  const std::string& outPath = parsed.positional[2];

  int32_t block = kDefaultBlock, rawRate = kDefaultRawRate;
  if (parsed.options.count("block") &&
      (!ParseInt(parsed.options["block"], block) || block < 2 || block > kMaxBlock))
    return BadInput("--block needs a whole number from 2 to " + std::to_string(kMaxBlock));
  if (parsed.options.count("rate") && (!ParseInt(parsed.options["rate"], rawRate) || rawRate < 1))
    return BadInput("--rate needs a positive whole number of Hz");

  if (SamePath(inPath, outPath)) return BadInput("the output " + outPath + " is the input file");
  for (const char* other : {"ir", "save-settings"}) {
    auto it = parsed.options.find(other);
    if (it != parsed.options.end() && (SamePath(it->second, inPath) || SamePath(it->second, outPath)))
      return BadInput("--" + std::string(other) + " " + it->second + " is the input or the output");
  }

  if (!AudioNameAccepted(inPath, error) || !AudioNameAccepted(outPath, error)) return BadInput(error);
  if (auto it = parsed.options.find("ir"); it != parsed.options.end() && !AudioNameAccepted(it->second, error))
    return BadInput(error);

  SavedSettings settings;
  bool fsGiven = false;
  // A saved file is taken as the module would restore it: only the gain
  // order is checked here, not each saved value.
  if (!ApplyDesignOptions(parsed, settings, fsGiven, error) || !CheckGainOrder(settings, error))
    return BadInput(error);

  std::unique_ptr<AudioReader> reader = OpenAudioReader(inPath, rawRate, error);
  if (!reader) return BadInput(error);
  const AudioFormat format = reader->format();
  if (format.sampleRate < 1 || format.channels < 1) return BadInput(inPath + ": no audio");
  if (!fsGiven) settings.Fs = format.sampleRate / 1000.0;

  ModuleLoader module;
  if (!module.Open(modulePath)) return BadInput(module.error());

  PendingFile output;
  if (!output.Begin(outPath, error)) return BadInput(error);
  std::unique_ptr<AudioWriter> writer =
      OpenAudioWriter(output.tempPath(), outPath, format.sampleRate, format.channels, error);
  if (!writer) return BadInput(error);

  // One instance per channel, each restored from the same sequence, then
  // told the stream's rate, as a host does after restoring settings.
  std::vector<Channel> channels(static_cast<size_t>(format.channels));
  for (Channel& ch : channels) {
    ch.session = std::make_unique<HostSession>(block, format.sampleRate);
    if (!ch.session->Create(module.loadEffect())) return Failure("the module could not create an effect");
    ch.session->SetStoredSettings(settings.ToBytes());
    ZevEffect* fx = ch.session->effect();
    // The settings reach the effect through its editor's fields: without the
    // window they would be lost and the audio come out unfiltered.
    if (!fx->GetEditorWindow())
      return Failure("the module gave no editor window, so the settings cannot reach it"
                     " (a Windows module under Wine needs a display: run inside xvfb-run)");
    fx->LoadState();
    fx->ChangeSampleRate(format.sampleRate, 1);
    fx->Start();
    ch.session->SetRecording(false);
    ch.in.assign(static_cast<size_t>(block), 0.0);
    ch.out.assign(static_cast<size_t>(block), 0.0);
    ch.ir.assign(static_cast<size_t>(block), 0.0);
  }

  std::vector<double> interleaved(static_cast<size_t>(block) * channels.size());
  std::vector<double> firstIr;
  ProgressBar progress(format.frames);
  int64_t done = 0;
  for (;;) {
    const int64_t got = reader->Read(interleaved.data(), block);
    if (got < 0) return Failure("cannot read " + inPath);
    if (got == 0) break;
    for (size_t c = 0; c < channels.size(); ++c) {
      Channel& ch = channels[c];
      for (int64_t i = 0; i < block; ++i)
        ch.in[static_cast<size_t>(i)] = i < got ? interleaved[static_cast<size_t>(i) * channels.size() + c] : 0.0;
      StreamBuffer in{ch.in.data(), 2, 0, block, block};
      StreamBuffer out{ch.out.data(), 2, 0, block, block};
      StreamBuffer ir{ch.ir.data(), 2, 0, block, block};
      StreamBuffer* inputs[] = {&in};
      StreamBuffer* outputs[] = {&out, &ir};
      ch.session->effect()->Process(inputs, outputs, 0);
      for (int64_t i = 0; i < got; ++i)
        interleaved[static_cast<size_t>(i) * channels.size() + c] = ch.out[static_cast<size_t>(i)];
    }
    if (firstIr.empty()) firstIr = channels[0].ir;
    if (!writer->Write(interleaved.data(), got)) return Failure("cannot write " + outPath);
    done += got;
    progress.Update(done);
  }
  progress.Finish();
  for (Channel& ch : channels) ch.session->effect()->Stop();

  if (!writer->Close()) return Failure("cannot write " + outPath);
  writer.reset();

  if (auto it = parsed.options.find("ir"); it != parsed.options.end()) {
    if (firstIr.empty()) firstIr.assign(static_cast<size_t>(block), 0.0);
    PendingFile irFile;
    if (!irFile.Begin(it->second, error)) return Failure(error);
    std::unique_ptr<AudioWriter> irWriter =
        OpenAudioWriter(irFile.tempPath(), it->second, format.sampleRate, 1, error);
    if (!irWriter) return Failure(error);
    if (!irWriter->Write(firstIr.data(), static_cast<int64_t>(firstIr.size())) || !irWriter->Close())
      return Failure("cannot write " + it->second);
    irWriter.reset();
    if (!irFile.Commit(error)) return Failure(error);
  }

  if (auto it = parsed.options.find("save-settings"); it != parsed.options.end()) {
    HostSession& first = *channels[0].session;
    first.effect()->SaveState();
    SavedSettings saved;
    if (!SavedSettings::FromBytes(first.savedSettings(), saved))
      return Failure("the module saved " + std::to_string(first.savedSettings().size()) +
                     " bytes instead of a settings sequence");
    if (!WriteSettingsFile(it->second, saved, error)) return Failure(error);
  }

  for (Channel& ch : channels) ch.session->Destroy();
  if (!output.Commit(error)) return Failure(error);
  return kExitOk;
}

const CommandRegistration kProcess({"process",
                                    "MODULE IN OUT [--settings FILE] [--type T --order N --f0 KHZ --df KHZ "
                                    "--g DB --gb DB --gs DB] [--block N] [--rate HZ] [--ir FILE] "
                                    "[--save-settings FILE]",
                                    "filter an audio file through the module", RunProcess});

}  // namespace
