// A storm of changes on one thread while another processes without a pause:
// a fixed count of commits (state loads), order changes, type changes, rate
// changes and block-length changes. Every output sample stays finite, no
// buffer is overrun, and afterwards the instance sounds exactly like a fresh
// one given the final settings, so no half-made filter stayed installed.
// Built in the native-tsan preset it also shows that the two threads share
// nothing unsynchronised.
#include <atomic>
#include <thread>

#include "tests/robustness/module_fixture.h"

namespace robustness {
namespace {

constexpr int kOperations = 24000;  // every 12th a block-length change, the rest commits
constexpr int32_t kLongest = 1024;
constexpr int32_t kBlockLengths[] = {2, 3, 64, 137, 512, 1024};
constexpr int32_t kRates[] = {22050, 44100, 48000, 96000};

using Storm = ModuleTest;

TEST_F(Storm, ChangesWhileProcessingLeaveNoTrace) {
  Instance& fx = New(512, 48000);
  fx.fx()->Start();

  std::atomic<bool> stop{false};
  std::atomic<long> blocks{0}, nonFinite{0}, overruns{0};
  std::thread audio([&] {
    GuardedBuffer in(kLongest), out(kLongest), ir(kLongest);
    const std::vector<double> x = RandomNoise(kLongest, 12);
    while (!stop.load()) {
      const int32_t n = fx.host().blockLength();
      in.Reset(0.0);
      out.Reset(0.0);
      ir.Reset(0.0);
      std::copy(x.begin(), x.end(), in.data());
      StreamBuffer i0{in.data(), 2, 0, n, n}, o0{out.data(), 2, 0, n, n}, o1{ir.data(), 2, 0, n, n};
      StreamBuffer* inputs[] = {&i0};
      StreamBuffer* outputs[] = {&o0, &o1};
      fx.fx()->Process(inputs, outputs, 0);
      for (int32_t i = 0; i < kLongest; ++i)
        if (!std::isfinite(out.data()[i]) || !std::isfinite(ir.data()[i])) nonFinite.fetch_add(1);
      if (!in.GuardsIntact() || !out.GuardsIntact() || !ir.GuardsIntact()) overruns.fetch_add(1);
      blocks.fetch_add(1);
    }
  });

  std::mt19937 rng(5);
  int commits = 0, orderChanges = 0, blockChanges = 0;
  int32_t rate = 48000;
  SavedSettings current = RandomValidSettings(rng, rate / 1000.0);
  for (int op = 0; op < kOperations; ++op) {
    if (op % 12 == 0) {
      fx.SetBlockLength(kBlockLengths[rng() % 6]);
      fx.fx()->Start();
      ++blockChanges;
      continue;
    }
    switch (op % 6) {
      case 1:  // an order change alone
        current.N = 1 + static_cast<int32_t>(rng() % 24);
        ++orderChanges;
        break;
      case 3:  // a type change alone
        current.type = 1 + static_cast<int32_t>(rng() % 4);
        break;
      case 5:  // a rate change, then settings for it
        rate = kRates[rng() % 4];
        fx.host().SetSampleRate(rate);
        fx.fx()->ChangeSampleRate(rate, 1);
        current = RandomValidSettings(rng, rate / 1000.0);
        break;
      default:  // a new design; now and then bypassed
        current = RandomValidSettings(rng, rate / 1000.0);
        current.bypass = (rng() % 16 == 0) ? 1 : 0;
        break;
    }
    fx.Load(current);
    ++commits;
  }
  SavedSettings last = RandomValidSettings(rng, rate / 1000.0);
  last.type = 1;  // a Butterworth design always runs
  last.N = 9;
  fx.Load(last);
  fx.fx()->Start();
  stop.store(true);
  audio.join();

  EXPECT_GE(commits, 20000);
  EXPECT_GE(orderChanges + blockChanges, 2000);
  EXPECT_GT(blocks.load(), 1000);
  EXPECT_EQ(nonFinite.load(), 0);
  EXPECT_EQ(overruns.load(), 0);
  EXPECT_TRUE(fx.host().bracketsBalanced());

  // Let the state of the last blocks die away, then compare with a fresh
  // instance given the same settings.
  const int32_t n = fx.host().blockLength();
  const std::vector<double> silence(static_cast<size_t>(n) * ((1 << 17) / n + 1), 0.0);
  fx.Run(silence);
  Instance& fresh = New(n, rate);
  fresh.Load(last);
  fresh.fx()->Start();
  const std::vector<double> x = RandomNoise(static_cast<size_t>(n) * (4096 / n + 1), 13);
  const std::vector<double> expected = fresh.Run(x);
  EXPECT_LE(RelativeDifference(fx.Run(x), expected), 1e-12);
  EXPECT_GT(RelativeDifference(expected, x), 1e-3);  // the final design filters
}

}  // namespace
}  // namespace robustness
