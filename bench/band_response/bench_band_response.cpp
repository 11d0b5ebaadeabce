// BandResponse: magnitude, unwrapped phase and group delay of a band at
// log-spaced frequencies from 10 Hz to half the rate (48 kHz), all three
// curves in one call, as `quorel-host response` and `quorel-design
// --response` compute them.
//   BandResponse/points/type/N   - one call for `points` frequencies
// Counter "s/pt": time per frequency.
#include <benchmark/benchmark.h>

#include "bench/bench_register.h"

#include <vector>

#include "analysis/response/band_response.h"
#include "engine/design_band.h"

namespace {

void Curves(benchmark::State& st) {
  const BandSpec spec{.type = static_cast<FilterType>(st.range(1)), .N = static_cast<int32_t>(st.range(2)),
                      .Fs = 48.0, .f0 = 5.0, .Df = 2.0, .G = 12.0, .GB = 11.0, .Gs = 1.0};
  const DesignOutcome design = DesignBand(spec);
  if (!design.ok()) {
    st.SkipWithError(DesignErrorRule(design.error));
    return;
  }
  const std::vector<double> hz = LogSpacedHz(10.0, 24000.0, static_cast<int>(st.range(0)));
  for (auto _ : st) {
    std::vector<ResponseRow> rows = BandResponse(RowsOf(design.cascade), 48000.0, hz);
    benchmark::DoNotOptimize(rows.data());
  }
  st.counters["s/pt"] = benchmark::Counter(static_cast<double>(st.iterations()) * st.range(0),
                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

QUOREL_BENCHMARK(Curves)
    ->Name("BandResponse")
    ->ArgNames({"points", "type", "N"})
    ->Args({4096, Elliptic, 10})
    ->Args({1024, Elliptic, 10})
    ->Args({4096, Butterworth, 10})
    ->Args({4096, ChebyshevII, 256})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
