// The kernel's radix-4 decimation-in-time stages on the split layout; the
// last one writes the interleaved result.
#pragma once

#include <cstddef>

#include "dsp/fft_split_layout.h"

namespace dsp_internal::fft {

// The additions of the radix-4 butterfly: x0 and the twiddled inputs a1 =
// x1*w^2k, a2 = x2*w^k, a3 = x3*w^3k (x1 and x2 hold the sub-transforms of
// the samples 2 and 1 (mod 4)); out[m] is output m.
template <bool Inverse, typename V>
DSP_INLINE void Combine4(Split<V> x0, Split<V> a1, Split<V> a2, Split<V> a3, Split<V>* out) {
  const Split<V> b0 = x0 + a1, b1 = x0 - a1;
  const Split<V> b2 = a2 + a3, b3 = Turn<Inverse>(a2 - a3);
  out[0] = b0 + b2;
  out[1] = b1 + b3;
  out[2] = b0 - b2;
  out[3] = b1 - b3;
}

// The radix-4 butterfly on lanes lane .. lane+kLanes<V>-1 of the blocks at
// x + m*q, m = 0 .. 3, with the twiddles of the blocks at t (w^k), t + q
// (w^2k) and t + 2q (w^3k): out[m] belongs to the block at x + m*q.
template <bool Inverse, typename V>
DSP_INLINE void Butterfly(const Cplx* x, const Cplx* __restrict t, size_t q, size_t lane, Split<V>* out) {
  const Split<V> x0 = LoadSplit<V>(x, lane);
  const Split<V> a1 = Multiply(LoadSplit<V>(x + q, lane), LoadSplit<V>(t + q, lane));
  const Split<V> a2 = Multiply(LoadSplit<V>(x + 2 * q, lane), LoadSplit<V>(t, lane));
  const Split<V> a3 = Multiply(LoadSplit<V>(x + 3 * q, lane), LoadSplit<V>(t + 2 * q, lane));
  Combine4<Inverse>(x0, a1, a2, a3, out);
}

// One radix-4 stage of quarter size q (at least 4) over d[0 .. len-1] in
// the split layout, kLanes<V> adjacent k at a time; the last stage writes
// the interleaved result. The blocks at +q and +2q hold the sub-transforms
// of the samples 2 and 1 (mod 4), so they take w^2k and w^k.
template <bool Inverse, bool Last, typename V>
DSP_INLINE void Radix4Stage(Cplx* __restrict d, size_t len, size_t q, const double* __restrict w) {
  const Cplx* __restrict w1 = reinterpret_cast<const Cplx*>(w);
  constexpr size_t parts = 4 / kLanes<V>;
  for (size_t base = 0; base < len; base += 4 * q) {
    Cplx* __restrict p = d + base;
    for (size_t j = 0; j < q; j += 4) {
      Cplx* x = p + j;
      const Cplx* t = w1 + j;
      if constexpr (Last) {
        // Interleaved values cover a block's other lanes, so the whole
        // block is computed before any of it is written.
        Split<V> out[parts][4];
        for (size_t h = 0; h < parts; ++h) Butterfly<Inverse>(x, t, q, h * kLanes<V>, out[h]);
        for (size_t h = 0; h < parts; ++h) {
          for (size_t m = 0; m < 4; ++m) StoreInterleaved(x + m * q, h * kLanes<V>, out[h][m]);
        }
      } else {
        for (size_t h = 0; h < parts; ++h) {
          Split<V> out[4];
          Butterfly<Inverse>(x, t, q, h * kLanes<V>, out);
          for (size_t m = 0; m < 4; ++m) StoreSplit(x + m * q, h * kLanes<V>, out[m]);
        }
      }
    }
  }
}

template <bool Inverse, typename V>
DSP_INLINE void Stage(Cplx* d, size_t len, size_t q, const double* w, size_t n) {
  if (4 * q == n) {
    Radix4Stage<Inverse, true, V>(d, len, q, w);
  } else {
    Radix4Stage<Inverse, false, V>(d, len, q, w);
  }
}

}  // namespace dsp_internal::fft
