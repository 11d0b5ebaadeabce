// The kernel's tables, built once per plan: the bit-reversal halves and the
// twiddle factors of every radix-4 stage in the split layout.
#include "dsp/fft_kernel.h"

#include <cstddef>
#include <cstdint>

#include "dsp/fft_storage.h"

namespace dsp_internal {

namespace {

uint64_t TwiddleCount(int order) {
  // Three roots per k in each radix-4 stage, q = first stage size .. N/4.
  uint64_t count = 0;
  if (order < 2) return 0;
  const uint64_t quarterMax = uint64_t(1) << (order - 2);
  for (uint64_t q = FirstStageSize(order); q <= quarterMax; q *= 4) count += 3 * q;
  return count;
}

uint32_t ReverseBits(uint32_t value, int bits) {
  uint32_t r = 0;
  for (int i = 0; i < bits; ++i) {
    r = (r << 1) | (value & 1u);
    value >>= 1;
  }
  return r;
}

// Rewrites a run of plain complex values (a multiple of 4) in the split layout.
void ToSplitLayout(Cplx* p, uint64_t count) {
  for (uint64_t j = 0; j < count; j += 4) {
    const Cplx c[4] = {p[j], p[j + 1], p[j + 2], p[j + 3]};
    double* d = &p[j].re;
    for (int m = 0; m < 4; ++m) {
      d[m] = c[m].re;
      d[4 + m] = c[m].im;
    }
  }
}

}  // namespace

uint64_t KernelTableBytes(int order) {
  const int lowBits = order / 2;
  const uint64_t revBytes = RoundUp64((uint64_t(1) << lowBits) * sizeof(uint32_t)) +
                            RoundUp64((uint64_t(1) << (order - lowBits)) * sizeof(uint32_t));
  return revBytes + RoundUp64(TwiddleCount(order) * sizeof(Cplx));
}

void BuildKernel(FftKernel& kernel, int order, bool inverse, unsigned char* storage, const UnitRoots* roots,
                 const Cplx* quarter, size_t stride) {
  const int lowBits = order / 2;
  const int highBits = order - lowBits;
  const size_t lowCount = size_t(1) << lowBits;
  const size_t highCount = size_t(1) << highBits;
  uint32_t* revLow = reinterpret_cast<uint32_t*>(storage);
  storage += RoundUp64(lowCount * sizeof(uint32_t));
  uint32_t* revHigh = reinterpret_cast<uint32_t*>(storage);
  storage += RoundUp64(highCount * sizeof(uint32_t));
  Cplx* twiddles = reinterpret_cast<Cplx*>(storage);  // plain while built, then split

  for (size_t i = 0; i < lowCount; ++i) revLow[i] = ReverseBits(uint32_t(i), lowBits) << highBits;
  for (size_t i = 0; i < highCount; ++i) revHigh[i] = ReverseBits(uint32_t(i), highBits);

  const uint64_t total = TwiddleCount(order);
  if (total > 0) {
    // The largest stage (q = N/4): w^k is the quarter circle; w^2k and w^3k
    // reach further round and come from it by exact quarter turns.
    const uint64_t qMax = uint64_t(1) << (order - 2);
    Cplx* w1 = twiddles + (total - 3 * qMax);
    Cplx* w2 = w1 + qMax;
    Cplx* w3 = w2 + qMax;
    if (quarter == nullptr) {
      roots->FillQuarterCircle(w1);
    } else {
      for (uint64_t k = 0; k < qMax; ++k) w1[k] = quarter[k * stride];
    }
    if (inverse) {
      for (uint64_t k = 0; k < qMax; ++k) w1[k].im = -w1[k].im;
    }
    // w^qMax is -i forward and +i inverse; w^2qMax is -1.
    auto turned = [inverse](Cplx c) { return inverse ? Cplx{-c.im, c.re} : Cplx{c.im, -c.re}; };
    for (uint64_t k = 0; k < qMax / 2; ++k) w2[k] = w1[2 * k];
    for (uint64_t k = qMax / 2; k < qMax; ++k) w2[k] = turned(w1[2 * k - qMax]);
    uint64_t k = 0;
    for (; 3 * k < qMax; ++k) w3[k] = w1[3 * k];
    for (; 3 * k < 2 * qMax; ++k) w3[k] = turned(w1[3 * k - qMax]);
    for (; k < qMax; ++k) w3[k] = {-w1[3 * k - 2 * qMax].re, -w1[3 * k - 2 * qMax].im};
    // Every smaller stage's roots are a subsample of the largest stage's.
    Cplx* stage = twiddles;
    for (uint64_t q = FirstStageSize(order); q < qMax; q *= 4) {
      const uint64_t step = qMax / q;
      for (int m = 0; m < 3; ++m) {
        const Cplx* from = w1 + m * qMax;
        Cplx* to = stage + m * q;
        for (uint64_t j = 0; j < q; ++j) to[j] = from[j * step];
      }
      stage += 3 * q;
    }
    ToSplitLayout(twiddles, total);
  }

  kernel.order = order;
  kernel.lowBits = lowBits;
  kernel.inverse = inverse;
  kernel.revLow = revLow;
  kernel.revHigh = revHigh;
  kernel.twiddles = &twiddles->re;
}

}  // namespace dsp_internal
