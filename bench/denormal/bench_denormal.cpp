// A loud block, then silence: the filter's state decays into the subnormal
// range, where arithmetic without flush-to-zero costs many times more on
// many processors. Each iteration sets the tail up untimed (the loud block,
// then silence until the largest state value is below 1e-309, inside the
// subnormal range) and then times 64 blocks of 512 samples of silence; the
// noise case times 64 blocks of noise. With the effect's protection the two
// cost about the same per sample. The same tail through the cascade loop with
// flush-to-zero off is the yardstick of what the protection saves on the
// machine at hand.
#include <benchmark/benchmark.h>

#include "bench/bench_register.h"
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "bench/bench_effect_support.h"
#include "engine/filter_kernel.h"

namespace {

constexpr int kBlocks = 64;
constexpr int32_t kBlock = 512;

// A boost whose sections ring for a while: the slowest tail of a design.
SavedSettings Ringing() {
  return {.GB = 6.0, .G = 12.0, .N = 8, .f0 = 1.0, .Df = 1.0, .Fs = 48.0, .type = 2};
}

std::vector<double> Noise(uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> x(kBlock);
  for (double& v : x) v = u(rng);
  return x;
}

void NoiseBlocks(benchmark::State& state) {
  BenchEffect e(Ringing(), kBlock);
  std::vector<double> noise = Noise(1);
  for (auto _ : state) {
    for (int b = 0; b < kBlocks; ++b) e.Block(noise);
    benchmark::DoNotOptimize(e.out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlocks * kBlock);
}

double LargestState(const double* s, int32_t count) {
  double m = 0.0;
  for (int32_t i = 0; i < count; ++i) m = std::max(m, std::fabs(s[i]));
  return m;
}

// Drives `block` (one call filters one block of `in`) from a loud block into
// the start of the subnormal range of the state.
template <class BlockFn>
void IntoTheTail(BlockFn block, const double* state, int32_t count, std::vector<double>& loud,
                 std::vector<double>& silence) {
  block(loud);
  for (int b = 0; b < 100000 && LargestState(state, count) > 1e-309; ++b) block(silence);
}

void SilenceAfterLoudBlock(benchmark::State& state) {
  BenchEffect e(Ringing(), kBlock);
  std::vector<double> loud = Noise(2), silence(kBlock, 0.0);
  for (double& v : loud) v *= 1000.0;
  const BandRecord& live = e.fx->records[kLiveRecord];
  for (auto _ : state) {
    state.PauseTiming();
    IntoTheTail([&](std::vector<double>& x) { e.Block(x); }, live.state, live.rows() * kStateRowWidth, loud,
                silence);
    state.ResumeTiming();
    for (int b = 0; b < kBlocks; ++b) e.Block(silence);
    benchmark::DoNotOptimize(e.out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlocks * kBlock);
}

// The same tail through the bare filter loop with flush-to-zero and
// denormals-are-zero off: the cost the protection avoids.
void SilenceAfterLoudBlockUnprotected(benchmark::State& state) {
  BenchEffect e(Ringing(), kBlock);
  const BandRecord& live = e.fx->records[kLiveRecord];
  std::vector<double> loud = Noise(2), silence(kBlock, 0.0), out(kBlock);
  for (double& v : loud) v *= 1000.0;
  std::vector<double> s(live.rows() * kStateRowWidth, 0.0);
  auto block = [&](std::vector<double>& x) {
    FilterRowsFast(x.data(), out.data(), kBlock, live.rows(), live.w0, live.protoDen, live.protoNum, s.data());
  };
  const unsigned saved = _mm_getcsr();
  _mm_setcsr(saved & ~0x8040u);
  for (auto _ : state) {
    state.PauseTiming();
    IntoTheTail(block, s.data(), static_cast<int32_t>(s.size()), loud, silence);
    state.ResumeTiming();
    for (int b = 0; b < kBlocks; ++b) block(silence);
    benchmark::DoNotOptimize(out.data());
  }
  _mm_setcsr(saved);
  state.SetItemsProcessed(state.iterations() * kBlocks * kBlock);
}

QUOREL_BENCHMARK(NoiseBlocks)->Unit(benchmark::kMillisecond);
QUOREL_BENCHMARK(SilenceAfterLoudBlock)->Unit(benchmark::kMillisecond);
QUOREL_BENCHMARK(SilenceAfterLoudBlockUnprotected)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
