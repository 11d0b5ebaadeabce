// What the checks of `quorel-host validate` share: the outcome of one check,
// one effect instance with the host answering it, a block's three guarded
// streams, one Process call on them and the judgement of a block (finite
// output, intact guards, the input unchanged).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/loading/threaded_host.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace validation {

// Passed until the first failure, whose reason it keeps.
struct Outcome {
  bool passed = true;
  std::string detail;
  void Fail(const std::string& why) {
    if (passed) detail = why;
    passed = false;
  }
};

// %.6g and "%.2f dB" for the messages.
std::string Num(double v);
std::string Db(double v);

// One instance and the host answering it.
struct Instance {
  explicit Instance(LoadEffectFn load, int32_t block = 512, int32_t rate = 48000)
      : host(block, rate), fx(host.Create(load)) {}
  void Load(const SavedSettings& s) {
    host.SetStoredSettings(s.ToBytes());
    fx->LoadState();
  }
  std::vector<uint8_t> Save() {
    fx->SaveState();
    return host.savedSettings();
  }
  void SetBlock(int32_t n) {
    host.SetBlockLength(n);
    fx->ChangeBlockLength(n, 1);
  }
  ThreadedHost host;
  ZevEffect* fx;
};

// The three streams of one Process call, each with guards.
struct Streams {
  explicit Streams(size_t n) : in(n), out(n), ir(n) {}
  GuardedBuffer in, out, ir;
};

// Processes one block of n samples; a null flag hands that stream a null
// data pointer. Returns Process's result.
int ProcessBlock(ZevEffect* fx, Streams& s, int32_t n, bool inNull = false, bool outNull = false,
                 bool irNull = false);

// Finite samples and intact guards after a block; the input unchanged.
void CheckBlock(Outcome& o, const Streams& s, const std::vector<double>& input, size_t n, const std::string& where);

// The streams reset, the input copied in.
void Fill(Streams& s, const std::vector<double>& input);

// A boost that fits every rate: Butterworth of order 6 at a tenth of the
// rate.
SavedSettings BoostFor(int32_t rateHz, int32_t type = 1);

}  // namespace validation
