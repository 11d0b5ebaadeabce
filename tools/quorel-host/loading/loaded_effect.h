// One effect instance of a loaded module, set up the way a host sets it up
// for a stream: settings restored through LoadState (the nine-field
// sequence), the stream's rate announced, Start; then one Process call per
// block with the "Filtered Data" and "approx. IR" outputs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/quorel-host/loading/host_session.h"
#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/settings/settings_file.h"

// The block length at which the "approx. IR" stream is the whole impulse
// response that the dialog's plot receives (a power of two: 512 values).
constexpr int32_t kPlotBlockLength = 512;

class LoadedEffect {
 public:
  LoadedEffect() = default;
  ~LoadedEffect();
  LoadedEffect(const LoadedEffect&) = delete;
  LoadedEffect& operator=(const LoadedEffect&) = delete;

  // Creates the instance (code 11 answers `block` and `rateHz`), restores
  // `settings`, announces `rateHz` and starts. False with a one-line reason.
  bool Start(const ModuleLoader& module, const SavedSettings& settings, int32_t block, int32_t rateHz,
             std::string& error);
  // One block of block() samples: `in` may be null (silence); `out` and
  // `ir` receive the two output streams (either may be null).
  void Process(const double* in, double* out, double* ir);
  // The settings the instance saves now (SaveState). False with a reason.
  bool Save(SavedSettings& out, std::string& error);
  // Stop, then delete the instance.
  void Finish();

  int32_t block() const { return block_; }

 private:
  std::unique_ptr<HostSession> session_;
  int32_t block_ = 0;
  bool running_ = false;
  std::vector<double> in_, out_, ir_;
};

// The "approx. IR" stream of an instance with `settings` at `rateHz` and
// block length kPlotBlockLength, after Start and one Process call.
bool ApproximateImpulseResponse(const ModuleLoader& module, const SavedSettings& settings, int32_t rateHz,
                                std::vector<double>& ir, std::string& error);
