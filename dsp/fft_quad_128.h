// The 128-point transform on 256-bit vectors: the kernel's operations in the
// same order (eight-point first stage, radix-4 stages of quarter sizes 8 and
// 32), so the same bits, with less data movement between the stages.
#pragma once

#include <cstddef>

#include "dsp/fft_first_stage.h"
#include "dsp/fft_radix4_stages.h"
#include "dsp/fft_split_layout.h"

namespace dsp_internal::fft {

// The first stage's vectors hold four groups, one per lane, whose outputs lie
// in the four quarters of the array at the same offset; the quarter-8 stage
// only combines values of one quarter, so it runs on those vectors as they
// are, lane l being quarter l, with one twiddle factor for all lanes. The
// values wait between the stages in a buffer of 32 slots, slot s holding
// offset s of every quarter (four real parts, then four imaginary parts).
// Only the last stage needs each quarter's offsets side by side: it gets them
// by transposing four slots at a time, which the general kernel instead does
// when storing the first stage.
struct QuarterSlots {
  alignas(32) double v[32 * 8];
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

// dst = the transform of src (128 values; src may equal dst), w the
// kernel's twiddle table.
template <bool Inverse>
DSP_INLINE void Transform128(const double* w, const Cplx* src, Cplx* dst, bool scaled, double scale) {
  constexpr size_t n = 128, quarter = n / 4;
  QuarterSlots slots;
  // First stage: groups r .. r+3 (r = 4m) take src[r+g + 16t], lanes in the
  // order r, r+2, r+1, r+3 (quarters 0 .. 3); their outputs t sit at offset
  // 8*reverse2(m) + t of each quarter.
  constexpr size_t reversed2[4] = {0, 2, 1, 3};
  for (size_t m = 0; m < 4; ++m) {
    const Cplx* g = src + 4 * m;
    auto sample = [g](size_t t) {
      const Quad a = Load<Quad>(g + 16 * t);
      const Quad b = Load<Quad>(g + 2 + 16 * t);
      return Split<Quad>{__builtin_shuffle(a, b, QuadIndex{0, 4, 2, 6}), __builtin_shuffle(a, b, QuadIndex{1, 5, 3, 7})};
    };
    Split<Quad> out[8];
    FirstStage8Outputs<Inverse>(sample, out, scaled, scale);
    for (size_t t = 0; t < 8; ++t) slots.Put(8 * reversed2[m] + t, out[t]);
  }
  // Quarter-8 stage: in each quarter the blocks of 32 offsets, four
  // sub-transforms of 8 each; one butterfly per k serves all four quarters.
  const double* w8 = w;
  for (size_t k = 0; k < 8; ++k) {
    const Split<Quad> x0 = slots.Get(k);
    const Split<Quad> a1 = Multiply(slots.Get(8 + k), Broadcast(w8 + 16, k));
    const Split<Quad> a2 = Multiply(slots.Get(16 + k), Broadcast(w8, k));
    const Split<Quad> a3 = Multiply(slots.Get(24 + k), Broadcast(w8 + 32, k));
    Split<Quad> out[4];
    Combine4<Inverse>(x0, a1, a2, a3, out);
    for (size_t m = 0; m < 4; ++m) slots.Put(8 * m + k, out[m]);
  }
  // Last stage (quarter 32): offsets p .. p+3 of each quarter, transposed
  // out of four slots, then the butterfly writes the interleaved result.
  const Cplx* w32 = reinterpret_cast<const Cplx*>(w + 6 * 8);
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
    const Cplx* t = w32 + p;
    const Split<Quad> a1 = Multiply(Split<Quad>{re[1], im[1]}, LoadSplit<Quad>(t + quarter, 0));
    const Split<Quad> a2 = Multiply(Split<Quad>{re[2], im[2]}, LoadSplit<Quad>(t, 0));
    const Split<Quad> a3 = Multiply(Split<Quad>{re[3], im[3]}, LoadSplit<Quad>(t + 2 * quarter, 0));
    Split<Quad> out[4];
    Combine4<Inverse>(Split<Quad>{re[0], im[0]}, a1, a2, a3, out);
    for (size_t m = 0; m < 4; ++m) StoreInterleaved(dst + p + quarter * m, 0, out[m]);
  }
}

}  // namespace dsp_internal::fft
