// Raw little-endian 64-bit samples, mono.
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/quorel-host/audio/audio_io.h"

namespace {

class RawReader : public AudioReader {
 public:
  RawReader(FILE* f, AudioFormat format) : file_(f), format_(format) {}
  ~RawReader() override { std::fclose(file_); }
  const AudioFormat& format() const override { return format_; }
  int64_t Read(double* out, int64_t frames) override {
    std::vector<uint8_t> bytes(static_cast<size_t>(frames) * 8);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file_);
    if (got < bytes.size() && std::ferror(file_)) return -1;
    const size_t samples = got / 8;
    for (size_t i = 0; i < samples; ++i) {
      uint64_t u = 0;
      for (int k = 0; k < 8; ++k) u |= static_cast<uint64_t>(bytes[i * 8 + k]) << (8 * k);
      std::memcpy(&out[i], &u, 8);
    }
    return static_cast<int64_t>(samples);
  }

 private:
  FILE* file_;
  AudioFormat format_;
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
    ok_ = ok_ && std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    return ok_;
  }
  bool Close() override {
    const bool closed = std::fclose(file_) == 0;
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
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    if (size >= 0) format.frames = size / 8;
    std::fseek(f, 0, SEEK_SET);
  }
  return std::make_unique<RawReader>(f, format);
}

std::unique_ptr<AudioWriter> OpenRawWriter(const std::string& path, int channels, std::string& error) {
  if (channels != 1) {
    error = "a raw output holds one channel only";
    return nullptr;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path;
    return nullptr;
  }
  return std::make_unique<RawWriter>(f);
}
