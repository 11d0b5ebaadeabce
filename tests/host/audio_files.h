// Audio files for the quorel-host tests, made and read back with libsndfile
// directly (tags, channel map and sample format included), and quorel-host
// started as a child process that a test can feed, signal and wait for.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace audio_files {

using Channels = std::vector<std::vector<double>>;

struct AudioFile {
  SF_INFO info{};
  Channels channels;
  std::map<int, std::string> tags;
  std::vector<int> channelMap;  // empty when the file has none
  bool hasBroadcastInfo = false;
  SF_BROADCAST_INFO broadcast{};
};

// What a test asks a file to hold besides its samples.
struct Extras {
  std::map<int, std::string> tags;
  std::vector<int> channelMap;
  const SF_BROADCAST_INFO* broadcast = nullptr;
};

inline std::vector<double> Interleave(const Channels& channels) {
  std::vector<double> frames(channels[0].size() * channels.size());
  for (size_t i = 0; i < channels[0].size(); ++i)
    for (size_t c = 0; c < channels.size(); ++c) frames[i * channels.size() + c] = channels[c][i];
  return frames;
}

// Writes `channels` as `format`; false when libsndfile refuses.
inline bool WriteAudio(const std::string& path, const Channels& channels, int rate, int format,
                       const Extras& extras = {}) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = static_cast<int>(channels.size());
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  if (extras.broadcast) {
    SF_BROADCAST_INFO copy = *extras.broadcast;
    sf_command(f, SFC_SET_BROADCAST_INFO, &copy, sizeof copy);
  }
  if (!extras.channelMap.empty()) {
    std::vector<int> map = extras.channelMap;
    sf_command(f, SFC_SET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int)));
  }
  for (const auto& [kind, text] : extras.tags) sf_set_string(f, kind, text.c_str());
  const std::vector<double> frames = Interleave(channels);
  const sf_count_t n = static_cast<sf_count_t>(channels[0].size());
  const bool written = sf_writef_double(f, frames.data(), n) == n;
  return sf_close(f) == 0 && written;
}

// Reads a file back whole; info.channels is 0 when it cannot be read.
inline AudioFile ReadAudio(const std::string& path) {
  AudioFile file;
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &file.info);
  if (!f) {
    file.info = SF_INFO{};
    return file;
  }
  const int channels = file.info.channels;
  std::vector<double> frames;
  std::vector<double> chunk(static_cast<size_t>(4096 * channels));
  for (sf_count_t got; (got = sf_readf_double(f, chunk.data(), 4096)) > 0;)
    frames.insert(frames.end(), chunk.begin(), chunk.begin() + got * channels);
  file.channels.assign(static_cast<size_t>(channels), {});
  for (size_t i = 0; i < frames.size(); ++i) file.channels[i % channels].push_back(frames[i]);
  for (int kind = SF_STR_FIRST; kind <= SF_STR_LAST; ++kind)
    if (const char* text = sf_get_string(f, kind)) file.tags[kind] = text;
  std::vector<int> map(static_cast<size_t>(channels));
  if (sf_command(f, SFC_GET_CHANNEL_MAP_INFO, map.data(), static_cast<int>(map.size() * sizeof(int))) == SF_TRUE)
    file.channelMap = map;
  file.hasBroadcastInfo =
      sf_command(f, SFC_GET_BROADCAST_INFO, &file.broadcast, sizeof file.broadcast) == SF_TRUE;
  sf_close(f);
  return file;
}

// quorel-host as a child process: standard input from a pipe the test
// writes, standard output into a file of `folder` or a pipe the test reads,
// standard error into a file of `folder`.
class SpawnedHost {
 public:
  SpawnedHost(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& folder,
              bool outputToPipe = false)
      : errPath_((folder / "spawned-stderr.txt").string()) {
    int ends[2], outEnds[2] = {-1, -1};
    if (pipe(ends) != 0 || (outputToPipe && pipe(outEnds) != 0)) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    if (outputToPipe) {
      posix_spawn_file_actions_adddup2(&actions, outEnds[1], 1);
      posix_spawn_file_actions_addclose(&actions, outEnds[0]);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, (folder / "spawned-stdout.txt").c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[0]);
    input_ = ends[1];
    if (outputToPipe) close(outEnds[1]);
    output_ = outEnds[0];
  }
  ~SpawnedHost() {
    CloseInput();
    if (output_ >= 0) close(output_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  bool Feed(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  void CloseInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }
  // Everything the program writes to its standard output pipe, to its end.
  std::string ReadOutput() {
    std::string bytes;
    char buffer[65536];
    for (ssize_t n; (n = read(output_, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
    return bytes;
  }
  void Signal(int signal) { kill(pid_, signal); }
  // The exit status, or minus the signal that ended the process.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  const std::string& errPath() const { return errPath_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string errPath_;
};

}  // namespace audio_files
