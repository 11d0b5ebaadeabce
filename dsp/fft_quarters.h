// Small transforms on 256-bit vectors by quarters: the kernel's operations in
// the same order (first stage, then the radix-4 stages), so the same bits,
// with less data movement between the stages.
#pragma once

#include <cstddef>

#include "dsp/fft_first_stage.h"
#include "dsp/fft_kernel.h"
#include "dsp/fft_radix4_stages.h"
#include "dsp/fft_split_layout.h"

namespace dsp_internal::fft {

// The first stage's vectors hold four groups, one per lane, whose outputs lie
// in the four quarters of the array at the same offset; every radix-4 stage
// but the last only combines values of one quarter, so those stages run on
// such vectors as they are, lane l being quarter l, with one twiddle factor
// for all lanes. The values wait between the stages in a buffer of slots,
// slot s holding offset s of every quarter (four real parts, then four
// imaginary parts). Only the last stage needs each quarter's offsets side by
// side: it gets them by transposing four slots at a time, which the general
// kernel instead does when storing the first stage.
template <size_t Quarter>
struct QuarterSlots {
  alignas(32) double v[Quarter * 8];
  DSP_INLINE Split<Quad> Get(size_t s) const { return {Load<Quad>(v + 8 * s), Load<Quad>(v + 8 * s + 4)}; }
  DSP_INLINE void Put(size_t s, Split<Quad> x) {
    Store(v + 8 * s, x.re);
    Store(v + 8 * s + 4, x.im);
  }
};

// a[i] lane l -> b[l] lane i, for four vectors.
DSP_INLINE void Transpose4(const Quad* a, Quad* b) {
  const Quad t0 = __builtin_shuffle(a[0], a[1], QuadIndex{0, 4, 2, 6});
  const Quad t1 = __builtin_shuffle(a[0], a[1], QuadIndex{1, 5, 3, 7});
  const Quad t2 = __builtin_shuffle(a[2], a[3], QuadIndex{0, 4, 2, 6});
  const Quad t3 = __builtin_shuffle(a[2], a[3], QuadIndex{1, 5, 3, 7});
  b[0] = __builtin_shuffle(t0, t2, QuadIndex{0, 1, 4, 5});
  b[1] = __builtin_shuffle(t1, t3, QuadIndex{0, 1, 4, 5});
  b[2] = __builtin_shuffle(t0, t2, QuadIndex{2, 3, 6, 7});
  b[3] = __builtin_shuffle(t1, t3, QuadIndex{2, 3, 6, 7});
}

// One twiddle factor of a stage's table (runs of four real parts, then four
// imaginary parts) in every lane.
DSP_INLINE Split<Quad> Broadcast(const double* run, size_t k) {
  const double re = run[(k / 4) * 8 + k % 4], im = run[(k / 4) * 8 + k % 4 + 4];
  return {Quad{re, re, re, re}, Quad{im, im, im, im}};
}

// dst = the transform of src (2^Order values; src may equal dst) for the
// kernel k of that order.
template <bool Inverse, int Order>
DSP_INLINE void TransformByQuarters(const FftKernel& k, const Cplx* src, Cplx* dst, bool scaled, double scale) {
  static_assert(Order >= 5 && Order <= 9, "the buffer of 2^Order values lives on the stack");
  constexpr size_t n = size_t(1) << Order, quarter = n / 4;
  constexpr size_t first = FirstStageSize(Order), groups = n / first;
  QuarterSlots<quarter> slots;
  // First stage: groups r .. r+3 take src[r+g + t*groups], lanes in the
  // order r, r+2, r+1, r+3 (quarters 0 .. 3); their outputs t sit at offset
  // reverse(r) + t of each quarter.
  for (size_t r = 0; r < groups; r += 4) {
    const Cplx* g = src + r;
    auto sample = [g](size_t t) {
      const Quad a = Load<Quad>(g + groups * t);
      const Quad b = Load<Quad>(g + 2 + groups * t);
      return Split<Quad>{__builtin_shuffle(a, b, QuadIndex{0, 4, 2, 6}), __builtin_shuffle(a, b, QuadIndex{1, 5, 3, 7})};
    };
    Split<Quad> out[first];
    if constexpr (first == 8) {
      FirstStage8Outputs<Inverse>(sample, out, scaled, scale);
    } else {
      Split<Quad> y[first];
      for (size_t t = 0; t < first; ++t) y[t] = sample(t);
      FirstStageOutputs<Inverse, first>(y, out, scaled, scale);
    }
    const size_t at = Reversed(k, r);
    for (size_t t = 0; t < first; ++t) slots.Put(at + t, out[t]);
  }
  // The stages inside the quarters: one butterfly per k serves all four.
  const double* w = k.twiddles;
  for (size_t q = first; 4 * q <= quarter; q *= 4) {
    for (size_t base = 0; base < quarter; base += 4 * q) {
      for (size_t j = 0; j < q; ++j) {
        const size_t s = base + j;
        const Split<Quad> x0 = slots.Get(s);
        const Split<Quad> a1 = Multiply(slots.Get(s + q), Broadcast(w + 2 * q, j));
        const Split<Quad> a2 = Multiply(slots.Get(s + 2 * q), Broadcast(w, j));
        const Split<Quad> a3 = Multiply(slots.Get(s + 3 * q), Broadcast(w + 4 * q, j));
        Split<Quad> out[4];
        Combine4<Inverse>(x0, a1, a2, a3, out);
        for (size_t m = 0; m < 4; ++m) slots.Put(s + m * q, out[m]);
      }
    }
    w += 6 * q;
  }
  // Last stage (quarter size N/4): offsets p .. p+3 of each quarter,
  // transposed out of four slots, then the butterfly writes the interleaved
  // result.
  const Cplx* wLast = reinterpret_cast<const Cplx*>(w);
  for (size_t p = 0; p < quarter; p += 4) {
    Quad re[4], im[4];
    {
      const Quad a[4] = {slots.Get(p).re, slots.Get(p + 1).re, slots.Get(p + 2).re, slots.Get(p + 3).re};
      Transpose4(a, re);
    }
    {
      const Quad a[4] = {slots.Get(p).im, slots.Get(p + 1).im, slots.Get(p + 2).im, slots.Get(p + 3).im};
      Transpose4(a, im);
    }
    const Cplx* t = wLast + p;
    const Split<Quad> a1 = Multiply(Split<Quad>{re[1], im[1]}, LoadSplit<Quad>(t + quarter, 0));
    const Split<Quad> a2 = Multiply(Split<Quad>{re[2], im[2]}, LoadSplit<Quad>(t, 0));
    const Split<Quad> a3 = Multiply(Split<Quad>{re[3], im[3]}, LoadSplit<Quad>(t + 2 * quarter, 0));
    Split<Quad> out[4];
    Combine4<Inverse>(Split<Quad>{re[0], im[0]}, a1, a2, a3, out);
    for (size_t m = 0; m < 4; ++m) StoreInterleaved(dst + p + quarter * m, 0, out[m]);
  }
}

}  // namespace dsp_internal::fft
