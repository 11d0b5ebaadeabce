// Audio files as the host reads and writes them: interleaved 64-bit samples
// behind a small interface, so the commands do not care which file library
// (if any) a build has. The native build reads WAV, FLAC and AIFF through
// libsndfile; every build reads and writes raw little-endian 64-bit mono
// samples (".f64", and every name on Windows, which has no libsndfile).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct AudioFormat {
  int32_t sampleRate = 0;  // Hz
  int channels = 0;
  int64_t frames = -1;  // -1 when unknown
};

class AudioReader {
 public:
  virtual ~AudioReader() = default;
  virtual const AudioFormat& format() const = 0;
  // Reads up to `frames` interleaved frames; returns how many were read
  // (0 at the end), -1 on a read error.
  virtual int64_t Read(double* interleaved, int64_t frames) = 0;
};

class AudioWriter {
 public:
  virtual ~AudioWriter() = default;
  virtual bool Write(const double* interleaved, int64_t frames) = 0;
  // Flushes and closes the file; false when anything failed.
  virtual bool Close() = 0;
};

// Whether this build can read or write an audio file of that name (the
// message says why not).
bool AudioNameAccepted(const std::string& path, std::string& error);

// Opens `path` for reading. rawSampleRate is the rate of a raw file (which
// carries none). Null with a one-line reason in error.
std::unique_ptr<AudioReader> OpenAudioReader(const std::string& path, int32_t rawSampleRate,
                                             std::string& error);

// Writes into `path` in the format `formatName` calls for: ".flac" FLAC
// 24-bit, ".aif"/".aiff" AIFF 64-bit float, ".f64" raw, anything else WAV
// 64-bit float. Null with a one-line reason in error.
std::unique_ptr<AudioWriter> OpenAudioWriter(const std::string& path, const std::string& formatName,
                                             int32_t sampleRate, int channels, std::string& error);

// The raw back end, shared by both builds.
bool IsRawAudioName(const std::string& name);
std::unique_ptr<AudioReader> OpenRawReader(const std::string& path, int32_t sampleRate,
                                           std::string& error);
std::unique_ptr<AudioWriter> OpenRawWriter(const std::string& path, int channels, std::string& error);
