// Process of one block of 512 samples at 48 kHz (10.67 ms of audio) for
// filter orders up to the effect's highest, and the bare filter loop for
// row counts beyond it.
#include <benchmark/benchmark.h>

#include "bench/bench_register.h"

#include <random>

#include "bench/bench_effect_support.h"
#include "engine/filter_kernel.h"
#include "engine/band_rules.h"

namespace {

std::vector<double> Noise() {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> x(512);
  for (double& v : x) v = u(rng);
  return x;
}

void ProcessBlockOfOrder(benchmark::State& state) {
  SavedSettings s;
  s.type = 1;
  s.N = static_cast<int32_t>(state.range(0));
  s.f0 = 5.0;
  s.Df = 2.0;
  s.G = 9.0;
  s.GB = 4.5;
  s.Fs = 48.0;
  BenchEffect e(s, 512);
  std::vector<double> x = Noise();
  for (auto _ : state) {
    e.Block(x);
    benchmark::DoNotOptimize(e.out.data());
  }
  state.counters["rows"] = e.fx->records[kLiveRecord].rows();
}
QUOREL_BENCHMARK(ProcessBlockOfOrder)->Arg(8)->Arg(32)->Arg(64)->Arg(128)->Arg(kMaxOrder)->Unit(benchmark::kMicrosecond);

// Rows of a gentle second-order section, repeated: the loop's cost per row
// for counts the effect does not accept.
void FilterRowsOfCount(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  std::vector<double> num(3 * rows), den(3 * rows), st(4 * rows, 0.0), out(512);
  for (int k = 0; k < rows; ++k) {
    num[3 * k] = 1.0;
    num[3 * k + 1] = 0.1;
    num[3 * k + 2] = 0.05;
    den[3 * k] = 1.0;
    den[3 * k + 1] = -0.5;
    den[3 * k + 2] = 0.25;
  }
  std::vector<double> x = Noise();
  for (auto _ : state) {
    FilterRowsFast(x.data(), out.data(), 512, rows, 0.65, den.data(), num.data(), st.data());
    benchmark::DoNotOptimize(out.data());
  }
}
QUOREL_BENCHMARK(FilterRowsOfCount)->Arg(129)->Arg(257)->Arg(513)->Arg(1025)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
