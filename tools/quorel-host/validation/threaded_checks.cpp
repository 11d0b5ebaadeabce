// The checks with a second thread: one processes without a pause while
// this one switches bypass, or storms the instance with new designs, order,
// type, rate and block-length changes.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tools/quorel-host/settings/random_settings.h"
#include "tools/quorel-host/validation/module_checks.h"

namespace validation {
namespace {

// The storm's audio buffers: no block length it sets is longer.
constexpr int32_t kLongestBlock = 8192;

// The second thread: block after block, each a call of `block` (false for a
// bad one), until Stop or the first bad block.
class ProcessingThread {
 public:
  template <class Block>
  explicit ProcessingThread(Block block)
      : thread_([this, block = std::move(block)]() mutable {
          while (!stop_.load() && !bad_.load()) {
            if (!block()) bad_.store(true);
            blocks_.fetch_add(1);
          }
        }) {}
  ~ProcessingThread() { Stop(); }
  void Stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }
  bool bad() const { return bad_.load(); }
  long blocks() const { return blocks_.load(); }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> bad_{false};
  std::atomic<long> blocks_{0};
  std::thread thread_;  // last, so it starts once the flags are made
};

}  // namespace

// Bypass switched through LoadState on this thread while another thread
// processes; at the end a bypassed block passes the input unchanged.
void CheckBypassWhileProcessing(Outcome& o, LoadEffectFn load, double seconds) {
  Instance inst(load);
  if (!inst.fx) return o.Fail("LoadEffect gave null");
  inst.fx->Start();
  ProcessingThread audio([&inst, s = Streams(512), input = RandomNoise(512, 5)]() mutable {
    Outcome block;
    Fill(s, input);
    ProcessBlock(inst.fx, s, 512);
    CheckBlock(block, s, input, 512, "block");
    return block.passed;
  });
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int toggles = 0;
  SavedSettings set = BoostFor(48000);
  while ((std::chrono::steady_clock::now() < end || toggles < 50) && !audio.bad()) {
    set.bypass = toggles % 2;
    inst.Load(set);
    ++toggles;
  }
  audio.Stop();
  if (audio.bad()) o.Fail("a block during the toggling had non-finite output or overran a buffer");
  set.bypass = 1;
  inst.Load(set);
  Streams s(512);
  const std::vector<double> input = RandomNoise(512, 6);
  Fill(s, input);
  ProcessBlock(inst.fx, s, 512);
  if (std::memcmp(s.out.data(), input.data(), 512 * sizeof(double)) != 0)
    o.Fail("a bypassed block does not pass the input unchanged");
  if (o.passed)
    o.detail = std::to_string(toggles) + " toggles over " + std::to_string(audio.blocks()) + " blocks";
}

// The storm: new designs, order and type changes (each a state load), rate
// and block-length changes on this thread while another processes without
// a pause. Afterwards the instance sounds like a fresh one given the final
// settings, and that final boost filters.
void CheckStorm(Outcome& o, LoadEffectFn load, double seconds) {
  constexpr int32_t kRatesOfStorm[] = {8000, 22050, 44100, 48000, 96000};
  constexpr int32_t kStormBlocks[] = {2, 3, 64, 480, 512, 4096};
  Instance inst(load, 512, 48000);
  if (!inst.fx) return o.Fail("LoadEffect gave null");
  inst.fx->Start();
  // Buffers for the longest block: the host may answer a new length while a
  // block is under way.
  ProcessingThread audio([&inst, b = Streams(kLongestBlock), input = RandomNoise(kLongestBlock, 9)]() mutable {
    const int32_t n = inst.host.blockLength();
    b.in.Reset(0.0);
    b.out.Reset(0.0);
    b.ir.Reset(0.0);
    std::copy(input.begin(), input.end(), b.in.data());
    ProcessBlock(inst.fx, b, n);
    bool ok = b.in.GuardsIntact() && b.out.GuardsIntact() && b.ir.GuardsIntact();
    for (int32_t i = 0; i < kLongestBlock && ok; ++i)
      ok = std::isfinite(b.out.data()[i]) && std::isfinite(b.ir.data()[i]);
    return ok;
  });

  std::mt19937 rng(77);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long commits = 0, structural = 0;
  SavedSettings current = RandomValidSettings(rng, 48.0);
  while ((std::chrono::steady_clock::now() < end || commits < 200) && !audio.bad()) {
    switch (rng() % 6) {
      case 0:
      case 1:  // a new design
        current = RandomValidSettings(rng, inst.host.sampleRate() / 1000.0);
        inst.Load(current);
        break;
      case 2:  // an order change
        current.N = 1 + static_cast<int32_t>(rng() % 16);
        inst.Load(current);
        ++structural;
        break;
      case 3:  // a type change
        current.type = 1 + static_cast<int32_t>(rng() % 4);
        inst.Load(current);
        break;
      case 4: {  // a rate change
        const int32_t rate = kRatesOfStorm[rng() % 5];
        inst.host.SetSampleRate(rate);
        inst.fx->ChangeSampleRate(rate, 1);
        current = RandomValidSettings(rng, rate / 1000.0);
        inst.Load(current);
        break;
      }
      default:  // a block-length change, then the host's Start
        inst.SetBlock(kStormBlocks[rng() % 6]);
        inst.fx->Start();
        ++structural;
        break;
    }
    ++commits;
  }
  // The final settings, installed while audio still runs.
  const int32_t rate = inst.host.sampleRate();
  SavedSettings last = RandomValidSettings(rng, rate / 1000.0);
  last.type = 1;  // Butterworth: a design every module of this kind runs
  last.G = 12.0;  // a boost, so its output cannot be the input
  last.GB = 6.0;
  last.Gs = 3.0;
  inst.Load(last);
  inst.fx->Start();
  audio.Stop();
  if (audio.bad()) return o.Fail("a block of the storm had non-finite output or overran a buffer");
  if (!inst.host.bracketsBalanced()) o.Fail("codes 131 and 132 did not alternate");

  // Let the state left by the last blocks die away, then compare with a
  // fresh instance.
  const int32_t n = inst.host.blockLength();
  Instance fresh(load, n, rate);
  fresh.Load(last);
  fresh.fx->Start();
  Streams s(static_cast<size_t>(n)), f(static_cast<size_t>(n));
  const std::vector<double> silence(static_cast<size_t>(n), 0.0);
  for (int32_t done = 0; done < (1 << 17); done += n) {
    Fill(s, silence);
    ProcessBlock(inst.fx, s, n);
  }
  double worst = 0.0, scale = 1e-300, change = 0.0, inScale = 1e-300;
  for (int k = 0; k < std::max(1, 2048 / n); ++k) {
    const std::vector<double> input = RandomNoise(static_cast<size_t>(n), 400u + k);
    Fill(s, input);
    Fill(f, input);
    ProcessBlock(inst.fx, s, n);
    ProcessBlock(fresh.fx, f, n);
    for (int32_t i = 0; i < n; ++i) {
      worst = std::max(worst, std::fabs(s.out.data()[i] - f.out.data()[i]));
      scale = std::max(scale, std::fabs(f.out.data()[i]));
      change = std::max(change, std::fabs(s.out.data()[i] - input[i]));
      inScale = std::max(inScale, std::fabs(input[i]));
    }
  }
  if (worst > 1e-12 * scale)
    o.Fail("afterwards the output differs from a fresh instance's by " + Num(worst / scale) + " relative");
  // Both could pass the input through; the final boost must filter.
  if (change <= 1e-3 * inScale)
    o.Fail("afterwards the final " + Num(last.G) + " dB boost leaves the input unchanged (" +
           Num(change / inScale) + " relative)");
  if (o.passed)
    o.detail = std::to_string(commits) + " changes (" + std::to_string(structural) +
               " of order or block length) over " + std::to_string(audio.blocks()) + " blocks";
}

}  // namespace validation
