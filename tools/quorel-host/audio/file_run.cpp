/*
 * Carries one audio file from reader to writer, block by block, through the channel filters. Open,
 * Start and Run must be called in that order: Open fills request_, format_ and the encodings,
 * Start sets up filters_ from them, and Run uses them all. One buffer is read into, filtered in
 * place, measured and written. Extra outputs are finished before the main one is committed, so an
 * error in them returns while a replaced output still has its temporary name.
 */
#include "tools/quorel-host/audio/file_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "tools/quorel-host/audio/clip_meter.h"
#include "tools/quorel-host/cli/progress.h"
#include "tools/quorel-host/commands/command.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace fs = std::filesystem;

namespace {

void Warn(const std::string& message) { std::fprintf(stderr, "quorel-host: %s\n", message.c_str()); }

std::string Plural(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Two names of one file, whether it exists yet or not.
bool SameName(const std::string& a, const std::string& b) {
  // With error codes nothing is thrown; when either path cannot be resolved, only identical
  // spelling counts as the same name.
  std::error_code ecA, ecB;
  const fs::path pa = fs::weakly_canonical(a, ecA), pb = fs::weakly_canonical(b, ecB);
  return a == b || (!ecA && !ecB && pa == pb);
}

// The input, the output and the extra outputs are distinct files: none is
// written while it is read, nor written twice.
bool CheckDistinct(const std::string& in, const std::vector<std::pair<std::string, std::string>>& outputs,
                   std::string& error) {
  // Each output is compared with the input and with the outputs before it, so each pair is checked
  // once and the message can name the earlier one.
  for (size_t i = 0; i < outputs.size(); ++i) {
    const auto& [what, path] = outputs[i];
    if (SameFile(in, path)) {
      error = what + " " + path + " is the input file; write to another name";
      return false;
    }
    for (size_t j = 0; j < i; ++j) {
      const std::string& other = outputs[j].second;
      const bool bothStdout = path == "-" && other == "-";
      // SameName catches names that do not exist yet; SameFile also catches hard links between
      // files that do.
      if (bothStdout || (path != "-" && other != "-" && (SameName(path, other) || SameFile(other, path)))) {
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
  // Only the rate and channel count are set, and the rest keeps AudioFormat's defaults. One
  // channel is enough because only the first instance's response is written.
  AudioFormat source;
  source.sampleRate = input.sampleRate;
  source.channels = 1;
  return source;
}

}  // namespace

// Checks run from cheap to costly: options and names first, then the input, then the encodings
// that depend on its format. No output is created here, so a refusal leaves existing files as they
// were.
int FileRun::Open(const FileRunRequest& request) {
  request_ = request;
  const FileRunRequest& r = request_;
  std::string error;
  // Empty means that the format follows the input, so there is nothing to check.
  if (!r.bits.empty()) {
    bool known = false;
    for (const std::string& choice : SampleFormatChoices()) known = known || choice == r.bits;
    if (!known) return BadInput("--bits " + r.bits + ": not a sample format (16, 24, 32, float or double)");
  }
  std::vector<std::pair<std::string, std::string>> outputs = {{"the output", r.out}};
  if (!r.ir.empty()) outputs.emplace_back("--ir", r.ir);
  if (!r.saveSettings.empty()) outputs.emplace_back("--save-settings", r.saveSettings);
  if (!CheckDistinct(r.in, outputs, error)) return BadInput(error);
  for (const auto& output : outputs)
    if (!OutputFile::CheckWritable(output.second, error)) return BadInput(error);
  if (!AudioNameAccepted(r.in, error) || !AudioNameAccepted(r.out, error) ||
      (!r.ir.empty() && !AudioNameAccepted(r.ir, error)))
    return BadInput(error);

  reader_ = OpenAudioReader(r.in, r.rawRate, error);
  if (!reader_) return BadInput(error);
  format_ = reader_->format();
  if (format_.sampleRate < 1 || format_.channels < 1) return BadInput(r.in + ": no audio");
  // A header that declares more frames than the file holds is seen before any work.
  truncatedHeader_ = format_.declaredFrames > format_.frames && format_.frames >= 0;
  // An unknown declared length is -1 and can never exceed a frame count of zero or more, so it
  // does not count as truncated.
  if (truncatedHeader_) {
    if (!r.allowTruncated)
      return Failure(Truncation(r.in, format_.declaredFrames, format_.frames) +
                     "; nothing was written (--allow-truncated processes what is there)");
    Warn(Truncation(r.in, format_.declaredFrames, format_.frames) + "; processing the " +
         std::to_string(format_.frames) + " there are (--allow-truncated)");
  }
  if (!ChooseOutputEncoding(r.out, r.bits, format_, format_.channels, format_.sampleRate, encoding_, error))
    return BadInput(error);
  // The empty bits argument keeps --bits from applying to the impulse response, which is always
  // chosen from its own source format.
  if (!r.ir.empty() &&
      !ChooseOutputEncoding(r.ir, "", ImpulseResponseSource(format_), 1, format_.sampleRate, irEncoding_, error))
    return BadInput(error);
  return kExitOk;
}

// Needs the rate and channel count that Open read, and must succeed before first() or Run is used.
int FileRun::Start(const ModuleLoader& module, const SavedSettings& settings) {
  std::string error;
  if (!filters_.Start(module, settings, format_.channels, request_.block, format_.sampleRate, error))
    return Failure(error);
  return kExitOk;
}

// A failure returns at once and leaves output_ uncommitted; an output under a temporary name is
// then removed when output_ is discarded.
int FileRun::Run() {
  const FileRunRequest& r = request_;
  std::string error;
  // The output is first touched here, after Open and Start have passed, so a bad input or bad
  // settings do not disturb it.
  if (!output_.Open(r.out, error)) return BadInput(error);
  writer_ = OpenAudioWriter(output_, encoding_, format_.sampleRate, format_.channels, reader_->metadata(), r.dither,
                            error);
  if (!writer_) return BadInput(error);
  // What a failure from here on leaves behind.
  auto abandoned = [this] {
    // Bytes sent to a pipe, device or standard output cannot be taken back, whereas a regular file
    // is still only a temporary one.
    return output_.inPlace() ? "; the output to " + request_.out + " stops here" : std::string("; nothing was written");
  };

  const int32_t block = r.block;
  // Holds one block of all channels: 1024 frames of stereo take 2048 values.
  std::vector<double> interleaved(static_cast<size_t>(block) * static_cast<size_t>(format_.channels));
  ClipMeter clips(format_.channels, encoding_.integerBits);
  ProgressBar progress(format_.frames);
  int64_t replaced = 0;
  bool writing = true;
  for (;;) {
    const int64_t got = reader_->Read(interleaved.data(), block);
    // A read error before the frames the file declares is the file ending
    // early (a cut stream no longer decodes): judged as a truncation below.
    if (got < 0 && !(format_.frames >= 0 && done_ < format_.frames)) return Failure("cannot read " + r.in);
    // Zero is the end of the input. A negative count gets here only while known frames are still
    // missing, for example after 600 of 1000, and the check after the loop then reports it.
    if (got <= 0) break;
    if (!r.replaceNonFinite) {
      // This must come before Filter, which works in place and would overwrite the offending
      // value. The reported frame is counted from the start of the file by adding done_.
      const NonFiniteSample bad = FirstNonFinite(interleaved.data(), got, format_.channels);
      if (bad.channel >= 0)
        return Failure(r.in + ": channel " + std::to_string(bad.channel + 1) + " holds a non-finite sample (" +
                       (std::isnan(bad.value) ? "NaN" : bad.value > 0 ? "+inf" : "-inf") + ") at frame " +
                       std::to_string(done_ + bad.frame) + abandoned() +
                       " (--replace-nonfinite filters such samples as zeros)");
    }
    replaced += filters_.Filter(interleaved.data(), got);
    // With --no-clip the first clipped block ends the writing; the rest is
    // still measured for the report.
    if (clips.Measure(interleaved.data(), got) && r.noClip && encoding_.integerBits > 0) writing = false;
    // Once `writing` is false it stays false, and the block that clipped is itself not written.
    // Measuring comes after filtering, so it sees exactly the samples meant for the output.
    if (writing && !writer_->Write(interleaved.data(), got)) return Failure("cannot write " + r.out);
    done_ += got;
    progress.Update(done_);
  }
  progress.Finish();

  // Data that ends before the frames the file library counted (a cut FLAC or MP3 stream).
  if (format_.frames >= 0 && done_ < format_.frames) {
    // The header's count may be -1 or lower than the library's, so the larger is reported: -1 and
    // 1000 give 1000.
    const int64_t declared = std::max(format_.declaredFrames, format_.frames);
    if (!r.allowTruncated)
      return Failure(Truncation(r.in, declared, done_) + abandoned() + " (--allow-truncated processes what is there)");
    // If Open already found the header too long, it has warned, and a second message would repeat
    // it.
    if (!truncatedHeader_)
      Warn(Truncation(r.in, declared, done_) + "; processed the " + std::to_string(done_) +
           " there are (--allow-truncated)");
  }
  if (clips.any()) {
    // `writing` is cleared only by --no-clip on an integer output; in other cases clipping is a
    // warning and the run goes on.
    if (!writing) return Failure(clips.Report(r.out) + abandoned() + " (--no-clip)");
    Warn(clips.Report(r.out));
  }
  if (replaced > 0)
    Warn(r.in + ": " + Plural(replaced, "non-finite sample", "non-finite samples") +
         " filtered as zeros, the filter restarted where each run of them begins (--replace-nonfinite)");

  // Closing explicitly lets an error at the end of the writing stop the run before the file
  // replaces the target.
  if (!writer_->Close()) return Failure("cannot write " + r.out);
  // The writer was opened on output_, so it is released before Commit closes the descriptor.
  writer_.reset();

  if (!r.ir.empty()) {
    const std::vector<double>& ir = filters_.impulseResponse();
    OutputFile irFile;
    if (!irFile.Open(r.ir, error)) return Failure(error);
    std::unique_ptr<AudioWriter> irWriter =
        OpenAudioWriter(irFile, irEncoding_, format_.sampleRate, 1, AudioMetadata{}, r.dither, error);
    if (!irWriter) return Failure(error);
    // The whole response goes out in one call, as a single channel whose frame count equals its
    // number of samples.
    if (!irWriter->Write(ir.data(), static_cast<int64_t>(ir.size())) || !irWriter->Close())
      return Failure("cannot write " + r.ir);
    irWriter.reset();
    if (!irFile.Commit(error)) return Failure(error);
  }

  if (!r.saveSettings.empty()) {
    HostSession& first = filters_.first();
    // SaveState makes the module hand over its current settings; savedSettings() is read only
    // after that. Both need a live instance, so this comes before filters_.Finish().
    first.effect()->SaveState();
    SavedSettings saved;
    // Bytes that do not parse as settings are refused here, so no settings file is written from
    // them.
    if (!SavedSettings::FromBytes(first.savedSettings(), saved))
      return Failure("the module saved " + std::to_string(first.savedSettings().size()) +
                     " bytes instead of a settings sequence");
    if (!WriteSettingsFile(r.saveSettings, saved, error)) return Failure(error);
  }

  filters_.Finish();
  // Last step: for a regular file this is where the finished output takes its real name.
  if (!output_.Commit(error)) return Failure(error);
  return kExitOk;
}
