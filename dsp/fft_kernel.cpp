// The kernel's run over its tables: the first stage, the radix-4 stages
// block by block while a block is in cache, then the large stages; and its
// two copies, picked at run time.
#include "dsp/fft_kernel.h"

#include <utility>

#include "dsp/cpu_dispatch.h"
#include "dsp/fft_first_stage.h"
#include "dsp/fft_quarters.h"
#include "dsp/fft_radix4_stages.h"
#include "dsp/fft_split_layout.h"

namespace dsp_internal {

namespace {

using namespace fft;

// Length of the run of outputs taken through the small radix-4 stages
// before the next run starts (2^11 complex values, 32 KiB: small enough to
// stay in the first-level cache).
constexpr int kBlockOrder = 11;

template <bool Inverse, typename V>
DSP_INLINE void Run(const FftKernel& k, const Cplx* src, Cplx* dst, bool scaled, double scale) {
  const size_t n = size_t(1) << k.order;
  const bool inPlace = src == dst;
  if (inPlace) {
    for (size_t i = 0; i < n; ++i) {
      const size_t r = Reversed(k, i);
      if (i < r) std::swap(dst[i], dst[r]);
    }
  }
  switch (k.order) {
    case 0:
      dst[0] = scaled ? Cplx{src[0].re * scale, src[0].im * scale} : src[0];
      return;
    case 1: WholeSmallTransform<Inverse, 2>(src, dst, inPlace, scaled, scale); return;
    case 2: WholeSmallTransform<Inverse, 4>(src, dst, inPlace, scaled, scale); return;
    case 3: WholeSmallTransform<Inverse, 8>(src, dst, inPlace, scaled, scale); return;
    default: break;
  }
  const size_t first = FirstStageSize(k.order);
  if (!inPlace) {
    if (first == 8) {
      FirstStageOutOfPlace<Inverse, 8, V>(k, src, dst, scaled, scale);
    } else {
      FirstStageOutOfPlace<Inverse, 4, V>(k, src, dst, scaled, scale);
    }
  }
  const size_t block = k.order > kBlockOrder ? size_t(1) << kBlockOrder : n;
  const double* w = k.twiddles;
  for (size_t begin = 0; begin < n; begin += block) {
    if (inPlace) {
      if (first == 8) {
        FirstStageInPlace<Inverse, 8, V>(dst, begin, begin + block, scaled, scale);
      } else {
        FirstStageInPlace<Inverse, 4, V>(dst, begin, begin + block, scaled, scale);
      }
    }
    w = k.twiddles;
    for (size_t q = first; 4 * q <= block; q *= 4) {
      Stage<Inverse, V>(dst + begin, block, q, w, n);
      w += 6 * q;
    }
  }
  size_t q = first;
  while (4 * q <= block) q *= 4;
  for (; 4 * q <= n; q *= 4) {
    Stage<Inverse, V>(dst, n, q, w, n);
    w += 6 * q;
  }
}

}  // namespace

// Two copies of the kernel: one on Ones (128-bit vectors, the baseline of
// both x86 builds) and, on x86, one on Quads built for AVX2, picked at run
// time (dsp/cpu_dispatch.h) in the 32-bit build as well. Both perform the
// same operations in the same order (no fused multiply-add), so they give
// the same bits.
namespace {

template <typename V>
DSP_INLINE void RunEither(const FftKernel& kernel, const Cplx* src, Cplx* dst, bool scaled, double scale) {
  if (kernel.inverse) {
    Run<true, V>(kernel, src, dst, scaled, scale);
  } else {
    Run<false, V>(kernel, src, dst, scaled, scale);
  }
}

using RunFn = void (*)(const FftKernel&, const Cplx*, Cplx*, bool, double);

void RunOnes(const FftKernel& kernel, const Cplx* src, Cplx* dst, bool scaled, double scale) {
  RunEither<One>(kernel, src, dst, scaled, scale);
}

#if defined(QUOREL_WIDE_COPIES)
// The transforms of 2^6 and 2^7 points run by quarters (dsp/fft_quarters.h;
// at 2^8 and 2^9 that measured no faster), in functions of their own, so
// that their code and stack frames stay out of the general one's.
template <int Order>
__attribute__((target("avx2"), noinline)) void RunQuadsByQuarters(const FftKernel& kernel, const Cplx* src,
                                                                 Cplx* dst, bool scaled, double scale) {
  if (kernel.inverse) {
    TransformByQuarters<true, Order>(kernel, src, dst, scaled, scale);
  } else {
    TransformByQuarters<false, Order>(kernel, src, dst, scaled, scale);
  }
}

__attribute__((target("avx2"), noinline)) void RunQuadsGeneral(const FftKernel& kernel, const Cplx* src,
                                                              Cplx* dst, bool scaled, double scale) {
  RunEither<Quad>(kernel, src, dst, scaled, scale);
}

void RunQuads(const FftKernel& kernel, const Cplx* src, Cplx* dst, bool scaled, double scale) {
  switch (kernel.order) {
    case 6: RunQuadsByQuarters<6>(kernel, src, dst, scaled, scale); return;
    case 7: RunQuadsByQuarters<7>(kernel, src, dst, scaled, scale); return;
    default: RunQuadsGeneral(kernel, src, dst, scaled, scale); return;
  }
}
constexpr dsp::KernelCopies<RunFn> kCopies{RunOnes, RunOnes, RunQuads, nullptr};
#else
constexpr dsp::KernelCopies<RunFn> kCopies{RunOnes, nullptr, nullptr, nullptr};
#endif

}  // namespace

void KernelRun(const FftKernel& kernel, const Cplx* src, Cplx* dst, bool scaled, double scale) {
  kCopies.Chosen()(kernel, src, dst, scaled, scale);
}

void KernelRunOn(dsp::VectorLevel level, const FftKernel& kernel, const Cplx* src, Cplx* dst, bool scaled,
                 double scale) {
  kCopies.Pick(level)(kernel, src, dst, scaled, scale);
}

dsp::VectorLevel KernelLevel(dsp::VectorLevel level) { return kCopies.LevelOf(level); }

}  // namespace dsp_internal

dsp::VectorLevel dsp::FftCopyLevel() {
  const VectorLevel level = dsp_internal::kCopies.LevelOf(ChosenVectorLevel());
#if defined(__SSE2__)
  if (level < VectorLevel::Sse2) return VectorLevel::Sse2;
#endif
  return level;
}
