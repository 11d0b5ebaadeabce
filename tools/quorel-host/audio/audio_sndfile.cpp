// Audio files through libsndfile (native build), plus the raw back end for
// ".f64" names.
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/quorel-host/audio/audio_io.h"
#include "tools/quorel-host/audio/declared_length.h"
#include "tools/quorel-host/audio/output_encoding.h"
#include "tools/quorel-host/audio/output_file.h"
#include "tools/quorel-host/audio/sample_quantizer.h"

namespace {

// Owns the libsndfile handle from construction on and closes it when destroyed.
class SndReader : public AudioReader {
 public:
  SndReader(SNDFILE* f, AudioFormat format, AudioMetadata metadata)
      : file_(f), format_(format), metadata_(std::move(metadata)) {}
  ~SndReader() override { sf_close(file_); }
  const AudioFormat& format() const override { return format_; }
  const AudioMetadata& metadata() const override { return metadata_; }
  int64_t Read(double* out, int64_t frames) override {
    const sf_count_t got = sf_readf_double(file_, out, frames);
    // Zero frames can mean the end or a failure, and only sf_error tells them apart. A short but
    // nonzero count is handed on as good data.
    if (got == 0 && sf_error(file_) != SF_ERR_NO_ERROR) return -1;
    return got;
  }

 private:
  SNDFILE* file_;
  AudioFormat format_;
  AudioMetadata metadata_;
};

AudioMetadata ReadMetadata(SNDFILE* f, int channels) {
  AudioMetadata m;
  for (int kind = SF_STR_FIRST; kind <= SF_STR_LAST; ++kind)
    if (const char* text = sf_get_string(f, kind)) m.tags.emplace_back(kind, text);
  std::vector<int> map(static_cast<size_t>(channels));
  // The map holds one int per channel. The command answers SF_TRUE only when the file carries a
  // map, so otherwise channelMap stays empty, which is how the writer knows there is none.
  if (sf_command(f, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int))) == SF_TRUE)
    m.channelMap = map;
  SF_BROADCAST_INFO bext{};
  if (sf_command(f, SFC_GET_BROADCAST_INFO, &bext, sizeof bext) == SF_TRUE) {
    // Kept as plain bytes so that AudioMetadata needs no libsndfile type; OpenAudioWriter copies
    // them back into the same struct.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&bext);
    m.broadcastInfo.assign(bytes, bytes + sizeof bext);
  }
  return m;
}

// Writes either straight to the destination or, when spool is not -1, into a temporary file that
// Close copies out. It owns the handle and the spool descriptor and closes both, but the
// destination descriptor stays the output file's to close.
class SndWriter : public AudioWriter {
 public:
  SndWriter(SNDFILE* f, int integerBits, int channels, bool dither, int spool, int destination)
      : file_(f), spool_(spool), destination_(destination) {
    // Without integer bits there is no quantizer, and Write passes the doubles to libsndfile
    // unchanged.
    if (integerBits > 0) quantizer_ = std::make_unique<SampleQuantizer>(integerBits, channels, dither);
    channels_ = channels;
  }
  ~SndWriter() override {
    if (file_) sf_close(file_);
    if (spool_ >= 0) close(spool_);
  }
  bool Write(const double* in, int64_t frames) override {
    if (!ok_) return false;
    if (quantizer_) {
      ints_.resize(static_cast<size_t>(frames * channels_));
      quantizer_->Quantize(in, frames, ints_.data());
      ok_ = sf_writef_int(file_, ints_.data(), frames) == frames;
    } else {
      ok_ = sf_writef_double(file_, in, frames) == frames;
    }
    return ok_;
  }
  bool Close() override {
    // Closing comes before the copy because libsndfile completes the header and flushes its data
    // here. The spool descriptor survives it, since the handle was opened with SF_FALSE and so
    // does not own the descriptor.
    const bool closed = sf_close(file_) == 0;
    file_ = nullptr;
    ok_ = ok_ && closed;
    if (spool_ >= 0) {
      ok_ = ok_ && CopySpool();
      close(spool_);
      spool_ = -1;
    }
    return ok_;
  }

 private:
  // A format that needs to seek back goes to a pipe only once complete.
  bool CopySpool() {
    // The descriptor's position is wherever writing left it, so the copy has to rewind first or it
    // would miss data.
    if (lseek(spool_, 0, SEEK_SET) != 0) return false;
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const ssize_t n = read(spool_, buffer.data(), buffer.size());
      if (n == 0) return true;
      if (n < 0) return false;
      // A pipe may take only part of a buffer: if 4096 of 65536 bytes go through, the next write
      // starts at offset 4096 with 61440 left.
      for (ssize_t done = 0; done < n;) {
        const ssize_t w = write(destination_, buffer.data() + done, static_cast<size_t>(n - done));
        if (w <= 0) return false;
        done += w;
      }
    }
  }

  SNDFILE* file_;
  int spool_;
  int destination_;
  int channels_ = 1;
  std::unique_ptr<SampleQuantizer> quantizer_;
  std::vector<int32_t> ints_;
  bool ok_ = true;
};

// Whether libsndfile writes this format to a pipe (asked on a pipe of our
// own; some formats must seek back to finish their header).
bool StreamsToPipe(const SF_INFO& wanted) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  // Nobody reads this pipe, so a blocking write larger than its capacity would hang; non-blocking
  // mode makes it fail instead.
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  // Opened with a copy, because libsndfile may change the struct and the caller still needs its
  // own for the real file.
  SF_INFO info = wanted;
  SNDFILE* f = sf_open_fd(ends[1], SFM_WRITE, &info, SF_FALSE);
  if (f) sf_close(f);
  close(ends[0]);
  close(ends[1]);
  return f != nullptr;
}

}  // namespace

bool AudioNameAccepted(const std::string&, std::string&) { return true; }

std::unique_ptr<AudioReader> OpenAudioReader(const std::string& path, int32_t rawSampleRate,
                                             std::string& error) {
  if (IsRawAudioName(path)) return OpenRawReader(path, rawSampleRate, error);
  SF_INFO info{};
  SNDFILE* f = path == "-" ? sf_open_fd(0, SFM_READ, &info, SF_FALSE) : sf_open(path.c_str(), SFM_READ, &info);
  if (!f) {
    error = "cannot read " + path + ": " + sf_strerror(nullptr);
    return nullptr;
  }
  AudioFormat format;
  format.sampleRate = info.samplerate;
  format.channels = info.channels;
  // libsndfile reports SF_COUNT_MAX for a length it cannot know, as on a pipe; both that and a
  // negative count become -1.
  format.frames = info.frames == SF_COUNT_MAX || info.frames < 0 ? -1 : info.frames;
  format.encoding = info.format;
  // Standard input redirected from a file is read like that file; a pipe
  // cannot be read twice, and its length comes from the header alone.
  struct stat st {};
  const bool regularStdin = path == "-" && fstat(0, &st) == 0 && S_ISREG(st.st_mode);
  if (path != "-" || regularStdin) {
    const int64_t declared = DeclaredFrames(regularStdin ? "/dev/fd/0" : path, info.format, info.channels);
    // Set only when the header promises more than can be read: 1000 declared against 900 present
    // gives 1000, while equal counts leave -1. An unknown length of -1 also lets a declared count
    // through.
    if (declared > format.frames) format.declaredFrames = declared;
  }
  return std::make_unique<SndReader>(f, format, ReadMetadata(f, info.channels));
}

std::unique_ptr<AudioWriter> OpenAudioWriter(OutputFile& file, const OutputEncoding& encoding, int32_t sampleRate,
                                             int channels, const AudioMetadata& metadata, bool dither,
                                             std::string& error) {
  if (encoding.encoding == 0) return OpenRawWriter(file, channels, error);
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = encoding.encoding;
  int spool = -1;
  int fd = file.fd();
  if (!file.seekable() && !StreamsToPipe(info)) {
    // An unnamed file: nothing is left behind however the run ends.
    FILE* tmp = std::tmpfile();
    // The duplicate keeps the unnamed file alive after its stream is closed; its space is freed
    // when the last descriptor closes.
    spool = tmp ? dup(fileno(tmp)) : -1;
    if (tmp) std::fclose(tmp);
    if (spool < 0) {
      error = "cannot write " + file.path() + ": no room for the file before it goes to the pipe";
      return nullptr;
    }
    fd = spool;
  }
  SNDFILE* f = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
  if (!f) {
    error = "cannot write " + file.path() + " as " + encoding.description + ": " + sf_strerror(nullptr);
    // No SndWriter exists yet to own the spool, so it is closed here.
    if (spool >= 0) close(spool);
    return nullptr;
  }
  // Carried over where the format holds them; refusals are the format's own limits.
  if (!metadata.broadcastInfo.empty()) {
    SF_BROADCAST_INFO bext{};
    // The smaller size bounds the copy on both sides, and the zeroed struct covers whatever the
    // bytes do not fill.
    std::memcpy(&bext, metadata.broadcastInfo.data(), std::min(sizeof bext, metadata.broadcastInfo.size()));
    sf_command(f, SFC_SET_BROADCAST_INFO, &bext, sizeof bext);
  }
  // A map is used only with exactly one entry per output channel; a stereo map is dropped for a
  // mono output.
  if (metadata.channelMap.size() == static_cast<size_t>(channels)) {
    std::vector<int> map = metadata.channelMap;
    sf_command(f, SFC_SET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int)));
  }
  for (const auto& [kind, text] : metadata.tags) sf_set_string(f, kind, text.c_str());
  // Makes libsndfile saturate floating-point values beyond full scale when it converts them to
  // integers, instead of letting them wrap round.
  sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return std::make_unique<SndWriter>(f, encoding.integerBits, channels, dither, spool, file.fd());
}
