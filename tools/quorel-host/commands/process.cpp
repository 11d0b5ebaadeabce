// quorel-host process MODULE IN OUT [...]: runs an audio file through the
// module, one effect instance per channel, with the settings restored the way
// a host restores them (the saved sequence through LoadState).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "tools/quorel-host/audio/audio_io.h"
#include "tools/quorel-host/audio/channel_filters.h"
#include "tools/quorel-host/audio/clip_meter.h"
#include "tools/quorel-host/audio/output_encoding.h"
#include "tools/quorel-host/audio/output_file.h"
#include "tools/quorel-host/commands/command.h"
#include "tools/quorel-host/cli/design_options.h"
#include "tools/quorel-host/loading/host_session.h"
#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/cli/options.h"
#include "tools/quorel-host/cli/progress.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace {

constexpr int32_t kDefaultBlock = 1024;
constexpr int32_t kMaxBlock = 1 << 20;
constexpr int32_t kDefaultRawRate = 44100;

const char kUsage[] =
    "usage: quorel-host process MODULE IN OUT [--settings FILE] [--type T] [--order N] [--f0 KHZ] "
    "[--df KHZ] [--g DB] [--gb DB] [--gs DB] [--block N] [--rate HZ] [--ir FILE] [--save-settings FILE] "
    "[--bits 16|24|32|float|double] [--no-dither] [--no-clip] [--allow-truncated] [--replace-nonfinite]";

void Warn(const std::string& message) { std::fprintf(stderr, "quorel-host: %s\n", message.c_str()); }

std::string Plural(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The input, the output and the extra outputs are distinct files: none is
// written while it is read, nor written twice.
bool CheckDistinct(const std::string& in, const std::vector<std::pair<std::string, std::string>>& outputs,
                   std::string& error) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    const auto& [what, path] = outputs[i];
    if (SameFile(in, path)) {
      error = what + " " + path + " is the input file; write to another name";
      return false;
    }
    for (size_t j = 0; j < i; ++j) {
      const bool bothStdout = path == "-" && outputs[j].second == "-";
      if (bothStdout || (path != "-" && (path == outputs[j].second || SameFile(outputs[j].second, path)))) {
        error = what + " " + path + " is also " + outputs[j].first;
        return false;
      }
    }
  }
  return true;
}

// How a truncated input shows: the frames its header declares and those there are.
std::string Truncation(const std::string& in, int64_t declared, int64_t found) {
  return in + " is truncated: its header declares " + Plural(declared, "frame", "frames") + ", the file holds " +
         std::to_string(found);
}

// The impulse response is chosen as if it came from a 64-bit floating-point
// input: its file keeps every bit where the format can.
AudioFormat ImpulseResponseSource(const AudioFormat& input) {
  AudioFormat source;
  source.sampleRate = input.sampleRate;
  source.channels = 1;
  return source;
}

int RunProcess(const CommandArgs& args) {
  ParsedArgs parsed;
  std::string error;
  std::vector<std::string> known = DesignOptionNames();
  known.insert(known.end(), {"block", "rate", "ir", "save-settings", "bits"});
  const std::vector<std::string> flags = {"no-dither", "no-clip", "allow-truncated", "replace-nonfinite"};
  if (!ParseArgs(args, known, flags, parsed, error)) return BadInput(error);
  if (parsed.positional.size() != 3) return BadInput(kUsage);
  const std::string& modulePath = parsed.positional[0];
  const std::string& inPath = parsed.positional[1];
  const std::string& outPath = parsed.positional[2];
  const std::string bits = parsed.options.count("bits") ? parsed.options["bits"] : "";
  const bool dither = !parsed.options.count("no-dither");
  const bool noClip = parsed.options.count("no-clip") > 0;
  const bool allowTruncated = parsed.options.count("allow-truncated") > 0;
  const bool replaceNonFinite = parsed.options.count("replace-nonfinite") > 0;

  int32_t block = kDefaultBlock, rawRate = kDefaultRawRate;
  if (parsed.options.count("block") &&
      (!ParseInt(parsed.options["block"], block) || block < 2 || block > kMaxBlock))
    return BadInput("--block needs a whole number from 2 to " + std::to_string(kMaxBlock));
  if (parsed.options.count("rate") && (!ParseInt(parsed.options["rate"], rawRate) || rawRate < 1))
    return BadInput("--rate needs a positive whole number of Hz");
  if (!bits.empty()) {
    bool known = false;
    for (const std::string& choice : SampleFormatChoices()) known = known || choice == bits;
    if (!known) return BadInput("--bits " + bits + ": not a sample format (16, 24, 32, float or double)");
  }

  std::vector<std::pair<std::string, std::string>> outputs = {{"the output", outPath}};
  for (const char* other : {"ir", "save-settings"})
    if (auto it = parsed.options.find(other); it != parsed.options.end())
      outputs.emplace_back("--" + std::string(other), it->second);
  if (!CheckDistinct(inPath, outputs, error)) return BadInput(error);
  for (const auto& output : outputs)
    if (!OutputFile::CheckWritable(output.second, error)) return BadInput(error);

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
  // A header that declares more frames than the file holds is seen before any work.
  const bool truncatedHeader = format.declaredFrames > format.frames && format.frames >= 0;
  if (truncatedHeader) {
    if (!allowTruncated)
      return Failure(Truncation(inPath, format.declaredFrames, format.frames) +
                     "; nothing was written (--allow-truncated processes what is there)");
    Warn(Truncation(inPath, format.declaredFrames, format.frames) + "; processing the " +
         std::to_string(format.frames) + " there are (--allow-truncated)");
  }

  OutputEncoding encoding, irEncoding;
  if (!ChooseOutputEncoding(outPath, bits, format, format.channels, format.sampleRate, encoding, error))
    return BadInput(error);
  const auto irOption = parsed.options.find("ir");
  if (irOption != parsed.options.end() &&
      !ChooseOutputEncoding(irOption->second, "", ImpulseResponseSource(format), 1, format.sampleRate, irEncoding,
                            error))
    return BadInput(error);

  ModuleLoader module;
  if (!module.Open(modulePath)) return BadInput(module.error());

  OutputFile output;
  if (!output.Open(outPath, error)) return BadInput(error);
  std::unique_ptr<AudioWriter> writer =
      OpenAudioWriter(output, encoding, format.sampleRate, format.channels, reader->metadata(), dither, error);
  if (!writer) return BadInput(error);

  // What a failure from here on leaves behind.
  auto abandoned = [&output, &outPath] {
    return output.inPlace() ? "; the output to " + outPath + " stops here" : std::string("; nothing was written");
  };

  ChannelFilters filters;
  if (!filters.Start(module, settings, format.channels, block, format.sampleRate, error)) return Failure(error);

  std::vector<double> interleaved(static_cast<size_t>(block) * static_cast<size_t>(format.channels));
  ClipMeter clips(format.channels, encoding.integerBits);
  ProgressBar progress(format.frames);
  int64_t done = 0, replaced = 0;
  bool writing = true;
  for (;;) {
    const int64_t got = reader->Read(interleaved.data(), block);
    // A read error before the frames the file declares is the file ending
    // early (a cut stream no longer decodes): judged as a truncation below.
    if (got < 0 && !(format.frames >= 0 && done < format.frames)) return Failure("cannot read " + inPath);
    if (got <= 0) break;
    if (!replaceNonFinite) {
      const NonFiniteSample bad = FirstNonFinite(interleaved.data(), got, format.channels);
      if (bad.channel >= 0)
        return Failure(inPath + ": channel " + std::to_string(bad.channel + 1) + " holds a non-finite sample (" +
                       (std::isnan(bad.value) ? "NaN" : bad.value > 0 ? "+inf" : "-inf") + ") at frame " +
                       std::to_string(done + bad.frame) + abandoned() +
                       " (--replace-nonfinite filters such samples as zeros)");
    }
    replaced += filters.Filter(interleaved.data(), got);
    // With --no-clip the first clipped block ends the writing; the rest is
    // still measured for the report.
    if (clips.Measure(interleaved.data(), got) && noClip && encoding.integerBits > 0) writing = false;
    if (writing && !writer->Write(interleaved.data(), got)) return Failure("cannot write " + outPath);
    done += got;
    progress.Update(done);
  }
  progress.Finish();

  // Data that ends before the frames the file library counted (a cut FLAC or MP3 stream).
  if (format.frames >= 0 && done < format.frames) {
    const int64_t declared = std::max(format.declaredFrames, format.frames);
    if (!allowTruncated)
      return Failure(Truncation(inPath, declared, done) + abandoned() + " (--allow-truncated processes what is there)");
    if (!truncatedHeader)
      Warn(Truncation(inPath, declared, done) + "; processed the " + std::to_string(done) + " there are (--allow-truncated)");
  }
  if (clips.any()) {
    if (!writing) return Failure(clips.Report(outPath) + abandoned() + " (--no-clip)");
    Warn(clips.Report(outPath));
  }
  if (replaced > 0)
    Warn(inPath + ": " + Plural(replaced, "non-finite sample", "non-finite samples") +
         " filtered as zeros, the filter restarted at each (--replace-nonfinite)");

  if (!writer->Close()) return Failure("cannot write " + outPath);
  writer.reset();

  if (irOption != parsed.options.end()) {
    const std::vector<double>& ir = filters.impulseResponse();
    OutputFile irFile;
    if (!irFile.Open(irOption->second, error)) return Failure(error);
    std::unique_ptr<AudioWriter> irWriter =
        OpenAudioWriter(irFile, irEncoding, format.sampleRate, 1, AudioMetadata{}, dither, error);
    if (!irWriter) return Failure(error);
    if (!irWriter->Write(ir.data(), static_cast<int64_t>(ir.size())) || !irWriter->Close())
      return Failure("cannot write " + irOption->second);
    irWriter.reset();
    if (!irFile.Commit(error)) return Failure(error);
  }

  if (auto it = parsed.options.find("save-settings"); it != parsed.options.end()) {
    HostSession& first = filters.first();
    first.effect()->SaveState();
    SavedSettings saved;
    if (!SavedSettings::FromBytes(first.savedSettings(), saved))
      return Failure("the module saved " + std::to_string(first.savedSettings().size()) +
                     " bytes instead of a settings sequence");
    if (!WriteSettingsFile(it->second, saved, error)) return Failure(error);
  }

  filters.Finish();
  if (!output.Commit(error)) return Failure(error);
  return kExitOk;
}

const CommandRegistration kProcess({"process",
                                    "MODULE IN OUT [--settings FILE] [--type T --order N --f0 KHZ --df KHZ "
                                    "--g DB --gb DB --gs DB] [--block N] [--rate HZ] [--ir FILE] "
                                    "[--save-settings FILE] [--bits B] [--no-dither] [--no-clip] [--allow-truncated] "
                                    "[--replace-nonfinite]",
                                    "filter an audio file through the module", RunProcess});

}  // namespace
