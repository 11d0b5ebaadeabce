// The inverse real FFT from the packed half spectrum, and its plan. A length-N
// real signal comes out of one complex transform of length N/2: the spectrum
// is folded into the half-length spectrum of z[n] = x[2n] + i*x[2n+1], whose
// inverse transform, read as interleaved doubles, is x itself.
#include <cstddef>
#include <cstdint>
#include <new>

#include "dsp/cpu_dispatch.h"
#include "dsp/fft_plan.h"
#include "dsp/fft_storage.h"
#include "dsp/unit_roots.h"

using namespace dsp_internal;

namespace {

// Folds the packed half spectrum of N = 2M real samples into the M-point
// spectrum Z[k] = (X[k] + conj X[M-k]) + i*exp(+2*pi*i*k/N)*(X[k] - conj X[M-k]);
// roots holds the conjugates exp(-2*pi*i*k/N), k < N/4. Bins k .. k+Step-1
// go together (one at a time, or four at a time on AVX2 vectors, their
// partners M-k .. M-k-3 in reversed lanes): every bin gets the same
// operations in the same order either way, so both give the same bits.
typedef double Quad __attribute__((vector_size(32)));
typedef long long QuadIndex __attribute__((vector_size(32)));

#define DSP_FOLD_INLINE inline __attribute__((always_inline))

DSP_FOLD_INLINE void FoldBin(const double* __restrict src, Cplx* __restrict z, size_t m, size_t k,
                             const Cplx* __restrict roots) {
  const size_t kk = m - k;
  const double ar = src[2 * k - 1], ai = src[2 * k];
  const double br = src[2 * kk - 1], bi = -src[2 * kk];
  const double sr = ar + br, si = ai + bi;
  const double er = ar - br, ei = ai - bi;
  const Cplx w = roots[k];
  const double dr = w.re * er + w.im * ei;
  const double di = w.re * ei - w.im * er;
  z[k] = {sr - di, si + dr};
  z[kk] = {sr + di, dr - si};
}

DSP_FOLD_INLINE Quad LoadQuad(const double* p) {
  Quad v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
DSP_FOLD_INLINE void StoreQuad(double* p, Quad v) { __builtin_memcpy(p, &v, sizeof v); }

// Four interleaved complex values at p, split into real and imaginary parts.
DSP_FOLD_INLINE void Deinterleave(const double* p, Quad& re, Quad& im) {
  const Quad a = LoadQuad(p), b = LoadQuad(p + 4);           // r0 i0 r1 i1 | r2 i2 r3 i3
  const Quad lo = __builtin_shuffle(a, b, QuadIndex{0, 4, 2, 6});  // r0 r2 r1 r3
  const Quad hi = __builtin_shuffle(a, b, QuadIndex{1, 5, 3, 7});  // i0 i2 i1 i3
  re = __builtin_shuffle(lo, QuadIndex{0, 2, 1, 3});
  im = __builtin_shuffle(hi, QuadIndex{0, 2, 1, 3});
}
DSP_FOLD_INLINE void Interleave(double* p, Quad re, Quad im) {
  StoreQuad(p, __builtin_shuffle(re, im, QuadIndex{0, 4, 1, 5}));
  StoreQuad(p + 4, __builtin_shuffle(re, im, QuadIndex{2, 6, 3, 7}));
}
DSP_FOLD_INLINE Quad Reverse(Quad v) { return __builtin_shuffle(v, QuadIndex{3, 2, 1, 0}); }

template <bool Wide>
DSP_FOLD_INLINE void Fold(const double* __restrict src, Cplx* __restrict z, size_t n, const Cplx* __restrict roots) {
  const size_t m = n / 2;
  const double r0 = src[0];
  const double rHalf = src[n - 1];
  z[0] = {r0 + rHalf, r0 - rHalf};
  size_t k = 1;
  if constexpr (Wide) {
    for (; k + 4 <= n / 4; k += 4) {
      Quad ar, ai, br, bi, wr, wi;
      Deinterleave(src + 2 * k - 1, ar, ai);
      Deinterleave(src + 2 * (m - k - 3) - 1, br, bi);  // bins m-k-3 .. m-k
      br = Reverse(br);
      bi = -Reverse(bi);
      Deinterleave(&roots[k].re, wr, wi);
      const Quad sr = ar + br, si = ai + bi;
      const Quad er = ar - br, ei = ai - bi;
      const Quad dr = wr * er + wi * ei;
      const Quad di = wr * ei - wi * er;
      Interleave(&z[k].re, sr - di, si + dr);
      Interleave(&z[m - k - 3].re, Reverse(sr + di), Reverse(dr - si));
    }
  }
  for (; k < n / 4; ++k) FoldBin(src, z, m, k, roots);
  // Bin N/4 pairs with itself: 2 * conj X[N/4].
  const size_t q = n / 4;
  z[q] = {2.0 * src[2 * q - 1], -2.0 * src[2 * q]};
}

using FoldFn = void (*)(const double*, Cplx*, size_t, const Cplx*);

void FoldOneByOne(const double* src, Cplx* z, size_t n, const Cplx* roots) { Fold<false>(src, z, n, roots); }

#if defined(QUOREL_WIDE_COPIES)
__attribute__((target("avx2"))) void FoldFourByFour(const double* src, Cplx* z, size_t n, const Cplx* roots) {
  Fold<true>(src, z, n, roots);
}
constexpr dsp::KernelCopies<FoldFn> kFoldCopies{FoldOneByOne, nullptr, FoldFourByFour, nullptr};
#else
constexpr dsp::KernelCopies<FoldFn> kFoldCopies{FoldOneByOne, nullptr, nullptr, nullptr};
#endif

}  // namespace

DspStatus FftRealCreate(RealFftPlan** plan, int order, int scaling) {
  if (DspStatus s = CheckCreateArguments(plan, order, scaling, kMaxRealOrder); s != StatusOk) {
    return s;
  }
  // Orders 0 and 1 are written out directly; from order 2 on the plan keeps
  // a half-length kernel and the N/4 roots of the fold.
  const bool usesKernel = order >= 2;
  const int kernelOrder = usesKernel ? order - 1 : 0;
  const uint64_t n = uint64_t(1) << order;
  const uint64_t planBytes = RoundUp64(sizeof(RealFftPlan));
  const uint64_t kernelBytes = usesKernel ? KernelTableBytes(kernelOrder) : 0;
  const uint64_t foldBytes = usesKernel ? RoundUp64((n / 4) * sizeof(Cplx)) : 0;
  const uint64_t rootBytes = usesKernel ? RoundUp64(UnitRoots::StorageBytes(order)) : 0;
  const uint64_t total = kAlignment + planBytes + kernelBytes + foldBytes + rootBytes;
  if (total > SIZE_MAX) return StatusNoMemory;
  void* block = AllocateBlock(static_cast<size_t>(total));
  if (block == nullptr) return StatusNoMemory;

  unsigned char* base = AlignUp(block);
  RealFftPlan* p = new (base) RealFftPlan{};
  p->tag = kRealPlanTag;
  p->order = order;
  p->ownsStorage = true;
  p->storage = block;
  SetScaling(*p, order, scaling);
  p->scratchBytes = 0;
  p->unpackRoots = nullptr;
  if (usesKernel) {
    unsigned char* kernelStorage = base + planBytes;
    Cplx* fold = reinterpret_cast<Cplx*>(kernelStorage + kernelBytes);
    const UnitRoots roots(order, kernelStorage + kernelBytes + foldBytes);
    roots.FillQuarterCircle(fold);
    // The half-length kernel's quarter circle is every other fold root.
    BuildKernel(p->kernel, kernelOrder, true, kernelStorage, nullptr, fold, 2);
    p->unpackRoots = fold;
    // The folded half-length spectrum, plus room to align its start.
    p->scratchBytes = static_cast<int32_t>((n / 2) * sizeof(Cplx) + kAlignment);
  }
  *plan = p;
  return StatusOk;
}

DspStatus FftRealScratchSize(const RealFftPlan* plan, int* bytes) {
  if (bytes == nullptr || plan == nullptr) return StatusNullPointer;
  if (ReadPlanTag(plan) != kRealPlanTag) return StatusWrongPlan;
  *bytes = plan->scratchBytes;
  return StatusOk;
}

DspStatus FftRealInversePacked(const double* src, double* dst, const RealFftPlan* plan, void* scratch) {
  return dsp_internal::FftRealInversePackedOn(dsp::ChosenVectorLevel(), src, dst, plan, scratch);
}

DspStatus dsp_internal::FftRealInversePackedOn(dsp::VectorLevel level, const double* src, double* dst,
                                               const RealFftPlan* plan, void* scratch) {
  if (plan == nullptr) return StatusNullPointer;
  if (ReadPlanTag(plan) != kRealPlanTag) return StatusWrongPlan;
  if (src == nullptr || dst == nullptr) return StatusNullPointer;
  const TransformScratch work(scratch, plan->scratchBytes);
  if (work.failed()) return StatusNoMemory;

  const bool scaled = plan->inverseScaled;
  const double s = plan->scale;
  if (plan->order == 0) {
    dst[0] = scaled ? src[0] * s : src[0];
    return StatusOk;
  }
  if (plan->order == 1) {
    const double sum = src[0] + src[1];
    const double difference = src[0] - src[1];
    dst[0] = scaled ? sum * s : sum;
    dst[1] = scaled ? difference * s : difference;
    return StatusOk;
  }
  const size_t n = size_t(1) << plan->order;
  Cplx* folded = reinterpret_cast<Cplx*>(work.data());
  kFoldCopies.Pick(level)(src, folded, n, plan->unpackRoots);
  KernelRunOn(level, plan->kernel, folded, reinterpret_cast<Cplx*>(dst), scaled, s);
  return StatusOk;
}

DspStatus FftRealDestroy(RealFftPlan* plan) {
  if (plan == nullptr) return StatusNullPointer;
  if (ReadPlanTag(plan) != kRealPlanTag) return StatusWrongPlan;
  plan->tag = kDestroyedPlanTag;
  if (plan->ownsStorage) FreeBlock(plan->storage);
  return StatusOk;
}
