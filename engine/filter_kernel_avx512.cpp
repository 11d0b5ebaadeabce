// The cascade loop on 512-bit vectors: eight rows per instruction, for
// processors that have AVX-512 (picked at run time). That target brings fused
// multiply-add with it, so contraction is switched off here as well as in the
// build: every multiply and add rounds on its own, as in the plain loop.
#include <algorithm>
#include <type_traits>

#include "engine/filter_kernel.h"

#if defined(QUOREL_KERNEL_AVX512)
#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx512f")
#pragma GCC optimize("fp-contract=off")

#include "engine/filter_kernel_wavefront.h"

namespace {

struct Avx512Ops {
  using Vec = __m512d;
  using Mask = __mmask8;
  static constexpr int kWidth = 8;
  static Vec Load(const double* p) { return _mm512_loadu_pd(p); }
  static void Store(double* p, Vec a) { _mm512_storeu_pd(p, a); }
  static Vec Set1(double x) { return _mm512_set1_pd(x); }
  static Vec Mul(Vec a, Vec b) { return _mm512_mul_pd(a, b); }
  static Vec Add(Vec a, Vec b) { return _mm512_add_pd(a, b); }
  static Vec Sub(Vec a, Vec b) { return _mm512_sub_pd(a, b); }
  static Vec Select(Mask mask, Vec a, Vec b) { return _mm512_mask_blend_pd(mask, b, a); }
  // Lane 0 takes x (lane 7 of the broadcast), lane j lane j - 1 of last.
  static Vec ShiftIn(Vec last, double x) {
    // (The masked form with all lanes set: the plain one trips a false
    // "uninitialized" warning inside the compiler's own header.)
    const __m512i high = _mm512_castpd_si512(last);
    const __m512i low = _mm512_castpd_si512(_mm512_set1_pd(x));
    return _mm512_castsi512_pd(_mm512_mask_alignr_epi64(high, 0xFF, high, low, 7));
  }
  using LaneIndex = __m512i;
  static LaneIndex IndexOf(int lane) { return _mm512_set1_epi64(lane); }
  static double Lane(Vec a, LaneIndex index) {
    // (The masked form again, for the same false warning.)
    return _mm512_cvtsd_f64(_mm512_mask_permutexvar_pd(a, 0xFF, index, a));
  }
  static Mask ActiveRows(Vec row, int step, int n) {
    return _mm512_cmp_pd_mask(row, _mm512_set1_pd(step), _CMP_LE_OQ) &
           _mm512_cmp_pd_mask(row, _mm512_set1_pd(double(step) - n + 1), _CMP_GE_OQ);
  }
};

}  // namespace

void FilterRowsAvx512(const double* in, double* out, int n, int sections, double w0,
                      const double* protoDen, const double* protoNum, double* state) {
  FilterRowsWavefront<Avx512Ops>(in, out, n, sections, w0, protoDen, protoNum, state);
}

#pragma GCC pop_options

#else

// Without AVX-512 support in this build the path is never chosen.
void FilterRowsAvx512(const double* in, double* out, int n, int sections, double w0,
                      const double* protoDen, const double* protoNum, double* state) {
  FilterRowsPlain(in, out, n, sections, w0, protoDen, protoNum, state);
}

#endif
