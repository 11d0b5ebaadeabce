// Audio files of a build without libsndfile (Windows): raw little-endian
// 64-bit samples, named .f64. Other names are refused rather than read or
// written as raw samples.
#include "tools/quorel-host/audio/audio_io.h"

bool AudioNameAccepted(const std::string& path, std::string& error) {
  if (IsRawAudioName(path)) return true;
  error = path + ": this build reads and writes only raw 64-bit samples named .f64";
  return false;
}

std::unique_ptr<AudioReader> OpenAudioReader(const std::string& path, int32_t rawSampleRate,
                                             std::string& error) {
  if (!AudioNameAccepted(path, error)) return nullptr;
  return OpenRawReader(path, rawSampleRate, error);
}

std::unique_ptr<AudioWriter> OpenAudioWriter(const std::string& path, const std::string& finalPath,
                                             int32_t, int channels, std::string& error) {
  if (!AudioNameAccepted(finalPath, error)) return nullptr;
  return OpenRawWriter(path, channels, error);
}
