// The inverse real FFT from the packed half spectrum, and its plan. A length-N
// real signal comes out of one complex transform of length N/2: the spectrum
// is folded into the half-length spectrum of z[n] = x[2n] + i*x[2n+1], whose
// inverse transform, read as interleaved doubles, is x itself.
#include <cstddef>
#include <cstdint>
#include <new>

#include "dsp/cpu_dispatch.h"
#include "dsp/fft_plan.h"
#include "dsp/fft_shared_tables.h"
#include "dsp/fft_storage.h"
#include "dsp/fft_vectors.h"
#include "dsp/unit_roots.h"

using namespace dsp_internal;

namespace {

// Folds the packed half spectrum of N = 2M real samples into the M-point
// spectrum Z[k] = (X[k] + conj X[M-k]) + i*exp(+2*pi*i*k/N)*(X[k] - conj X[M-k]);
// roots holds the conjugates exp(-2*pi*i*k/N), k < N/4. Bins stay interleaved
// (re, im) as the packed layout and the kernel's input have them: a vector
// of two doubles holds one bin, one of four doubles two adjacent bins, whose
// partners M-k, M-k-1 are the two halves of one load swapped. Sign changes
// are exact, so every bin gets the same operations in the same order with
// either width and both give the same bits.
using fft::One;
using fft::Quad;
using OneBits = fft::OneIndex;
using QuadBits = fft::QuadIndex;

constexpr long long kSign = static_cast<long long>(0x8000000000000000ull);

template <typename V>
struct FoldVector;
template <>
struct FoldVector<One> {
  using Bits = OneBits;
  static constexpr size_t kBins = 1;
  static constexpr Bits kImSign = {0, kSign};
  static constexpr Bits kReSign = {kSign, 0};
  static DSP_INLINE One Re(One v) { return __builtin_shuffle(v, Bits{0, 0}); }
  static DSP_INLINE One Im(One v) { return __builtin_shuffle(v, Bits{1, 1}); }
  static DSP_INLINE One Swap(One v) { return __builtin_shuffle(v, Bits{1, 0}); }
  static DSP_INLINE One Bins(One v) { return v; }
};
template <>
struct FoldVector<Quad> {
  using Bits = QuadBits;
  static constexpr size_t kBins = 2;
  static constexpr Bits kImSign = {0, kSign, 0, kSign};
  static constexpr Bits kReSign = {kSign, 0, kSign, 0};
  static DSP_INLINE Quad Re(Quad v) { return __builtin_shuffle(v, Bits{0, 0, 2, 2}); }
  static DSP_INLINE Quad Im(Quad v) { return __builtin_shuffle(v, Bits{1, 1, 3, 3}); }
  static DSP_INLINE Quad Swap(Quad v) { return __builtin_shuffle(v, Bits{1, 0, 3, 2}); }
  // The two bins in the other order.
  static DSP_INLINE Quad Bins(Quad v) { return __builtin_shuffle(v, Bits{2, 3, 0, 1}); }
};

template <typename V, typename Bits>
DSP_INLINE V Negate(V v, Bits sign) {
  return reinterpret_cast<V>(reinterpret_cast<Bits>(v) ^ sign);
}

// Bins k .. k+kBins-1 and their partners M-k-kBins+1 .. M-k:
// with s = X[k] + conj X[M-k], e = X[k] - conj X[M-k] and d = e * conj w,
// Z[k] = (sr - di, si + dr) and Z[M-k] = (sr + di, dr - si).
template <typename V>
DSP_INLINE void FoldBins(const double* __restrict src, Cplx* __restrict z, size_t m, size_t k,
                         const Cplx* __restrict roots) {
  using F = FoldVector<V>;
  const size_t low = m - k - (F::kBins - 1);  // lowest partner bin
  const V a = fft::Load<V>(src + 2 * k - 1);
  const V b = Negate(F::Bins(fft::Load<V>(src + 2 * low - 1)), F::kImSign);
  const V w = fft::Load<V>(&roots[k].re);
  const V s = a + b, e = a - b;
  const V d = F::Re(w) * e + Negate(F::Im(w) * F::Swap(e), F::kImSign);  // (wr*er + wi*ei, wr*ei - wi*er)
  const V ds = F::Swap(d);
  fft::Store(z + k, s + Negate(ds, F::kReSign));
  fft::Store(z + low, F::Bins(ds + Negate(s, F::kImSign)));
}

template <bool Wide>
DSP_INLINE void Fold(const double* __restrict src, Cplx* __restrict z, size_t n, const Cplx* __restrict roots) {
  const size_t m = n / 2;
  const double r0 = src[0];
  const double rHalf = src[n - 1];
  z[0] = {r0 + rHalf, r0 - rHalf};
  size_t k = 1;
  if constexpr (Wide) {
    for (; k + 4 <= n / 4; k += 4) {
      FoldBins<Quad>(src, z, m, k, roots);
      FoldBins<Quad>(src, z, m, k + 2, roots);
    }
    for (; k + 2 <= n / 4; k += 2) FoldBins<Quad>(src, z, m, k, roots);
  }
  for (; k < n / 4; ++k) FoldBins<One>(src, z, m, k, roots);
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
  // Orders 0 and 1 are written out directly; from order 2 on the plan uses
  // a half-length kernel and the N/4 roots of the fold, shared up to
  // kMaxSharedOrder and in the plan's own block above.
  const bool usesKernel = order >= 2;
  const bool ownTables = order > kMaxSharedOrder;
  const uint64_t n = uint64_t(1) << order;
  const uint64_t planBytes = RoundUp64(sizeof(RealFftPlan));
  const uint64_t tableBytes = ownTables ? RealTableBytes(order) : 0;
  const uint64_t rootBytes = ownTables ? RoundUp64(UnitRoots::StorageBytes(order)) : 0;
  const uint64_t total = kAlignment + planBytes + tableBytes + rootBytes;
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
    RealTables own{};
    const RealTables* tables = &own;
    if (ownTables) {
      BuildRealTables(own, order, base + planBytes, base + planBytes + tableBytes);
    } else {
      tables = &SharedRealTables(order);
    }
    p->kernel = tables->kernel;
    p->unpackRoots = tables->foldRoots;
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
