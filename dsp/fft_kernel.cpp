#include "dsp/fft_kernel.h"

#include <utility>

#include "dsp/cpu_dispatch.h"
#include "dsp/fft_storage.h"

namespace dsp_internal {

namespace {

// Everything the kernel runs is inlined into its two copies below, also in
// unoptimised builds: a vector passed between the AVX2 copy and a helper
// compiled for the baseline would not agree on how it is passed.
#define DSP_INLINE inline __attribute__((always_inline))

// Length of the run of outputs taken through the small radix-4 stages
// before the next run starts (2^11 complex values, 32 KiB: small enough to
// stay in the first-level cache).
constexpr int kBlockOrder = 11;

// Size of the first, twiddle-free stage.
size_t FirstStageSize(int order) {
  if (order == 1) return 2;
  return (order & 1) ? 8 : 4;
}

uint64_t TwiddleCount(int order) {
  // Three roots per k in each radix-4 stage, q = first stage size .. N/4.
  uint64_t count = 0;
  if (order < 2) return 0;
  const uint64_t quarterMax = uint64_t(1) << (order - 2);
  for (uint64_t q = FirstStageSize(order); q <= quarterMax; q *= 4) count += 3 * q;
  return count;
}

// One complex value as a vector (re, im), and four doubles as one vector.
typedef double One __attribute__((vector_size(16)));
typedef long long OneIndex __attribute__((vector_size(16)));
typedef double Quad __attribute__((vector_size(32)));
typedef long long QuadIndex __attribute__((vector_size(32)));

// Doubles per vector of the split layout's arithmetic: a Quad where 256-bit
// registers exist; without them a One, two lanes of each block at a time, so
// the values stay in xmm registers instead of being split up in memory.
template <typename V>
constexpr size_t kLanes = sizeof(V) / sizeof(double);

template <typename V>
DSP_INLINE V Load(const void* p) {
  V v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
template <typename V>
DSP_INLINE void Store(void* p, V v) {
  __builtin_memcpy(p, &v, sizeof v);
}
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

uint32_t ReverseBits(uint32_t value, int bits) {
  uint32_t r = 0;
  for (int i = 0; i < bits; ++i) {
    r = (r << 1) | (value & 1u);
    value >>= 1;
  }
  return r;
}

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

template <bool Inverse, typename V>
DSP_INLINE void Dft8(const V* y, V* out) {
  const double h = 0.70710678118654752440;
  // Four-point DFTs of the even and the odd samples.
  const V s04 = y[0] + y[4], d04 = y[0] - y[4];
  const V s26 = y[2] + y[6], t26 = Turn<Inverse>(y[2] - y[6]);
  const V s15 = y[1] + y[5], d15 = y[1] - y[5];
  const V s37 = y[3] + y[7], t37 = Turn<Inverse>(y[3] - y[7]);
  const V e0 = s04 + s26, e1 = d04 + t26, e2 = s04 - s26, e3 = d04 - t26;
  const V o0 = s15 + s37, o1 = d15 + t37, o2 = s15 - s37, o3 = d15 - t37;
  // Times the eighth roots: (1 -+ i)/sqrt2, -+i, (-1 -+ i)/sqrt2.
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
// scaled when asked, out to the split layout at the positions at[g].
template <bool Inverse, size_t Size>
DSP_INLINE void FirstStageOfFourGroups(const Split<Quad>* y, Cplx* d, const size_t* at, bool scaled,
                                       double scale) {
  Split<Quad> out[Size];
  FirstDft<Inverse, Size>(y, out);
  if (scaled) {
    for (size_t t = 0; t < Size; ++t) out[t] = out[t] * scale;
  }
  StoreGroups<Size>(d, out, at);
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
    const One y0 = sample(0), y4 = sample(4);
    const One s04 = y0 + y4, d04 = y0 - y4;
    const One y2 = sample(2), y6 = sample(6);
    const One s26 = y2 + y6, t26 = Turn<Inverse>(y2 - y6);
    const One e0 = s04 + s26, e1 = d04 + t26, e2 = s04 - s26, e3 = d04 - t26;
    const One y1 = sample(1), y5 = sample(5);
    const One s15 = y1 + y5, d15 = y1 - y5;
    const One y3 = sample(3), y7 = sample(7);
    const One s37 = y3 + y7, t37 = Turn<Inverse>(y3 - y7);
    const One o0 = s15 + s37, o1 = d15 + t37, o2 = s15 - s37, o3 = d15 - t37;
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
    Split<Quad> y[Size];
    for (size_t t = 0; t < Size; ++t) {
      const Quad a = Load<Quad>(src + r + t * stride);
      const Quad b = Load<Quad>(src + r + 2 + t * stride);
      y[t] = {__builtin_shuffle(a, b, QuadIndex{0, 4, 2, 6}), __builtin_shuffle(a, b, QuadIndex{1, 5, 3, 7})};
    }
    FirstStageOfFourGroups<Inverse, Size>(y, dst, at, scaled, scale);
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

// The radix-4 butterfly on lanes lane .. lane+kLanes<V>-1 of the blocks at
// x + m*q, m = 0 .. 3, with the twiddles of the blocks at t (w^k), t + q
// (w^2k) and t + 2q (w^3k): out[m] belongs to the block at x + m*q.
template <bool Inverse, typename V>
DSP_INLINE void Butterfly(const Cplx* x, const Cplx* __restrict t, size_t q, size_t lane, Split<V>* out) {
  const Split<V> x0 = LoadSplit<V>(x, lane);
  const Split<V> a1 = Multiply(LoadSplit<V>(x + q, lane), LoadSplit<V>(t + q, lane));
  const Split<V> a2 = Multiply(LoadSplit<V>(x + 2 * q, lane), LoadSplit<V>(t, lane));
  const Split<V> a3 = Multiply(LoadSplit<V>(x + 3 * q, lane), LoadSplit<V>(t + 2 * q, lane));
  const Split<V> b0 = x0 + a1, b1 = x0 - a1;
  const Split<V> b2 = a2 + a3, b3 = Turn<Inverse>(a2 - a3);
  out[0] = b0 + b2;
  out[1] = b1 + b3;
  out[2] = b0 - b2;
  out[3] = b1 - b3;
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
__attribute__((target("avx2"))) void RunQuads(const FftKernel& kernel, const Cplx* src, Cplx* dst,
                                              bool scaled, double scale) {
  RunEither<Quad>(kernel, src, dst, scaled, scale);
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
