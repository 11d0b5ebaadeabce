// Layout of the two plan kinds. Each plan lives at the start of one heap
// block, which also holds its tables above the shared orders (below them
// the kernel points into the shared tables, dsp/fft_shared_tables.h); both
// kinds begin with the tag so that a transform can tell which kind it was
// handed.
#pragma once

#include <cstdint>

#include "dsp/dsp.h"
#include "dsp/fft_kernel.h"

struct ComplexFftPlan {
  int32_t tag;  // first member of both plan kinds
  int32_t order;
  bool forwardScaled;
  bool inverseScaled;
  bool ownsStorage;
  double scale;          // 1/N or 1/sqrt(N), as the scaling flag chose
  int32_t scratchBytes;  // what the transform wants, 0 when none
  void* storage;         // the block holding this plan (and its own tables)
  dsp_internal::FftKernel kernel;
};

struct RealFftPlan {
  int32_t tag;  // first member of both plan kinds
  int32_t order;
  bool forwardScaled;
  bool inverseScaled;
  bool ownsStorage;
  double scale;
  int32_t scratchBytes;
  void* storage;
  dsp_internal::FftKernel kernel;  // half-length complex transform
  const Cplx* unpackRoots;         // exp(-2*pi*i*k/N) for k = 0 .. N/4-1
};

namespace dsp_internal {

constexpr int kMaxRequestedOrder = 30;
constexpr int kMaxComplexOrder = 26;
constexpr int kMaxRealOrder = 27;

// The create checks both plan kinds share, in their order; StatusOk to go on.
DspStatus CheckCreateArguments(const void* planOut, int order, int scaling, int kindLimit);

// FftRealInversePacked with the copies of its fold and kernel for `level`
// (for tests and benchmarks; the transform itself runs the chosen level).
DspStatus FftRealInversePackedOn(dsp::VectorLevel level, const double* src, double* dst, const RealFftPlan* plan,
                                 void* scratch);

// Fills the scaling fields of a plan for transform length 2^order.
template <typename Plan>
void SetScaling(Plan& plan, int order, int scaling);

}  // namespace dsp_internal
