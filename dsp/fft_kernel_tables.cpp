// The kernel's tables, built once per plan: the bit-reversal halves and the
// twiddle factors of every radix-4 stage in the split layout.
#include "dsp/fft_kernel.h"

#include <cstddef>
#include <cstdint>

#include "dsp/fft_storage.h"

namespace dsp_internal {

namespace {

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

// Root c of the quarter circle turned by Turn quarter turns: w^qMax is -i
// forward and +i inverse, w^2qMax is -1. Exact.
template <int Turn, bool Inverse>
inline void Turned(Cplx c, double& re, double& im) {
  if constexpr (Turn == 0) {
    re = c.re;
    im = c.im;
  } else if constexpr (Turn == 1) {
    re = Inverse ? -c.im : c.im;
    im = Inverse ? c.re : -c.re;
  } else {
    re = -c.re;
    im = -c.im;
  }
}

// Roots w1[j*step - offset] turned by Turn quarter turns, for j = first ..
// last-1, into the split-layout table t; whole blocks of four j at a time.
template <int Turn, bool Inverse>
void PutRoots(double* t, const Cplx* w1, uint64_t first, uint64_t last, uint64_t step, uint64_t offset) {
  auto one = [&](uint64_t j) {
    double* d = t + 2 * (j & ~uint64_t(3)) + (j & 3);
    Turned<Turn, Inverse>(w1[j * step - offset], d[0], d[4]);
  };
  uint64_t j = first;
  for (; j < last && (j & 3) != 0; ++j) one(j);
  for (; j + 4 <= last; j += 4) {
    double block[8];
    for (int i = 0; i < 4; ++i) Turned<Turn, Inverse>(w1[(j + i) * step - offset], block[i], block[4 + i]);
    __builtin_memcpy(t + 2 * j, block, sizeof block);
  }
  for (; j < last; ++j) one(j);
}

// w^(m*j*step), j < q, for the m-th table (m = 1 .. 3) of a stage, into t.
void PutStageTable(double* t, const Cplx* w1, uint64_t q, uint64_t m, uint64_t step, uint64_t qMax,
                   bool inverse) {
  const uint64_t mStep = m * step;
  // Ends of the runs of j whose exponent m*j*step lies in each quarter.
  const uint64_t end0 = (qMax + mStep - 1) / mStep < q ? (qMax + mStep - 1) / mStep : q;
  const uint64_t end1 = (2 * qMax + mStep - 1) / mStep < q ? (2 * qMax + mStep - 1) / mStep : q;
  if (inverse) {
    PutRoots<0, true>(t, w1, 0, end0, mStep, 0);
    PutRoots<1, true>(t, w1, end0, end1, mStep, qMax);
    PutRoots<2, true>(t, w1, end1, q, mStep, 2 * qMax);
  } else {
    PutRoots<0, false>(t, w1, 0, end0, mStep, 0);
    PutRoots<1, false>(t, w1, end0, end1, mStep, qMax);
    PutRoots<2, false>(t, w1, end1, q, mStep, 2 * qMax);
  }
}

}  // namespace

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
  Cplx* twiddles = reinterpret_cast<Cplx*>(storage);  // split layout; the largest w^k plain while built

  for (size_t i = 0; i < lowCount; ++i) revLow[i] = ReverseBits(uint32_t(i), lowBits) << highBits;
  for (size_t i = 0; i < highCount; ++i) revHigh[i] = ReverseBits(uint32_t(i), highBits);

  const uint64_t total = TwiddleCount(order);
  if (total > 0) {
    // The largest stage (q = N/4): w^k is the quarter circle, kept plain in
    // its own place until the end; every other table (its w^2k and w^3k,
    // and the smaller stages, which subsample it) is written from it
    // straight in the split layout.
    const uint64_t qMax = uint64_t(1) << (order - 2);
    Cplx* w1 = twiddles + (total - 3 * qMax);
    if (quarter == nullptr) {
      roots->FillQuarterCircle(w1);
    } else {
      for (uint64_t k = 0; k < qMax; ++k) w1[k] = quarter[k * stride];
    }
    if (inverse) {
      for (uint64_t k = 0; k < qMax; ++k) w1[k].im = -w1[k].im;
    }
    double* stage = &twiddles->re;
    for (uint64_t q = FirstStageSize(order); q <= qMax; q *= 4) {
      const uint64_t step = qMax / q;
      for (uint64_t m = 1; m <= 3; ++m) {
        if (q != qMax || m != 1) PutStageTable(stage + 2 * (m - 1) * q, w1, q, m, step, qMax, inverse);
      }
      stage += 6 * q;
    }
    ToSplitLayout(w1, qMax);
  }

  kernel.order = order;
  kernel.lowBits = lowBits;
  kernel.inverse = inverse;
  kernel.revLow = revLow;
  kernel.revHigh = revHigh;
  kernel.twiddles = &twiddles->re;
}

}  // namespace dsp_internal
