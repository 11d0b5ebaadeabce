// Audio files as the host reads and writes them: interleaved 64-bit samples
// behind a small interface, so the commands do not care which file library
// (if any) a build has. The native build reads and writes every format the
// installed libsndfile handles; every build reads and writes raw
// little-endian 64-bit mono samples (".f64", the only files on Windows,
// which has no libsndfile).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class OutputFile;
struct OutputEncoding;

struct AudioFormat {
  int32_t sampleRate = 0;  // Hz
  int channels = 0;
  int64_t frames = -1;          // the frames there are; -1 when unknown
  int64_t declaredFrames = -1;  // the frames the header declares; -1 when it says none
  int encoding = 0;             // the file library's format code; 0 for raw 64-bit samples
};

// What is carried from the input to the output where both formats hold it.
struct AudioMetadata {
  std::vector<std::pair<int, std::string>> tags;  // the file library's tag kind, text
  std::vector<int> channelMap;                    // empty when the file has none
  std::vector<unsigned char> broadcastInfo;       // empty when the file has none
};

class AudioReader {
 public:
  virtual ~AudioReader() = default;
  virtual const AudioFormat& format() const = 0;
  virtual const AudioMetadata& metadata() const = 0;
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

// Opens `path` ("-": standard input) for reading. rawSampleRate is the rate
// of a raw file (which carries none). Null with a one-line reason in error.
std::unique_ptr<AudioReader> OpenAudioReader(const std::string& path, int32_t rawSampleRate,
                                             std::string& error);

// Writes into an opened output in the chosen encoding, with the metadata
// where the format holds it; integer outputs are dithered unless `dither`
// is off. Null with a one-line reason in error.
std::unique_ptr<AudioWriter> OpenAudioWriter(OutputFile& file, const OutputEncoding& encoding, int32_t sampleRate,
                                             int channels, const AudioMetadata& metadata, bool dither,
                                             std::string& error);

// The raw back end, shared by both builds.
bool IsRawAudioName(const std::string& name);
std::unique_ptr<AudioReader> OpenRawReader(const std::string& path, int32_t sampleRate,
                                           std::string& error);
std::unique_ptr<AudioWriter> OpenRawWriter(OutputFile& file, int channels, std::string& error);
