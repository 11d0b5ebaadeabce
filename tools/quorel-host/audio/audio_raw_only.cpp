// Audio files of a build without libsndfile (Windows): raw little-endian
// 64-bit samples, named .f64. Other names are refused rather than read or
// written as raw samples.
#include "tools/quorel-host/audio/audio_io.h"
#include "tools/quorel-host/audio/output_encoding.h"

bool AudioNameAccepted(const std::string& path, std::string& error) {
  if (IsRawAudioName(path)) return true;
  error = path + ": this build reads and writes only raw 64-bit samples named .f64";
  return false;
}

// The name is checked before anything is opened, so "-" for standard input is refused here too.
std::unique_ptr<AudioReader> OpenAudioReader(const std::string& path, int32_t rawSampleRate,
                                             std::string& error) {
  if (!AudioNameAccepted(path, error)) return nullptr;
  return OpenRawReader(path, rawSampleRate, error);
}

bool ChooseOutputEncoding(const std::string& name, const std::string& bits, const AudioFormat&, int, int32_t,
                          OutputEncoding& out, std::string& error) {
  if (!AudioNameAccepted(name, error)) return false;
  // Empty bits means no choice was made, and "double" names what the file holds anyway; other
  // values are refused rather than ignored.
  if (!bits.empty() && bits != "double") {
    error = "--bits " + bits + ": a raw .f64 output holds 64-bit floating-point samples only";
    return false;
  }
  out = OutputEncoding{0, 0, "raw 64-bit floating-point samples"};
  return true;
}

// Encoding, rate, metadata and dither go unused because a raw file has no header and its samples
// are stored unrounded. The channel count is still passed on, since OpenRawWriter refuses more
// than one.
std::unique_ptr<AudioWriter> OpenAudioWriter(OutputFile& file, const OutputEncoding&, int32_t, int channels,
                                             const AudioMetadata&, bool, std::string& error) {
  return OpenRawWriter(file, channels, error);
}
