// Audio files of a build without libsndfile (Windows): every name is raw
// little-endian 64-bit mono samples.
#include "tools/host/audio_io.h"

std::unique_ptr<AudioReader> OpenAudioReader(const std::string& path, int32_t rawSampleRate,
                                             std::string& error) {
  return OpenRawReader(path, rawSampleRate, error);
}

std::unique_ptr<AudioWriter> OpenAudioWriter(const std::string& path, const std::string&,
                                             int32_t, int channels, std::string& error) {
  return OpenRawWriter(path, channels, error);
}
