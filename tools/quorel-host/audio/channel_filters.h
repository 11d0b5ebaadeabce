// A stream's channels through the module, one effect instance each, set up
// as a host sets them up (settings restored through LoadState, the rate
// announced, Start), one Process call per block.
//
// Non-finite input samples: FirstNonFinite finds one before it is filtered;
// with replacement on, Filter runs each as a zero and restarts the channel's
// filter (Start, which redesigns with a zero state) where a run of them
// begins, processing the block in pieces around that point.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/quorel-host/loading/host_session.h"
#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/settings/settings_file.h"

struct NonFiniteSample {
  int channel = -1;  // -1: none
  int64_t frame = 0;
  double value = 0;
};

// The first non-finite sample of `frames` interleaved frames.
NonFiniteSample FirstNonFinite(const double* interleaved, int64_t frames, int channels);

class ChannelFilters {
 public:
  // False with a one-line reason.
  bool Start(const ModuleLoader& module, const SavedSettings& settings, int channels, int32_t block,
             int32_t rateHz, std::string& error);
  // Filters up to block frames in place (the rest of the block as silence).
  // Returns how many non-finite samples were replaced by zeros.
  int64_t Filter(double* interleaved, int64_t frames);
  // The first channel's "approx. IR" block (after one whole block ran).
  const std::vector<double>& impulseResponse();
  HostSession& first() { return *channels_.front().session; }
  // Stop, then delete every instance.
  void Finish();
  ~ChannelFilters() { Finish(); }

 private:
  struct Channel {
    std::unique_ptr<HostSession> session;
    std::vector<double> in, out;
    bool inNonFiniteRun = false;
  };
  void Run(Channel& ch, int32_t from, int32_t count, double* ir);

  std::vector<Channel> channels_;
  int32_t block_ = 0;
  std::vector<double> ir_, scratchIr_;
  bool haveIr_ = false;
  bool running_ = false;
};
