// Cost of the cascade loop per sample and row, block 512, orders N = 1 .. 40
// (1 .. 21 rows), one call per iteration with the state carried:
//   Plain    - the plain loop as written (FilterRowsPlain)
//   Sse2     - the 128-bit copy, two rows per instruction
//   Avx2     - the 256-bit copy, four rows per instruction
//   Fast     - FilterRowsFast (the widest copy the processor has)
//   Process  - the effect's Process for one block (host query, copies, the
//              effect's sample loop, impulse-response copy), the same band
//   Biquads  - a textbook cascade of N transposed direct-form II biquads, the
//              same overall order 2N, as a user would write it
// and the yardsticks of the arithmetic bound:
//   ClockAdds    - a chain of dependent integer adds (one a cycle): the clock
//   PeakMul/Add  - independent 256-bit and scalar multiplies / adds per second
//   PeakMix      - 13 multiplies and 8 adds (one row's count) on independent
//                  256- and 512-bit vectors: the arithmetic bound per row
//   LatencyMul/Add/Fma - one chain of dependent scalar multiplies, adds or
//                  fused multiply-adds: the time of one operation
//   LatencyRow   - one chain of the six dependent operations of a row's own
//                  loop (s0 -> y -> a1*y -> u -> c*u -> s0: add, multiply,
//                  subtract, add, multiply, subtract): the latency bound of
//                  one sample of one row (both builds)
// Counters: "s/row" (per sample and row; per sample and biquad for Biquads).
#include <benchmark/benchmark.h>

#include "bench/bench_register.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "design/design.h"
#include "dsp/cpu_dispatch.h"
#include "engine/filter_kernel.h"
#include "module/plugin.h"
#include "tools/quorel-host/loading/host_session.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr int kBlock = 512;
constexpr double kFs = 44.1;

std::vector<double> Noise(int n) {
  std::mt19937 rng(12345);
  std::normal_distribution<double> g(0.0, 0.3);
  std::vector<double> v(n);
  for (double& x : v) x = g(rng);
  return v;
}

// A Butterworth band of order N: 6 dB boost at 5 kHz, 1 kHz wide.
struct Band {
  explicit Band(int order) : rows(sectionCount(order) + 1) {
    std::vector<double> an(3 * rows), ad(3 * rows), num(5 * rows), den(5 * rows);
    protoNum.assign(3 * rows, 0.0);
    protoDen.assign(3 * rows, 0.0);
    state.assign(4 * rows, 0.0);
    w0 = kTwoPi * 5.0 / kFs;
    designButterworth(order, 0.0, 6.0, 3.0, w0, kTwoPi * 1.0 / kFs,
                      SectionCascade{an.data(), ad.data(), protoNum.data(), protoDen.data(),
                                     num.data(), den.data()});
  }
  // Every prototype denominator strictly stable (a first-order row has a2 = 0).
  bool Stable() const {
    for (int k = 0; k < rows; ++k) {
      const double a1 = protoDen[3 * k + 1], a2 = protoDen[3 * k + 2];
      if (!(std::fabs(a2) < 1.0 && std::fabs(a1) < 1.0 + a2)) return false;
    }
    return true;
  }
  int rows;
  double w0;
  std::vector<double> protoNum, protoDen, state;
};

// Counters of `perIteration` things done in each iteration: as a rate, or
// as the time one of them takes.
[[maybe_unused]] benchmark::Counter Rate(double perIteration) {
  return benchmark::Counter(perIteration, benchmark::Counter::kIsIterationInvariantRate);
}
benchmark::Counter TimeOfOne(double perIteration) {
  return benchmark::Counter(perIteration,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void SetPerRow(benchmark::State& st, int rows) {
  st.counters["rows"] = rows;
  st.counters["s/row"] = TimeOfOne(double(kBlock) * rows);
}

// One block of the band per iteration through `filter`, the state carried.
template <typename Filter>
void RunBand(benchmark::State& st, Filter filter) {
  Band band(int(st.range(0)));
  if (!band.Stable()) st.SkipWithError("design not stable");
  const std::vector<double> in = Noise(kBlock);
  std::vector<double> out(kBlock);
  for (auto _ : st) {
    filter(in.data(), out.data(), kBlock, band.rows, band.w0, band.protoDen.data(), band.protoNum.data(),
           band.state.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetPerRow(st, band.rows);
}

void RunPath(benchmark::State& st, FilterKernelPath path) {
  if (!FilterKernelAvailable(path)) {  // the plain loop would stand in for it
    st.SkipWithError("instruction set not available");
    return;
  }
  RunBand(st, [path](auto... args) { FilterRowsOn(path, args...); });
}

void Plain(benchmark::State& st) { RunPath(st, FilterKernelPath::Plain); }
void Sse2(benchmark::State& st) { RunPath(st, FilterKernelPath::Sse2); }
void Avx2(benchmark::State& st) { RunPath(st, FilterKernelPath::Avx2); }

void Fast(benchmark::State& st) {
  RunBand(st, [](auto... args) { FilterRowsFast(args...); });
  switch (FilterKernelChosen()) {
    case FilterKernelPath::Avx512: st.SetLabel("avx512"); break;
    case FilterKernelPath::Avx2: st.SetLabel("avx2"); break;
    case FilterKernelPath::Sse2: st.SetLabel("sse2"); break;
    case FilterKernelPath::Plain: st.SetLabel("plain"); break;
  }
}

void Process(benchmark::State& st) {
  const int order = int(st.range(0));
  HostSession host(kBlock, 44100);
  host.SetRecording(false);
  PlugIn* fx = static_cast<PlugIn*>(host.CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); }));
  fx->filterType = Butterworth;
  fx->dialog.Field(3018).SetText("6");
  fx->dialog.Field(3003).SetText("3");
  fx->dialog.Field(3008).SetText(std::to_string(order).c_str());
  BandRecord& edited = fx->records[kEditedRecord];
  edited.G = 6.0;
  edited.GB = 3.0;
  edited.changed = true;
  fx->Redesign();
  // The rows Process runs (a design it finds unstable would run as one row).
  const int rows = fx->runningFilter.current() ? fx->runningFilter.current()->rows : 0;
  if (rows != fx->records[kLiveRecord].rows()) st.SkipWithError("the effect does not run the design");
  std::vector<double> in = Noise(kBlock), out(kBlock), ir(kBlock);
  StreamBuffer i0{in.data(), 2, 0, kBlock, kBlock}, o0{out.data(), 2, 0, kBlock, kBlock},
      o1{ir.data(), 2, 0, kBlock, kBlock};
  StreamBuffer* inputs[] = {&i0};
  StreamBuffer* outputs[] = {&o0, &o1};
  for (auto _ : st) {
    fx->Process(inputs, outputs, 0);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // A block passed through unfiltered would time the copies alone.
  if (out == in) st.SkipWithError("the effect passed the block through");
  SetPerRow(st, rows);
  host.Destroy();
}

// The textbook form: one biquad after another for every sample.
struct Biquad {
  double b0, b1, b2, a1, a2, z1, z2;
};

void RunBiquads(const double* in, double* out, int n, Biquad* q, int count) {
  for (int i = 0; i < n; ++i) {
    double x = in[i];
    for (int k = 0; k < count; ++k) {
      Biquad& s = q[k];
      const double y = s.b0 * x + s.z1;
      s.z1 = s.b1 * x - s.a1 * y + s.z2;
      s.z2 = s.b2 * x - s.a2 * y;
      x = y;
    }
    out[i] = x;
  }
}

void Biquads(benchmark::State& st) {
  const int count = int(st.range(0));  // N biquads: order 2N
  std::vector<Biquad> q(count);
  for (int k = 0; k < count; ++k) {
    // Stable resonators spread over the band.
    const double r = 0.95, theta = 0.3 + 0.02 * k;
    q[k] = Biquad{0.2, 0.1, 0.05, -2.0 * r * std::cos(theta), r * r, 0.0, 0.0};
  }
  const std::vector<double> in = Noise(kBlock);
  std::vector<double> out(kBlock);
  for (auto _ : st) {
    RunBiquads(in.data(), out.data(), kBlock, q.data(), count);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  st.counters["biquads"] = count;
  st.counters["s/row"] = TimeOfOne(double(kBlock) * count);
}

// 1000 dependent integer adds per iteration: one a cycle on every x86 core,
// so adds per ns is the clock in GHz.
void ClockAdds(benchmark::State& st) {
  for (auto _ : st) {
    uint32_t x = 0;
    asm volatile(
        ".rept 1000\n\t"
        "add $1, %0\n\t"
        ".endr"
        : "+r"(x));
    benchmark::DoNotOptimize(x);
  }
  st.counters["adds/s"] = Rate(1000.0);
}

// False, with the run marked skipped, when the processor lacks the
// instructions of a loop.
bool Supported(benchmark::State& st, bool hasInstructions, const char* missing) {
  if (!hasInstructions) st.SkipWithError(missing);
  return hasInstructions;
}

#if defined(__x86_64__)
// The vector peak loops share one frame: registers 0..13 of a register file
// (R = ymm or zmm) start at 1.5, register 14 holds the multiplier 1 and 15
// the addend 0, so the values never change; the body runs 50 times.
#define PEAK_SETUP(R)                                                                         \
  "vmovapd %[i], %%" #R "0\n\t"                                                                \
  "vmovapd %%" #R "0, %%" #R "1\n\t" "vmovapd %%" #R "0, %%" #R "2\n\t"                        \
  "vmovapd %%" #R "0, %%" #R "3\n\t" "vmovapd %%" #R "0, %%" #R "4\n\t"                        \
  "vmovapd %%" #R "0, %%" #R "5\n\t" "vmovapd %%" #R "0, %%" #R "6\n\t"                        \
  "vmovapd %%" #R "0, %%" #R "7\n\t" "vmovapd %%" #R "0, %%" #R "8\n\t"                        \
  "vmovapd %%" #R "0, %%" #R "9\n\t" "vmovapd %%" #R "0, %%" #R "10\n\t"                       \
  "vmovapd %%" #R "0, %%" #R "11\n\t" "vmovapd %%" #R "0, %%" #R "12\n\t"                      \
  "vmovapd %%" #R "0, %%" #R "13\n\t"                                                          \
  "vmovapd %[k], %%" #R "14\n\t"                                                               \
  "vmovapd %[z], %%" #R "15\n\t"
#define PEAK_MUL(R, n) "vmulpd %%" #R "14, %%" #R #n ", %%" #R #n "\n\t"
#define PEAK_ADD(R, n) "vaddpd %%" #R "15, %%" #R #n ", %%" #R #n "\n\t"
// Twelve independent chains of one operation.
#define PEAK_TWELVE(OP, R)                                                                 \
  OP(R, 0) OP(R, 1) OP(R, 2) OP(R, 3) OP(R, 4) OP(R, 5) OP(R, 6) OP(R, 7) OP(R, 8) OP(R, 9) \
  OP(R, 10) OP(R, 11)
// Two "rows" of the cascade: multiplies and adds mixed 13 : 8 each.
#define PEAK_MIX_TWO_ROWS(R) \
  PEAK_MUL(R, 0) PEAK_MUL(R, 1) PEAK_ADD(R, 9) PEAK_MUL(R, 2) PEAK_MUL(R, 3) PEAK_ADD(R, 10) \
  PEAK_MUL(R, 4) PEAK_ADD(R, 11) PEAK_MUL(R, 5) PEAK_MUL(R, 6) PEAK_ADD(R, 12) PEAK_MUL(R, 7) \
  PEAK_MUL(R, 8) PEAK_ADD(R, 13) PEAK_MUL(R, 0) PEAK_ADD(R, 9) PEAK_MUL(R, 1) PEAK_MUL(R, 2) \
  PEAK_ADD(R, 10) PEAK_MUL(R, 3) PEAK_ADD(R, 11) PEAK_MUL(R, 4) PEAK_MUL(R, 5) PEAK_ADD(R, 12) \
  PEAK_MUL(R, 6) PEAK_MUL(R, 7) PEAK_ADD(R, 13) PEAK_MUL(R, 8) PEAK_ADD(R, 9) PEAK_MUL(R, 0) \
  PEAK_MUL(R, 1) PEAK_ADD(R, 10) PEAK_MUL(R, 2) PEAK_MUL(R, 3) PEAK_ADD(R, 11) PEAK_MUL(R, 4) \
  PEAK_ADD(R, 12) PEAK_MUL(R, 5) PEAK_MUL(R, 6) PEAK_ADD(R, 13) PEAK_MUL(R, 7) PEAK_ADD(R, 9)
#define PEAK_LOOP(R, BODY) \
  asm volatile(PEAK_SETUP(R) ".rept 50\n\t" BODY ".endr\n\t" "vzeroupper" \
               :                                                         \
               : [i] "m"(values.init), [k] "m"(values.one), [z] "m"(values.zero) \
               : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", \
                 "xmm11", "xmm12", "xmm13", "xmm14", "xmm15")

// The start, multiplier and addend of one vector of Lanes doubles.
template <int Lanes>
struct PeakValues {
  alignas(8 * Lanes) double init[Lanes];
  alignas(8 * Lanes) double one[Lanes];
  alignas(8 * Lanes) double zero[Lanes];
};

template <int Lanes>
constexpr PeakValues<Lanes> PeakStart() {
  PeakValues<Lanes> v{};
  for (int i = 0; i < Lanes; ++i) v.init[i] = 1.5, v.one[i] = 1.0, v.zero[i] = 0.0;
  return v;
}

// Twelve independent 256-bit multiply chains (50 x 24 multiplies): enough
// in flight to fill every multiplier; the values stay 1.5.
void PeakMul256(benchmark::State& st) {
  if (!Supported(st, dsp::DetectedVectorLevel() >= dsp::VectorLevel::Avx2, "no AVX2")) return;
  static constexpr PeakValues<4> values = PeakStart<4>();
  for (auto _ : st) PEAK_LOOP(ymm, PEAK_TWELVE(PEAK_MUL, ymm) PEAK_TWELVE(PEAK_MUL, ymm));
  st.counters["lane-ops/s"] = Rate(50.0 * 24 * 4);
}

// The same with adds.
void PeakAdd256(benchmark::State& st) {
  if (!Supported(st, dsp::DetectedVectorLevel() >= dsp::VectorLevel::Avx2, "no AVX2")) return;
  static constexpr PeakValues<4> values = PeakStart<4>();
  for (auto _ : st) PEAK_LOOP(ymm, PEAK_TWELVE(PEAK_ADD, ymm) PEAK_TWELVE(PEAK_ADD, ymm));
  st.counters["lane-ops/s"] = Rate(50.0 * 24 * 4);
}

// Multiplies and adds mixed 13 : 8 as in one row of the cascade: 50 x 2
// "rows" of four lanes each.
void PeakMix256(benchmark::State& st) {
  if (!Supported(st, dsp::DetectedVectorLevel() >= dsp::VectorLevel::Avx2, "no AVX2")) return;
  static constexpr PeakValues<4> values = PeakStart<4>();
  for (auto _ : st) PEAK_LOOP(ymm, PEAK_MIX_TWO_ROWS(ymm));
  st.counters["s/row"] = TimeOfOne(50.0 * 2 * 4);
}

// The same on 512-bit vectors: "rows" of eight lanes each.
void PeakMix512(benchmark::State& st) {
  if (!Supported(st, dsp::DetectedVectorLevel() >= dsp::VectorLevel::Avx512, "no AVX-512")) return;
  static constexpr PeakValues<8> values = PeakStart<8>();
  for (auto _ : st) PEAK_LOOP(zmm, PEAK_MIX_TWO_ROWS(zmm));
  st.counters["s/row"] = TimeOfOne(50.0 * 2 * 8);
}

#define SCALAR_MUL(R, n) "mulsd %[k], %%" #R #n "\n\t"

// Scalar multiplies, twelve independent chains: the plain loop's ceiling.
void PeakMulScalar(benchmark::State& st) {
  static const double init = 1.5, one = 1.0;
  for (auto _ : st) {
    asm volatile(
        "movsd %[i], %%xmm0\n\t"
        "movapd %%xmm0, %%xmm1\n\t"
        "movapd %%xmm0, %%xmm2\n\t"
        "movapd %%xmm0, %%xmm3\n\t"
        "movapd %%xmm0, %%xmm4\n\t"
        "movapd %%xmm0, %%xmm5\n\t"
        "movapd %%xmm0, %%xmm6\n\t"
        "movapd %%xmm0, %%xmm7\n\t"
        "movapd %%xmm0, %%xmm8\n\t"
        "movapd %%xmm0, %%xmm9\n\t"
        "movapd %%xmm0, %%xmm10\n\t"
        "movapd %%xmm0, %%xmm11\n\t"
        ".rept 50\n\t"
        PEAK_TWELVE(SCALAR_MUL, xmm) PEAK_TWELVE(SCALAR_MUL, xmm)
        ".endr"
        :
        : [i] "m"(init), [k] "m"(one)
        : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11");
  }
  st.counters["lane-ops/s"] = Rate(50.0 * 24);
}

#undef PEAK_LOOP
#undef PEAK_MIX_TWO_ROWS
#undef PEAK_TWELVE
#undef PEAK_ADD
#undef PEAK_MUL
#undef PEAK_SETUP
#undef SCALAR_MUL
#endif

// Dependent chains of one register (xmm0, 1.5 throughout: times 1, plus 0),
// 50 x 20 operations per iteration. SSE2 and scalar, so both builds run them;
// a scalar operation has the latency of the vector one on these cores.
#define CHAIN_LOOP(BODY)                                                          \
  asm volatile("movsd %[i], %%xmm0\n\t" "movsd %[k], %%xmm1\n\t" "movsd %[z], %%xmm2\n\t" \
               ".rept 50\n\t" BODY ".endr"                                        \
               :                                                                  \
               : [i] "m"(kChainStart), [k] "m"(kChainOne), [z] "m"(kChainZero)    \
               : "xmm0", "xmm1", "xmm2")
#define CHAIN_FIVE(OP) OP OP OP OP OP
#define CHAIN_TWENTY(OP) CHAIN_FIVE(OP) CHAIN_FIVE(OP) CHAIN_FIVE(OP) CHAIN_FIVE(OP)
#define CHAIN_MUL "mulsd %%xmm1, %%xmm0\n\t"
#define CHAIN_ADD "addsd %%xmm2, %%xmm0\n\t"
#define CHAIN_SUB "subsd %%xmm2, %%xmm0\n\t"
#define CHAIN_FMA "vfmadd231sd %%xmm1, %%xmm2, %%xmm0\n\t"
// One row's loop: add, multiply, subtract, add, multiply, subtract.
#define CHAIN_ROW CHAIN_ADD CHAIN_MUL CHAIN_SUB CHAIN_ADD CHAIN_MUL CHAIN_SUB

const double kChainStart = 1.5, kChainOne = 1.0, kChainZero = 0.0;

void LatencyMul(benchmark::State& st) {
  for (auto _ : st) CHAIN_LOOP(CHAIN_TWENTY(CHAIN_MUL));
  st.counters["s/op"] = TimeOfOne(50.0 * 20);
}

void LatencyAdd(benchmark::State& st) {
  for (auto _ : st) CHAIN_LOOP(CHAIN_TWENTY(CHAIN_ADD));
  st.counters["s/op"] = TimeOfOne(50.0 * 20);
}

// Fused multiply-adds (x = x + 1 * 0) for comparison: the cascade loop
// cannot use them, a fused operation rounds once where the loop rounds twice.
void LatencyFma(benchmark::State& st) {
  if (!Supported(st, __builtin_cpu_supports("fma"), "no FMA")) return;
  for (auto _ : st) CHAIN_LOOP(CHAIN_TWENTY(CHAIN_FMA));
  st.counters["s/op"] = TimeOfOne(50.0 * 20);
}

// 50 x 4 rows of six operations.
void LatencyRow(benchmark::State& st) {
  for (auto _ : st) CHAIN_LOOP(CHAIN_ROW CHAIN_ROW CHAIN_ROW CHAIN_ROW);
  st.counters["s/row"] = TimeOfOne(50.0 * 4);
}

#undef CHAIN_ROW
#undef CHAIN_FMA
#undef CHAIN_SUB
#undef CHAIN_ADD
#undef CHAIN_MUL
#undef CHAIN_TWENTY
#undef CHAIN_FIVE
#undef CHAIN_LOOP

const std::vector<int64_t> kOrders = {1, 2, 5, 10, 20, 40};

void Orders(benchmark::internal::Benchmark* b) {
  for (int64_t n : kOrders) b->Arg(n);
}

}  // namespace

QUOREL_BENCHMARK(Plain)->Apply(Orders);
QUOREL_BENCHMARK(Sse2)->Apply(Orders);
QUOREL_BENCHMARK(Avx2)->Apply(Orders);
QUOREL_BENCHMARK(Fast)->Apply(Orders);
QUOREL_BENCHMARK(Process)->Apply(Orders);
QUOREL_BENCHMARK(Biquads)->Apply(Orders);
QUOREL_BENCHMARK(ClockAdds);
#if defined(__x86_64__)
QUOREL_BENCHMARK(PeakMul256);
QUOREL_BENCHMARK(PeakAdd256);
QUOREL_BENCHMARK(PeakMix256);
QUOREL_BENCHMARK(PeakMix512);
QUOREL_BENCHMARK(PeakMulScalar);
#endif
QUOREL_BENCHMARK(LatencyMul);
QUOREL_BENCHMARK(LatencyAdd);
QUOREL_BENCHMARK(LatencyFma);
QUOREL_BENCHMARK(LatencyRow);

BENCHMARK_MAIN();
