// Audio files through libsndfile (native build), plus the raw back end for
// ".f64" names.
#include <sndfile.h>

#include <cctype>

#include "tools/quorel-host/audio/audio_io.h"

namespace {

class SndReader : public AudioReader {
 public:
  SndReader(SNDFILE* f, AudioFormat format) : file_(f), format_(format) {}
  ~SndReader() override { sf_close(file_); }
  const AudioFormat& format() const override { return format_; }
  int64_t Read(double* out, int64_t frames) override {
    const sf_count_t got = sf_readf_double(file_, out, frames);
    if (got == 0 && sf_error(file_) != SF_ERR_NO_ERROR) return -1;
    return got;
  }

 private:
  SNDFILE* file_;
  AudioFormat format_;
};

class SndWriter : public AudioWriter {
 public:
  explicit SndWriter(SNDFILE* f) : file_(f) {}
  ~SndWriter() override {
    if (file_) sf_close(file_);
  }
  bool Write(const double* in, int64_t frames) override {
    ok_ = ok_ && sf_writef_double(file_, in, frames) == frames;
    return ok_;
  }
  bool Close() override {
    const bool closed = sf_close(file_) == 0;
    file_ = nullptr;
    return ok_ && closed;
  }

 private:
  SNDFILE* file_;
  bool ok_ = true;
};

std::string LowerExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  const size_t slash = name.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = name.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

// libsndfile tells the format from the file itself, and an output's format
// follows its name (WAV for any other name).
bool AudioNameAccepted(const std::string&, std::string&) { return true; }

std::unique_ptr<AudioReader> OpenAudioReader(const std::string& path, int32_t rawSampleRate,
                                             std::string& error) {
  if (IsRawAudioName(path)) return OpenRawReader(path, rawSampleRate, error);
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) {
    error = "cannot read " + path + ": " + sf_strerror(nullptr);
    return nullptr;
  }
  AudioFormat format;
  format.sampleRate = info.samplerate;
  format.channels = info.channels;
  format.frames = info.frames;
  return std::make_unique<SndReader>(f, format);
}

std::unique_ptr<AudioWriter> OpenAudioWriter(const std::string& path, const std::string& formatName,
                                             int32_t sampleRate, int channels, std::string& error) {
  if (IsRawAudioName(formatName)) return OpenRawWriter(path, channels, error);
  const std::string ext = LowerExtension(formatName);
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  if (ext == ".flac")
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
  else if (ext == ".aif" || ext == ".aiff")
    info.format = SF_FORMAT_AIFF | SF_FORMAT_DOUBLE;
  else
    info.format = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) {
    error = "cannot write " + formatName + ": " + sf_strerror(nullptr);
    return nullptr;
  }
  // Integer formats clip instead of wrapping around.
  sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return std::make_unique<SndWriter>(f);
}
