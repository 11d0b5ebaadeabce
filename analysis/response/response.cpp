// Response of the section cascade on the grid w_i = pi*i/n and the
// approximate impulse response made from it.
#include "analysis/response/response.h"

#include <bit>
#include <cmath>
#include <cstdlib>

#include "analysis/response/response_kernel.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

template <typename T>
void Release(T*& p) {
  delete[] p;
  p = nullptr;
}

using CascadeFn = void (*)(const Cplx*, Cplx*, int, int, const double*, const double*);

constexpr dsp::KernelCopies<CascadeFn> kCopies{
    CascadeResponseScalar,
#if defined(__SSE2__)
    CascadeResponseSse2,
#else
    nullptr,
#endif
#if defined(QUOREL_RESPONSE_AVX2)
    CascadeResponseAvx2,
#else
    nullptr,
#endif
#if defined(QUOREL_RESPONSE_AVX512)
    CascadeResponseAvx512,
#else
    nullptr,
#endif
};

static_assert(static_cast<int>(ResponseKernelPath::Scalar) == static_cast<int>(dsp::VectorLevel::Plain) &&
              static_cast<int>(ResponseKernelPath::Avx512) == static_cast<int>(dsp::VectorLevel::Avx512));

dsp::VectorLevel LevelOf(ResponseKernelPath path) { return static_cast<dsp::VectorLevel>(path); }

// Grid w_i = (Fs/2/n * i) * (2 pi/Fs): step pi/n, so the last point lies one
// step below Nyquist; unit = e^(j w); zinv = its floored reciprocal e^(-j w).
// A rate too small for that product (0, or so small that Fs/2/n underflows
// and 2 pi/Fs overflows, which would give 0 * inf) gets the grid it stands
// for, pi/n * i.
void FillGrid(ResponseArrays& a, double Fs) {
  const int n = a.n;
  const double step = Fs * 0.5 / n;
  const double scale = kTwoPi / Fs;
  if (std::isnormal(step) && std::isfinite(scale)) {
    for (int i = 0; i < n; ++i) a.grid[i] = step * i;
    VecScale(scale, a.grid, n);
  } else {
    for (int i = 0; i < n; ++i) a.grid[i] = kTwoPi * 0.5 / n * i;
  }
  for (int i = 0; i < n; ++i) {
    a.unit[i].re = std::cos(a.grid[i]);
    a.unit[i].im = std::sin(a.grid[i]);
  }
  CplxRecip(a.unit, a.zinv, n, kUnitFloor);
  a.gridFs = Fs;
  a.gridFilled = true;
}

}  // namespace

void FreeResponseArrays(ResponseArrays& a) {
  Release(a.grid);
  Release(a.unit);
  Release(a.zinv);
  Release(a.numAcc);
  Release(a.denAcc);
  Release(a.response);
  Release(a.packed);
  a.n = 0;
  a.gridFilled = false;
}

void AllocateResponseArrays(ResponseArrays& a, int32_t binCount) {
  FreeResponseArrays(a);
  if (binCount < 1) return;
  const int n = binCount;
  const int m = 2 * n - 2;
  a.grid = new double[n]();
  a.unit = new Cplx[n]();
  a.zinv = new Cplx[n]();
  a.numAcc = new Cplx[n];
  a.denAcc = new Cplx[n];
  a.response = new Cplx[n];
  a.packed = new double[m > 0 ? m : 1]();
  a.n = n;
  CplxSet(0.0, 0.0, a.numAcc, n);
  CplxSet(0.0, 0.0, a.denAcc, n);
  CplxSet(1.0, 0.0, a.response, n);
}

bool ResponseKernelAvailable(ResponseKernelPath path) {
  const dsp::VectorLevel level = LevelOf(path);
  return kCopies.LevelOf(level) == level && level <= dsp::DetectedVectorLevel();
}

ResponseKernelPath ResponseKernelChosen() {
  return static_cast<ResponseKernelPath>(kCopies.LevelOf(dsp::ChosenVectorLevel()));
}

const char* ResponseKernelName(ResponseKernelPath path) {
  switch (path) {
    case ResponseKernelPath::Scalar: return "scalar";
    case ResponseKernelPath::Sse2: return "sse2";
    case ResponseKernelPath::Avx2: return "avx2";
    case ResponseKernelPath::Avx512: return "avx512";
  }
  return "?";
}

void ComputeResponseOn(ResponseKernelPath path, ResponseArrays& a, int32_t N, const double* num,
                       const double* den, double Fs) {
  const int n = a.n;
  if (n < 1) return;
  if (!a.gridFilled || std::bit_cast<uint64_t>(a.gridFs) != std::bit_cast<uint64_t>(Fs))
    FillGrid(a, Fs);

  // Each point runs through all sections in row order; no sections when
  // N/2 + 1 < 1 leaves the response at 1.
  const int sections = N / 2 + 1 > 0 ? N / 2 + 1 : 0;
  if (!ResponseKernelAvailable(path)) path = ResponseKernelPath::Scalar;
  kCopies.Pick(LevelOf(path))(a.zinv, a.response, n, sections, num, den);
}

void ComputeResponse(ResponseArrays& a, int32_t N, const double* num, const double* den,
                     double Fs) {
  ComputeResponseOn(ResponseKernelChosen(), a, N, num, den, Fs);
}

void ComputeImpulseResponse(ResponseArrays& a, double* irBuffer) {
  const int n = a.n;
  const int m = 2 * n - 2;
  // Fewer than two response points give no spectrum to invert.
  if (n < 2 || irBuffer == nullptr) return;
  const int order = std::bit_width(static_cast<unsigned>(m)) - 1;  // floor(log2 m)

  // Sample k of the response becomes bin k of an M-point real spectrum; the
  // imaginary parts of the first and last bins are dropped.
  const Cplx* h = a.response;
  a.packed[0] = h[0].re;
  for (int i = 1; i <= n - 2; ++i) {
    a.packed[2 * i - 1] = h[i].re;
    a.packed[2 * i] = h[i].im;
  }
  a.packed[m - 1] = h[n - 1].re;

  RealFftPlan* plan = nullptr;
  if (FftRealCreate(&plan, order, ScaleInverseByN) != StatusOk || plan == nullptr) return;
  int bytes = 0;
  FftRealScratchSize(plan, &bytes);
  void* scratch = bytes > 0 ? std::malloc(static_cast<size_t>(bytes)) : nullptr;
  FftRealInversePacked(a.packed, irBuffer, plan, scratch);
  FftRealDestroy(plan);
  std::free(scratch);
}
