// The vector types and the plain loads and stores that the FFT's vector
// code shares: the kernel's two copies (dsp/fft_split_layout.h and what
// includes it) and the real transform's fold (dsp/fft_real.cpp).
#pragma once

namespace dsp_internal::fft {

// Everything the vector code runs is inlined into its callers, also in
// unoptimised builds: a vector passed between an AVX2 copy and a helper
// compiled for the baseline would not agree on how it is passed.
#define DSP_INLINE inline __attribute__((always_inline))

// One complex value as a vector (re, im), and four doubles as one vector;
// the index types pick lanes for __builtin_shuffle (and hold sign masks).
typedef double One __attribute__((vector_size(16)));
typedef long long OneIndex __attribute__((vector_size(16)));
typedef double Quad __attribute__((vector_size(32)));
typedef long long QuadIndex __attribute__((vector_size(32)));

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

}  // namespace dsp_internal::fft
