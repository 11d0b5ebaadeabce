// ComputeResponse, cost per grid point and section (sections = N/2 + 1):
//   ComputeResponse/points/N   - as a redesign calls it: the sampling rate is
//                                the previous call's, so the grid, e^(jw) and
//                                e^(-jw) are kept and only the sections run
//   NewRate/points/N           - the sampling rate changes on every call, so
//                                the grid, cos, sin and e^(-jw) are rebuilt
//   Copy/points/N/path         - the section loop on one instruction set
//                                (0 scalar, 1 SSE2, 2 AVX2, 3 AVX-512)
//   Primitives/points/N        - the plain evaluation: every primitive a pass
//                                over the arrays, e^(-jw) twice per section
//                                (the code before; checked equal bit for bit)
//   TenMultiplyAdds/points/N   - ten complex multiply-adds per point and
//                                section, nothing else, plain scalar code
//   PeakMulAdd256, PeakMulAdd512 - the core's multiply and add throughput on
//                                independent chains (no fused multiply-add),
//                                in multiplies plus adds a second
// Counter "s/pt-sec": time per grid point and section.
#include <benchmark/benchmark.h>

#include "bench/bench_register.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "analysis/response/response.h"
#include "analysis/response/response_kernel.h"
#include "design/design.h"
#include "dsp/cpu_dispatch.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr double kFs = 48.0;

// An elliptic band of order N: rows of five coefficients, as the effect's
// edited record holds them.
struct Band {
  explicit Band(int order) : order(order) {
    const int rows = sectionCount(order) + 1;
    std::vector<double> an(3 * rows), ad(3 * rows), pn(3 * rows), pd(3 * rows);
    num.assign(5 * rows, 0.0);
    den.assign(5 * rows, 0.0);
    designElliptic(order, 0.0, 12.0, 11.0, kTwoPi * 5.0 / kFs, kTwoPi * 1.0 / kFs, 0.01, 1e-12,
                   SectionCascade{an.data(), ad.data(), pn.data(), pd.data(), num.data(), den.data()});
  }
  int sections() const { return order / 2 + 1; }
  int order;
  std::vector<double> num, den;
};

// The plain evaluation, primitive after primitive over the whole arrays.
void PrimitivesResponse(ResponseArrays& a, int N, const double* num, const double* den, double Fs) {
  const int n = a.n;
  const double step = Fs * 0.5 / n;
  for (int i = 0; i < n; ++i) a.grid[i] = step * i;
  VecScale(kTwoPi / Fs, a.grid, n);
  for (int i = 0; i < n; ++i) a.unit[i] = Cplx{std::cos(a.grid[i]), std::sin(a.grid[i])};
  CplxSet(1.0, 0.0, a.response, n);
  for (int k = 0; k < N / 2 + 1; ++k) {
    CplxRecip(a.unit, a.zinv, n, 1e-13);
    for (int m = 4; m >= 0; --m) {
      CplxMulInPlace(a.zinv, a.numAcc, n);
      CplxAddScalar(num[5 * k + m], 0.0, a.numAcc, n);
    }
    CplxRecip(a.unit, a.zinv, n, 1e-13);
    for (int m = 4; m >= 0; --m) {
      CplxMulInPlace(a.zinv, a.denAcc, n);
      CplxAddScalar(den[5 * k + m], 0.0, a.denAcc, n);
    }
    CplxRecipInPlace(a.denAcc, n, 1e-8);
    CplxMulInPlace(a.numAcc, a.denAcc, n);
    CplxMulInPlace(a.denAcc, a.response, n);
    CplxSet(0.0, 0.0, a.numAcc, n);
    CplxSet(0.0, 0.0, a.denAcc, n);
  }
}

inline Cplx Mul(Cplx src, Cplx dst) {
  const double a = src.re, b = src.im, c = dst.re, d = dst.im;
  return {a * c - b * d, b * c + a * d};
}

void SetPerPointSection(benchmark::State& st, int points, int sections) {
  st.counters["s/pt-sec"] = benchmark::Counter(
      double(points) * sections,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  st.counters["sections"] = sections;
}

// Skips the benchmark when `a` does not hold the plain evaluation's bits.
bool CheckAgainstPrimitives(benchmark::State& st, const ResponseArrays& a, const Band& band) {
  ResponseArrays plain;
  AllocateResponseArrays(plain, a.n);
  PrimitivesResponse(plain, band.order, band.num.data(), band.den.data(), kFs);
  const bool same = std::memcmp(plain.response, a.response, sizeof(Cplx) * a.n) == 0;
  FreeResponseArrays(plain);
  if (!same) st.SkipWithError("response differs from the plain evaluation");
  return same;
}

void Chosen(benchmark::State& st) {
  const int points = int(st.range(0));
  Band band(int(st.range(1)));
  ResponseArrays r;
  AllocateResponseArrays(r, points);
  ComputeResponse(r, band.order, band.num.data(), band.den.data(), kFs);
  if (CheckAgainstPrimitives(st, r, band)) {
    for (auto _ : st) {
      ComputeResponse(r, band.order, band.num.data(), band.den.data(), kFs);
      benchmark::ClobberMemory();
    }
  }
  SetPerPointSection(st, points, band.sections());
  st.SetLabel(ResponseKernelName(ResponseKernelChosen()));
  FreeResponseArrays(r);
}

void NewRate(benchmark::State& st) {
  const int points = int(st.range(0));
  Band band(int(st.range(1)));
  ResponseArrays r;
  AllocateResponseArrays(r, points);
  bool flip = false;
  for (auto _ : st) {
    flip = !flip;
    ComputeResponse(r, band.order, band.num.data(), band.den.data(), flip ? kFs : 44.1);
    benchmark::ClobberMemory();
  }
  SetPerPointSection(st, points, band.sections());
  FreeResponseArrays(r);
}

void Copy(benchmark::State& st) {
  const int points = int(st.range(0));
  Band band(int(st.range(1)));
  const auto path = static_cast<ResponseKernelPath>(st.range(2));
  if (!ResponseKernelAvailable(path)) {
    st.SkipWithError("instruction set not available");
    return;
  }
  ResponseArrays r;
  AllocateResponseArrays(r, points);
  ComputeResponseOn(path, r, band.order, band.num.data(), band.den.data(), kFs);
  if (CheckAgainstPrimitives(st, r, band)) {
    for (auto _ : st) {
      ComputeResponseOn(path, r, band.order, band.num.data(), band.den.data(), kFs);
      benchmark::ClobberMemory();
    }
  }
  SetPerPointSection(st, points, band.sections());
  st.SetLabel(ResponseKernelName(path));
  FreeResponseArrays(r);
}

void Primitives(benchmark::State& st) {
  const int points = int(st.range(0));
  Band band(int(st.range(1)));
  ResponseArrays r;
  AllocateResponseArrays(r, points);
  for (auto _ : st) {
    PrimitivesResponse(r, band.order, band.num.data(), band.den.data(), kFs);
    benchmark::ClobberMemory();
  }
  SetPerPointSection(st, points, band.sections());
  FreeResponseArrays(r);
}

void TenMultiplyAdds(benchmark::State& st) {
  const int points = int(st.range(0));
  Band band(int(st.range(1)));
  const int sections = band.sections();
  std::vector<Cplx> z(points), out(points);
  for (int i = 0; i < points; ++i) z[i] = {std::cos(0.001 * i), -std::sin(0.001 * i)};
  for (auto _ : st) {
    for (int i = 0; i < points; ++i) {
      Cplx h{1.0, 0.0};
      for (int k = 0; k < sections; ++k) {
        const double* b = &band.num[5 * k];
        const double* d = &band.den[5 * k];
        Cplx B{0.0, 0.0}, A{0.0, 0.0};
        for (int m = 4; m >= 0; --m) {
          B = Mul(z[i], B);
          B.re += b[m];
        }
        for (int m = 4; m >= 0; --m) {
          A = Mul(z[i], A);
          A.re += d[m];
        }
        h.re += B.re + A.re;  // keeps both passes alive, nothing more
        h.im += B.im + A.im;
      }
      out[i] = h;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetPerPointSection(st, points, sections);
}

#if defined(__x86_64__)
// Independent chains of multiplies (x = x*c) and of adds (y = y + d), never
// fused, enough of each in flight to cover the latency of both pipes.
template <int kChains, typename Vec, Vec (*Mulv)(Vec, Vec), Vec (*Addv)(Vec, Vec),
          Vec (*Set1)(double)>
inline void PeakChains(benchmark::State& st, int lanes) {
  constexpr int kSteps = 1000;
  Vec x[kChains], y[kChains];
#pragma GCC unroll 16
  for (int c = 0; c < kChains; ++c) x[c] = y[c] = Set1(1.0 + c * 1e-3);
  const Vec m = Set1(0.999999), a = Set1(1e-6);
  for (auto _ : st) {
    for (int s = 0; s < kSteps; ++s)
#pragma GCC unroll 16
      for (int c = 0; c < kChains; ++c) {
        x[c] = Mulv(x[c], m);
        y[c] = Addv(y[c], a);
      }
#pragma GCC unroll 16
    for (int c = 0; c < kChains; ++c) {
      benchmark::DoNotOptimize(x[c]);
      benchmark::DoNotOptimize(y[c]);
    }
  }
  st.counters["mul+add/s"] = benchmark::Counter(2.0 * kChains * kSteps * lanes,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

#pragma GCC push_options
#pragma GCC target("avx2")
__m256d Mul256(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
__m256d Add256(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
__m256d Set256(double x) { return _mm256_set1_pd(x); }
__attribute__((flatten)) void PeakMulAdd256(benchmark::State& st) {
  if (dsp::DetectedVectorLevel() < dsp::VectorLevel::Avx2) return st.SkipWithError("no AVX2");
  PeakChains<7, __m256d, Mul256, Add256, Set256>(st, 4);
}
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f")
__m512d Mul512(__m512d a, __m512d b) { return _mm512_mul_pd(a, b); }
__m512d Add512(__m512d a, __m512d b) { return _mm512_add_pd(a, b); }
__m512d Set512(double x) { return _mm512_set1_pd(x); }
__attribute__((flatten)) void PeakMulAdd512(benchmark::State& st) {
  if (dsp::DetectedVectorLevel() < dsp::VectorLevel::Avx512) return st.SkipWithError("no AVX-512");
  PeakChains<12, __m512d, Mul512, Add512, Set512>(st, 8);
}
#pragma GCC pop_options
#endif

void Grid(benchmark::internal::Benchmark* b) {
  for (int points : {257, 2049})
    for (int order : {2, 10, 40}) b->Args({points, order});
  b->ArgNames({"points", "N"})->Unit(benchmark::kMicrosecond);
}

void Copies(benchmark::internal::Benchmark* b) {
  for (int path = 0; path <= 3; ++path)
    for (int points : {257, 2049})
      for (int order : {2, 10, 40}) b->Args({points, order, path});
  b->ArgNames({"points", "N", "path"})->Unit(benchmark::kMicrosecond);
}

}  // namespace

QUOREL_BENCHMARK(Chosen)->Name("ComputeResponse")->Apply(Grid);
QUOREL_BENCHMARK(NewRate)->Apply(Grid);
QUOREL_BENCHMARK(Copy)->Apply(Copies);
QUOREL_BENCHMARK(Primitives)->Apply(Grid);
QUOREL_BENCHMARK(TenMultiplyAdds)->Apply(Grid);
#if defined(__x86_64__)
QUOREL_BENCHMARK(PeakMulAdd256);
QUOREL_BENCHMARK(PeakMulAdd512);
#endif

BENCHMARK_MAIN();
