// The kernel's twiddle-free first stage, fused with the bit-reversed reading:
// the small DFTs of 2, 4 and 8 points, the whole transform for those
// lengths, and the first stage out of place (read in tiles) or in place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/fft_kernel.h"
#include "dsp/fft_split_layout.h"

namespace dsp_internal::fft {

DSP_INLINE uint32_t Reversed(const FftKernel& k, size_t i) {
  return k.revLow[i & ((size_t(1) << k.lowBits) - 1)] | k.revHigh[i >> k.lowBits];
}

// The small DFTs of the first stage on one complex value or on split ones
// per vector, inputs and outputs in natural order.
template <bool Inverse, typename V>
DSP_INLINE void Dft4(const V* y, V* out) {
  const V s02 = y[0] + y[2], d02 = y[0] - y[2];
  const V s13 = y[1] + y[3], t13 = Turn<Inverse>(y[1] - y[3]);
  out[0] = s02 + s13;
  out[1] = d02 + t13;
  out[2] = s02 - s13;
  out[3] = d02 - t13;
}

// The eight-point DFT's last step: from the four-point DFTs of the even
// samples (e) and of the odd ones (o), the odd ones turned by the eighth
// roots (1 -+ i)/sqrt2, -+i, (-1 -+ i)/sqrt2.
template <bool Inverse, typename V>
DSP_INLINE void Dft8Combine(V e0, V e1, V e2, V e3, V o0, V o1, V o2, V o3, V* out) {
  const double h = 0.70710678118654752440;
  const V r1 = (o1 + Turn<Inverse>(o1)) * h;
  const V r2 = Turn<Inverse>(o2);
  const V r3 = (Turn<Inverse>(o3) - o3) * h;
  out[0] = e0 + o0;
  out[1] = e1 + r1;
  out[2] = e2 + r2;
  out[3] = e3 + r3;
  out[4] = e0 - o0;
  out[5] = e1 - r1;
  out[6] = e2 - r2;
  out[7] = e3 - r3;
}

template <bool Inverse, typename V>
DSP_INLINE void Dft8(const V* y, V* out) {
  // Four-point DFTs of the even and the odd samples.
  const V s04 = y[0] + y[4], d04 = y[0] - y[4];
  const V s26 = y[2] + y[6], t26 = Turn<Inverse>(y[2] - y[6]);
  const V s15 = y[1] + y[5], d15 = y[1] - y[5];
  const V s37 = y[3] + y[7], t37 = Turn<Inverse>(y[3] - y[7]);
  const V e0 = s04 + s26, e1 = d04 + t26, e2 = s04 - s26, e3 = d04 - t26;
  const V o0 = s15 + s37, o1 = d15 + t37, o2 = s15 - s37, o3 = d15 - t37;
  Dft8Combine<Inverse>(e0, e1, e2, e3, o0, o1, o2, o3, out);
}

template <bool Inverse, size_t Size, typename V>
DSP_INLINE void FirstDft(const V* y, V* out) {
  if constexpr (Size == 8) {
    Dft8<Inverse>(y, out);
  } else if constexpr (Size == 4) {
    Dft4<Inverse>(y, out);
  } else {
    out[0] = y[0] + y[1];
    out[1] = y[0] - y[1];
  }
}

// Transforms of length 2, 4 or 8: the first stage is the whole transform,
// in interleaved order. In place, the array is already bit-reversed.
template <bool Inverse, size_t Size>
DSP_INLINE void WholeSmallTransform(const Cplx* src, Cplx* dst, bool inPlace, bool scaled, double scale) {
  constexpr uint8_t reversed8[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  constexpr uint8_t reversed4[4] = {0, 2, 1, 3};
  One y[Size], out[Size];
  for (size_t t = 0; t < Size; ++t) {
    const size_t at = !inPlace ? t : Size == 8 ? reversed8[t] : Size == 4 ? reversed4[t] : t;
    y[t] = LoadOne(src + at);
  }
  FirstDft<Inverse, Size>(y, out);
  for (size_t t = 0; t < Size; ++t) StoreOne(dst + t, scaled ? out[t] * scale : out[t]);
}

// Writes the first stage's outputs of four groups in the split layout: out[t]
// holds output t of group g in lane g, and group g starts at position at[g].
template <size_t Size>
DSP_INLINE void StoreGroups(Cplx* d, const Split<Quad>* out, const size_t* at) {
  for (size_t t = 0; t < Size; t += 4) {
    Quad col[2][4];
    for (int part = 0; part < 2; ++part) {
      const Quad m0 = part ? out[t].im : out[t].re, m1 = part ? out[t + 1].im : out[t + 1].re;
      const Quad m2 = part ? out[t + 2].im : out[t + 2].re, m3 = part ? out[t + 3].im : out[t + 3].re;
      const Quad t0 = __builtin_shuffle(m0, m1, QuadIndex{0, 4, 2, 6});
      const Quad t1 = __builtin_shuffle(m0, m1, QuadIndex{1, 5, 3, 7});
      const Quad t2 = __builtin_shuffle(m2, m3, QuadIndex{0, 4, 2, 6});
      const Quad t3 = __builtin_shuffle(m2, m3, QuadIndex{1, 5, 3, 7});
      col[part][0] = __builtin_shuffle(t0, t2, QuadIndex{0, 1, 4, 5});
      col[part][1] = __builtin_shuffle(t1, t3, QuadIndex{0, 1, 4, 5});
      col[part][2] = __builtin_shuffle(t0, t2, QuadIndex{2, 3, 6, 7});
      col[part][3] = __builtin_shuffle(t1, t3, QuadIndex{2, 3, 6, 7});
    }
    for (int g = 0; g < 4; ++g) StoreSplit(d + at[g] + t, 0, Split<Quad>{col[0][g], col[1][g]});
  }
}

// The first stage of four groups, one per lane of y[t] (their samples t),
// into out, scaled when asked.
template <bool Inverse, size_t Size>
DSP_INLINE void FirstStageOutputs(const Split<Quad>* y, Split<Quad>* out, bool scaled, double scale) {
  FirstDft<Inverse, Size>(y, out);
  if (scaled) {
    for (size_t t = 0; t < Size; ++t) out[t] = out[t] * scale;
  }
}

// The same, out to the split layout at the positions at[g].
template <bool Inverse, size_t Size>
DSP_INLINE void FirstStageOfFourGroups(const Split<Quad>* y, Cplx* d, const size_t* at, bool scaled,
                                       double scale) {
  Split<Quad> out[Size];
  FirstStageOutputs<Inverse, Size>(y, out, scaled, scale);
  StoreGroups<Size>(d, out, at);
}

// The four-point DFTs of an eight-point DFT's even samples (e) and odd ones
// (o), sample t = sample(t), each sample loaded where it is first used.
template <bool Inverse, typename S, typename Sample>
DSP_INLINE void Dft8Halves(Sample sample, S* e, S* o) {
  const S y0 = sample(0), y4 = sample(4);
  const S s04 = y0 + y4, d04 = y0 - y4;
  const S y2 = sample(2), y6 = sample(6);
  const S s26 = y2 + y6, t26 = Turn<Inverse>(y2 - y6);
  e[0] = s04 + s26;
  e[1] = d04 + t26;
  e[2] = s04 - s26;
  e[3] = d04 - t26;
  const S y1 = sample(1), y5 = sample(5);
  const S s15 = y1 + y5, d15 = y1 - y5;
  const S y3 = sample(3), y7 = sample(7);
  const S s37 = y3 + y7, t37 = Turn<Inverse>(y3 - y7);
  o[0] = s15 + s37;
  o[1] = d15 + t37;
  o[2] = s15 - s37;
  o[3] = d15 - t37;
}

// The eight-point first stage of four groups, one per lane, sample t =
// sample(t), into out (scaled when asked): Dft8's operations with each load
// placed where its sample is first used, so that the sixteen split inputs
// are not all held at once (loaded up front they left the compiler spilling
// most of them).
template <bool Inverse, typename Sample>
DSP_INLINE void FirstStage8Outputs(Sample sample, Split<Quad>* out, bool scaled, double scale) {
  Split<Quad> e[4], o[4];
  Dft8Halves<Inverse>(sample, e, o);
  Dft8Combine<Inverse>(e[0], e[1], e[2], e[3], o[0], o[1], o[2], o[3], out);
  if (scaled) {
    for (size_t t = 0; t < 8; ++t) out[t] = out[t] * scale;
  }
}

// The same, out to the split layout at the positions at[g].
template <bool Inverse, typename Sample>
DSP_INLINE void FirstStage8OfFourGroups(Sample sample, Cplx* d, const size_t* at, bool scaled, double scale) {
  Split<Quad> out[8];
  FirstStage8Outputs<Inverse>(sample, out, scaled, scale);
  StoreGroups<8>(d, out, at);
}

// Outputs u, v (scaled when asked) of one group into its split block at b:
// real parts at b, imaginary parts at b + 4.
DSP_INLINE void StorePair(double* b, One u, One v, bool scaled, double scale) {
  if (scaled) {
    u = u * scale;
    v = v * scale;
  }
  Store(b, __builtin_shuffle(u, v, OneIndex{0, 2}));
  Store(b + 4, __builtin_shuffle(u, v, OneIndex{1, 3}));
}

// The first stage of one group, sample t = sample(t), out to the split
// layout at position at. The eight-point DFT is Dft8's, written so that each
// pair of outputs is stored as soon as it is ready: the values live at any
// time then nearly fit in the eight vector registers of a 32-bit x86 build.
template <bool Inverse, size_t Size, typename Sample>
DSP_INLINE void FirstStageGroup(Sample sample, Cplx* d, size_t at, bool scaled, double scale) {
  if constexpr (Size == 8) {
    const double h = 0.70710678118654752440;
    double* b0 = &d[at].re;
    double* b1 = &d[at + 4].re;
    One e[4], o[4];
    Dft8Halves<Inverse>(sample, e, o);
    const One e0 = e[0], e1 = e[1], e2 = e[2], e3 = e[3];
    const One o0 = o[0], o1 = o[1], o2 = o[2], o3 = o[3];
    const One r1 = (o1 + Turn<Inverse>(o1)) * h;
    StorePair(b0, e0 + o0, e1 + r1, scaled, scale);
    StorePair(b1, e0 - o0, e1 - r1, scaled, scale);
    const One r2 = Turn<Inverse>(o2);
    const One r3 = (Turn<Inverse>(o3) - o3) * h;
    StorePair(b0 + 2, e2 + r2, e3 + r3, scaled, scale);
    StorePair(b1 + 2, e2 - r2, e3 - r3, scaled, scale);
  } else {
    One y[Size], out[Size];
    for (size_t t = 0; t < Size; ++t) y[t] = sample(t);
    FirstDft<Inverse, Size>(y, out);
    double* b = &d[at].re;
    StorePair(b, out[0], out[1], scaled, scale);
    StorePair(b + 2, out[2], out[3], scaled, scale);
  }
}

// The first stage read straight from src: groups r .. r+3 (r a multiple of
// 4) take src[r+g + t*N/size], t = 0 .. size-1. Four groups go through one
// vector per t, their lanes in the order r, r+2, r+1, r+3, and the lane g
// outputs start at reverse(r) + g*N/4. Without 256-bit registers each group
// goes alone, one interleaved complex value per vector: its sixteen split
// values for the eight-point DFT would not fit in the registers.
template <bool Inverse, size_t Size, typename V>
DSP_INLINE void FirstStageGroups(const FftKernel& k, const Cplx* __restrict src, Cplx* __restrict dst, size_t r,
                                 bool scaled, double scale) {
  const size_t n = size_t(1) << k.order;
  const size_t stride = n / Size;
  const size_t i0 = Reversed(k, r);
  const size_t at[4] = {i0, i0 + n / 4, i0 + n / 2, i0 + 3 * n / 4};
  if constexpr (kLanes<V> == 4) {
    auto sample = [src, r, stride](size_t t) {
      const Quad a = Load<Quad>(src + r + t * stride);
      const Quad b = Load<Quad>(src + r + 2 + t * stride);
      return Split<Quad>{__builtin_shuffle(a, b, QuadIndex{0, 4, 2, 6}), __builtin_shuffle(a, b, QuadIndex{1, 5, 3, 7})};
    };
    if constexpr (Size == 8) {
      FirstStage8OfFourGroups<Inverse>(sample, dst, at, scaled, scale);
    } else {
      Split<Quad> y[Size];
      for (size_t t = 0; t < Size; ++t) y[t] = sample(t);
      FirstStageOfFourGroups<Inverse, Size>(y, dst, at, scaled, scale);
    }
  } else {
    constexpr size_t group[4] = {0, 2, 1, 3};
    for (size_t lane = 0; lane < 4; ++lane) {
      const Cplx* g = src + r + group[lane];
      FirstStageGroup<Inverse, Size>([g, stride](size_t t) { return LoadOne(g + t * stride); }, dst, at[lane],
                                     scaled, scale);
    }
  }
}

// The whole first stage out of place. The group index r = (high, middle,
// low) with kTileBits bits in high and low goes in tiles of fixed middle:
// in a tile the reading runs along low and the writing, whose position is
// reverse(low, middle, high), along high, so both use whole cache lines
// while the tile's lines are still in the first-level cache.
constexpr int kTileBits = 3;

template <bool Inverse, size_t Size, typename V>
DSP_INLINE void FirstStageOutOfPlace(const FftKernel& k, const Cplx* __restrict src, Cplx* __restrict dst,
                                     bool scaled, double scale) {
  const size_t groups = (size_t(1) << k.order) / Size;
  const int groupBits = k.order - (Size == 8 ? 3 : 2);
  if (groupBits < 2 * kTileBits) {
    for (size_t r = 0; r < groups; r += 4) FirstStageGroups<Inverse, Size, V>(k, src, dst, r, scaled, scale);
    return;
  }
  const size_t side = size_t(1) << kTileBits;
  const int highShift = groupBits - kTileBits;
  const size_t middleCount = size_t(1) << (groupBits - 2 * kTileBits);
  for (size_t middle = 0; middle < middleCount; ++middle) {
    for (size_t high = 0; high < side; ++high) {
      const size_t rowStart = (high << highShift) | (middle << kTileBits);
      for (size_t low = 0; low < side; low += 4) {
        FirstStageGroups<Inverse, Size, V>(k, src, dst, rowStart | low, scaled, scale);
      }
    }
  }
}

// The same on an array already in bit-reversed order, for the groups in
// [begin, end): sample t of the group at i sits at i + reverse(t).
template <bool Inverse, size_t Size, typename V>
DSP_INLINE void FirstStageInPlace(Cplx* d, size_t begin, size_t end, bool scaled, double scale) {
  static constexpr uint8_t reversed8[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  static constexpr uint8_t reversed4[4] = {0, 2, 1, 3};
  for (size_t i = begin; i < end; i += 4 * Size) {
    // Lanes: the groups at i, i + 2*Size, i + Size, i + 3*Size.
    const size_t at[4] = {i, i + 2 * Size, i + Size, i + 3 * Size};
    if constexpr (kLanes<V> == 4) {
      Split<Quad> y[Size];
      for (size_t t = 0; t < Size; ++t) {
        const size_t rt = Size == 8 ? reversed8[t] : reversed4[t];
        Cplx four[4] = {d[i + rt], d[i + Size + rt], d[i + 2 * Size + rt], d[i + 3 * Size + rt]};
        const Quad a = Load<Quad>(four), b = Load<Quad>(four + 2);
        y[t] = {__builtin_shuffle(a, b, QuadIndex{0, 4, 2, 6}), __builtin_shuffle(a, b, QuadIndex{1, 5, 3, 7})};
      }
      FirstStageOfFourGroups<Inverse, Size>(y, d, at, scaled, scale);
    } else {
      for (size_t lane = 0; lane < 4; ++lane) {
        const Cplx* g = d + at[lane];
        FirstStageGroup<Inverse, Size>(
            [g](size_t t) { return LoadOne(g + (Size == 8 ? reversed8[t] : reversed4[t])); }, d, at[lane], scaled,
            scale);
      }
    }
  }
}

}  // namespace dsp_internal::fft
