// The split layout the FFT kernel's radix-4 stages work in and the
// operations on it that the kernel's two copies share (dsp/fft_kernel.cpp),
// on the vectors of dsp/fft_vectors.h. Only the kernel's own files include this.
#pragma once

#include <cstddef>

#include "dsp/dsp.h"
#include "dsp/fft_vectors.h"

namespace dsp_internal::fft {

// Doubles per vector of the split layout's arithmetic: a Quad where 256-bit
// registers exist; without them a One, two lanes of each block at a time, so
// the values stay in xmm registers instead of being split up in memory.
template <typename V>
constexpr size_t kLanes = sizeof(V) / sizeof(double);

DSP_INLINE One LoadOne(const void* p) { return Load<One>(p); }
DSP_INLINE void StoreOne(void* p, One v) { Store(p, v); }

// Four complex values split into their real and imaginary parts. Between
// the first and the last stage the kernel keeps the array in this layout,
// block by block: for positions 4m .. 4m+3 the four real parts, then the
// four imaginary parts, so that no butterfly needs a shuffle. A Split holds
// kLanes<V> adjacent positions of one block.
template <typename V>
struct Split {
  V re, im;
};
template <typename V>
DSP_INLINE Split<V> operator+(Split<V> a, Split<V> b) {
  return {a.re + b.re, a.im + b.im};
}
template <typename V>
DSP_INLINE Split<V> operator-(Split<V> a, Split<V> b) {
  return {a.re - b.re, a.im - b.im};
}
template <typename V>
DSP_INLINE Split<V> operator*(Split<V> a, double s) {
  return {a.re * s, a.im * s};
}
// Lanes lane .. lane+kLanes<V>-1 of the block at p: the real parts at
// p->re + lane, the imaginary parts four doubles later.
template <typename V>
DSP_INLINE Split<V> LoadSplit(const Cplx* p, size_t lane) {
  const double* d = &p->re + lane;
  return {Load<V>(d), Load<V>(d + 4)};
}
template <typename V>
DSP_INLINE void StoreSplit(Cplx* p, size_t lane, Split<V> v) {
  double* d = &p->re + lane;
  Store(d, v.re);
  Store(d + 4, v.im);
}
// The same values back in interleaved order, at p[lane] onwards.
DSP_INLINE void StoreInterleaved(Cplx* p, size_t lane, Split<Quad> v) {
  const Quad lo = __builtin_shuffle(v.re, v.im, QuadIndex{0, 4, 2, 6});  // r0 i0 r2 i2
  const Quad hi = __builtin_shuffle(v.re, v.im, QuadIndex{1, 5, 3, 7});  // r1 i1 r3 i3
  double* d = &p[lane].re;
  Store(d, __builtin_shuffle(lo, hi, QuadIndex{0, 1, 4, 5}));
  Store(d + 4, __builtin_shuffle(lo, hi, QuadIndex{2, 3, 6, 7}));
}
DSP_INLINE void StoreInterleaved(Cplx* p, size_t lane, Split<One> v) {
  double* d = &p[lane].re;
  Store(d, __builtin_shuffle(v.re, v.im, OneIndex{0, 2}));      // r0 i0
  Store(d + 2, __builtin_shuffle(v.re, v.im, OneIndex{1, 3}));  // r1 i1
}

// -i*v for the forward direction, +i*v for the inverse.
template <bool Inverse>
DSP_INLINE One Turn(One v) {
  const One s = __builtin_shuffle(v, OneIndex{1, 0});
  return Inverse ? One{-s[0], s[1]} : One{s[0], -s[1]};
}
template <bool Inverse, typename V>
DSP_INLINE Split<V> Turn(Split<V> v) {
  return Inverse ? Split<V>{-v.im, v.re} : Split<V>{v.im, -v.re};
}

// x*w, kLanes<V> at a time.
template <typename V>
DSP_INLINE Split<V> Multiply(Split<V> x, Split<V> w) {
  return {x.re * w.re - x.im * w.im, x.re * w.im + x.im * w.re};
}

}  // namespace dsp_internal::fft
