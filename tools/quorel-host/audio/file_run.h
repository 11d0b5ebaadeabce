// The audio side of `quorel-host process`: an input file through the
// module's instances into the outputs, in three steps so the command can
// judge the band between them.
//   Open: before any work, the outputs are checked (distinct from the input
//     and each other, writable) and their encodings chosen, the input is
//     opened and a header that declares more frames than the file holds is
//     refused (unless allowed).
//   Start: one effect instance per channel with the settings (the module
//     must outlive the run).
//   Run: the output opened, the blocks through the instances into it, non-finite
//     samples and clipping handled as asked, then the impulse response and
//     the saved settings; the output is completed last.
// Each step prints its own one-line message on failure and returns the exit
// status (0 when it succeeded).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/quorel-host/audio/audio_io.h"
#include "tools/quorel-host/audio/channel_filters.h"
#include "tools/quorel-host/audio/output_encoding.h"
#include "tools/quorel-host/audio/output_file.h"

struct FileRunRequest {
  std::string in, out;      // "-": standard input or output
  std::string ir;           // empty: none
  std::string saveSettings; // empty: none
  int32_t block = 1024;
  int32_t rawRate = 44100;  // the rate of a raw .f64 input
  std::string bits;         // empty: the input's sample format
  bool dither = true;
  bool noClip = false;
  bool allowTruncated = false;
  bool replaceNonFinite = false;
};

class FileRun {
 public:
  int Open(const FileRunRequest& request);
  const AudioFormat& format() const { return format_; }
  int Start(const ModuleLoader& module, const SavedSettings& settings);
  // The first channel's instance (what the module applied can be read from it).
  HostSession& first() { return filters_.first(); }
  int Run();
  int64_t frames() const { return done_; }

 private:
  FileRunRequest request_;
  std::unique_ptr<AudioReader> reader_;
  AudioFormat format_;
  bool truncatedHeader_ = false;
  OutputEncoding encoding_, irEncoding_;
  OutputFile output_;
  std::unique_ptr<AudioWriter> writer_;
  ChannelFilters filters_;
  int64_t done_ = 0;
};
