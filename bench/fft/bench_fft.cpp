// Complex forward and real inverse transforms, N = 2^6 .. 2^16:
//   OneCall   - create, scratch size, allocate, transform, destroy, free (how the system calls them)
//   Transform - the transform alone with a prepared plan and scratch
//   FftwEstimate - FFTW: plan with FFTW_ESTIMATE, execute, destroy
//   FftwMeasured - FFTW: execute of a plan made with FFTW_MEASURE
// The 32-bit Windows build has no FFTW and times only the first two.
#include <benchmark/benchmark.h>
#if QUOREL_BENCH_FFTW
#include <fftw3.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/bench_register.h"
#include "dsp/dsp.h"

namespace {

std::vector<double> RandomDoubles(size_t count) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> v(count);
  for (double& x : v) x = dist(rng);
  return v;
}

// Arrays of doubles on a 64-byte boundary, for both libraries alike, so
// that neither timing depends on where the heap happened to put an array.
struct AlignedDoubles {
  explicit AlignedDoubles(size_t count) : p(static_cast<double*>(Allocate(count * sizeof(double)))) {}
  AlignedDoubles(const std::vector<double>& v) : AlignedDoubles(v.size()) {
    std::copy(v.begin(), v.end(), p);
  }
#ifdef _WIN32
  static void* Allocate(size_t bytes) { return _aligned_malloc(bytes, 64); }
  ~AlignedDoubles() { _aligned_free(p); }
#else
  static void* Allocate(size_t bytes) { return std::aligned_alloc(64, (bytes + 63) / 64 * 64); }
  ~AlignedDoubles() { std::free(p); }
#endif
  AlignedDoubles(const AlignedDoubles&) = delete;
  AlignedDoubles& operator=(const AlignedDoubles&) = delete;
  double* data() const { return p; }
  double* p;
};

#if QUOREL_BENCH_FFTW
// FFTW arrays, allocated with its own aligned allocator.
struct FftwBuffers {
  explicit FftwBuffers(size_t doubles)
      : in(fftw_alloc_real(doubles)), out(fftw_alloc_real(doubles)) {}
  ~FftwBuffers() {
    fftw_free(in);
    fftw_free(out);
  }
  double* in;
  double* out;
};
#endif

// ---- complex forward ----

void ComplexOneCall(benchmark::State& state) {
  const int order = int(state.range(0));
  const size_t n = size_t(1) << order;
  const AlignedDoubles in(RandomDoubles(2 * n)), out(2 * n);
  for (auto _ : state) {
    ComplexFftPlan* plan = nullptr;
    FftComplexCreate(&plan, order, ScaleInverseByN);
    int bytes = 0;
    FftComplexScratchSize(plan, &bytes);
    void* scratch = std::malloc(bytes);
    FftComplexForward(reinterpret_cast<const Cplx*>(in.data()), reinterpret_cast<Cplx*>(out.data()),
                      plan, scratch);
    FftComplexDestroy(plan);
    std::free(scratch);
    benchmark::DoNotOptimize(out.data());
  }
}

void ComplexTransform(benchmark::State& state) {
  const int order = int(state.range(0));
  const size_t n = size_t(1) << order;
  const AlignedDoubles in(RandomDoubles(2 * n)), out(2 * n);
  ComplexFftPlan* plan = nullptr;
  FftComplexCreate(&plan, order, ScaleInverseByN);
  int bytes = 0;
  FftComplexScratchSize(plan, &bytes);
  void* scratch = std::malloc(bytes);
  for (auto _ : state) {
    FftComplexForward(reinterpret_cast<const Cplx*>(in.data()), reinterpret_cast<Cplx*>(out.data()),
                      plan, scratch);
    benchmark::DoNotOptimize(out.data());
  }
  FftComplexDestroy(plan);
  std::free(scratch);
}

#if QUOREL_BENCH_FFTW
void ComplexFftwEstimate(benchmark::State& state) {
  const size_t n = size_t(1) << state.range(0);
  FftwBuffers b(2 * n);
  const std::vector<double> data = RandomDoubles(2 * n);
  std::copy(data.begin(), data.end(), b.in);
  for (auto _ : state) {
    fftw_plan p = fftw_plan_dft_1d(int(n), reinterpret_cast<fftw_complex*>(b.in),
                                   reinterpret_cast<fftw_complex*>(b.out), FFTW_FORWARD, FFTW_ESTIMATE);
    fftw_execute(p);
    fftw_destroy_plan(p);
    benchmark::DoNotOptimize(b.out);
  }
}

void ComplexFftwMeasured(benchmark::State& state) {
  const size_t n = size_t(1) << state.range(0);
  FftwBuffers b(2 * n);
  fftw_plan p = fftw_plan_dft_1d(int(n), reinterpret_cast<fftw_complex*>(b.in),
                                 reinterpret_cast<fftw_complex*>(b.out), FFTW_FORWARD, FFTW_MEASURE);
  const std::vector<double> data = RandomDoubles(2 * n);
  std::copy(data.begin(), data.end(), b.in);  // MEASURE overwrites the arrays while planning
  for (auto _ : state) {
    fftw_execute(p);
    benchmark::DoNotOptimize(b.out);
  }
  fftw_destroy_plan(p);
}
#endif

// ---- real inverse ----
// FFTW's counterpart is the complex-to-real transform of N/2+1 bins; the
// packed half spectrum holds the same information.

void RealOneCall(benchmark::State& state) {
  const int order = int(state.range(0));
  const size_t n = size_t(1) << order;
  const AlignedDoubles in(RandomDoubles(n)), out(n);
  for (auto _ : state) {
    RealFftPlan* plan = nullptr;
    FftRealCreate(&plan, order, ScaleInverseByN);
    int bytes = 0;
    FftRealScratchSize(plan, &bytes);
    void* scratch = std::malloc(bytes);
    FftRealInversePacked(in.data(), out.data(), plan, scratch);
    FftRealDestroy(plan);
    std::free(scratch);
    benchmark::DoNotOptimize(out.data());
  }
}

void RealTransform(benchmark::State& state) {
  const int order = int(state.range(0));
  const size_t n = size_t(1) << order;
  const AlignedDoubles in(RandomDoubles(n)), out(n);
  RealFftPlan* plan = nullptr;
  FftRealCreate(&plan, order, ScaleInverseByN);
  int bytes = 0;
  FftRealScratchSize(plan, &bytes);
  void* scratch = std::malloc(bytes);
  for (auto _ : state) {
    FftRealInversePacked(in.data(), out.data(), plan, scratch);
    benchmark::DoNotOptimize(out.data());
  }
  FftRealDestroy(plan);
  std::free(scratch);
}

#if QUOREL_BENCH_FFTW
// c2r destroys its input, so each run starts from a fresh copy (the copy
// is timed as well; it is small beside the transform).
void RealFftwEstimate(benchmark::State& state) {
  const size_t n = size_t(1) << state.range(0);
  FftwBuffers b(n + 2);
  const std::vector<double> data = RandomDoubles(n + 2);
  for (auto _ : state) {
    std::copy(data.begin(), data.end(), b.in);
    fftw_plan p = fftw_plan_dft_c2r_1d(int(n), reinterpret_cast<fftw_complex*>(b.in), b.out, FFTW_ESTIMATE);
    fftw_execute(p);
    fftw_destroy_plan(p);
    benchmark::DoNotOptimize(b.out);
  }
}

void RealFftwMeasured(benchmark::State& state) {
  const size_t n = size_t(1) << state.range(0);
  FftwBuffers b(n + 2);
  fftw_plan p = fftw_plan_dft_c2r_1d(int(n), reinterpret_cast<fftw_complex*>(b.in), b.out, FFTW_MEASURE);
  const std::vector<double> data = RandomDoubles(n + 2);
  for (auto _ : state) {
    std::copy(data.begin(), data.end(), b.in);
    fftw_execute(p);
    benchmark::DoNotOptimize(b.out);
  }
  fftw_destroy_plan(p);
}
#endif

constexpr int kFirstOrder = 6;
constexpr int kLastOrder = 16;

QUOREL_BENCHMARK(ComplexOneCall)->DenseRange(kFirstOrder, kLastOrder);
QUOREL_BENCHMARK(ComplexTransform)->DenseRange(kFirstOrder, kLastOrder);
#if QUOREL_BENCH_FFTW
QUOREL_BENCHMARK(ComplexFftwEstimate)->DenseRange(kFirstOrder, kLastOrder);
QUOREL_BENCHMARK(ComplexFftwMeasured)->DenseRange(kFirstOrder, kLastOrder);
#endif
QUOREL_BENCHMARK(RealOneCall)->DenseRange(kFirstOrder, kLastOrder);
QUOREL_BENCHMARK(RealTransform)->DenseRange(kFirstOrder, kLastOrder);
#if QUOREL_BENCH_FFTW
QUOREL_BENCHMARK(RealFftwEstimate)->DenseRange(kFirstOrder, kLastOrder);
QUOREL_BENCHMARK(RealFftwMeasured)->DenseRange(kFirstOrder, kLastOrder);
#endif

}  // namespace

BENCHMARK_MAIN();
