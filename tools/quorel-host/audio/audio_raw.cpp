// Raw little-endian 64-bit samples, mono.
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/quorel-host/audio/audio_io.h"
#include "tools/quorel-host/audio/output_file.h"

#if defined(_WIN32)
#include <io.h>
// The Windows runtime spells this call with an underscore; the alias lets OpenRawWriter use one
// name everywhere.
#define dup _dup
#else
#include <unistd.h>
#endif

namespace {

class RawReader : public AudioReader {
 public:
  RawReader(FILE* f, AudioFormat format) : file_(f), format_(format) {}
  ~RawReader() override { std::fclose(file_); }
  const AudioFormat& format() const override { return format_; }
  const AudioMetadata& metadata() const override { return metadata_; }
  int64_t Read(double* out, int64_t frames) override {
    std::vector<uint8_t> bytes(static_cast<size_t>(frames) * 8);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file_);
    // A short count alone means the end of the file; only the stream's error flag turns it into
    // -1.
    if (got < bytes.size() && std::ferror(file_)) return -1;
    // Bytes short of a whole sample are dropped: 20 bytes read give 2 samples.
    const size_t samples = got / 8;
    for (size_t i = 0; i < samples; ++i) {
      uint64_t u = 0;
      // Shifting the lowest byte in first gives the same value whatever the byte order of the
      // machine; memcpy then moves the bit pattern without converting the number.
      for (int k = 0; k < 8; ++k) u |= static_cast<uint64_t>(bytes[i * 8 + k]) << (8 * k);
      std::memcpy(&out[i], &u, 8);
    }
    return static_cast<int64_t>(samples);
  }

 private:
  FILE* file_;
  AudioFormat format_;
  AudioMetadata metadata_;
};

class RawWriter : public AudioWriter {
 public:
  explicit RawWriter(FILE* f) : file_(f) {}
  ~RawWriter() override {
    if (file_) std::fclose(file_);
  }
  bool Write(const double* in, int64_t frames) override {
    std::vector<uint8_t> bytes(static_cast<size_t>(frames) * 8);
    for (int64_t i = 0; i < frames; ++i) {
      uint64_t u;
      std::memcpy(&u, &in[i], 8);
      for (int k = 0; k < 8; ++k) bytes[static_cast<size_t>(i) * 8 + k] = static_cast<uint8_t>(u >> (8 * k));
    }
    // After one failure ok_ stays false and the short circuit skips further writes, so Close still
    // reports an error from an earlier block.
    ok_ = ok_ && std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    return ok_;
  }
  bool Close() override {
    const bool closed = std::fclose(file_) == 0;
    // The null tells the destructor that the stream is already closed; closing it twice would be
    // undefined.
    file_ = nullptr;
    return ok_ && closed;
  }

 private:
  FILE* file_;
  bool ok_ = true;
};

bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

}  // namespace

bool IsRawAudioName(const std::string& name) { return EndsWith(name, ".f64") || EndsWith(name, ".F64"); }

std::unique_ptr<AudioReader> OpenRawReader(const std::string& path, int32_t sampleRate,
                                           std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot read " + path;
    return nullptr;
  }
  AudioFormat format;
  format.sampleRate = sampleRate;
  format.channels = 1;
  // The length comes from the file size: 20 bytes give frames 2 and declaredFrames 3, while 16
  // bytes give frames 2 and leave declaredFrames at -1. Where seeking fails, frames stays -1 for
  // unknown and reading starts where the stream stands.
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    if (size >= 0) format.frames = size / 8;
    // A part of a sample at the end is a damaged file: one frame more was meant.
    if (size >= 0 && size % 8 != 0) format.declaredFrames = size / 8 + 1;
    std::fseek(f, 0, SEEK_SET);
  }
  return std::make_unique<RawReader>(f, format);
}

std::unique_ptr<AudioWriter> OpenRawWriter(OutputFile& file, int channels, std::string& error) {
  if (channels != 1) {
    error = "a raw output holds one channel only";
    return nullptr;
  }
  // The stream gets its own descriptor: the output file closes the one it holds.
  const int fd = dup(file.fd());
  // On success the stream owns the duplicate, and the writer's fclose releases it.
  FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!f) {
    error = "cannot write " + file.path();
    return nullptr;
  }
  return std::make_unique<RawWriter>(f);
}
