// The cascade loop on 256-bit vectors: four rows per instruction, for
// processors that have AVX2 (picked at run time). The target names AVX2 only,
// not FMA, so no multiply and add can be fused.
#include <algorithm>
#include <type_traits>

#include "engine/filter_kernel.h"

#if defined(QUOREL_KERNEL_AVX2)
#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx2")

#include "engine/filter_kernel_wavefront.h"

namespace {

struct Avx2Ops {
  using Vec = __m256d;
  using Mask = __m256d;
  static constexpr int kWidth = 4;
  static Vec Load(const double* p) { return _mm256_loadu_pd(p); }
  static void Store(double* p, Vec a) { _mm256_storeu_pd(p, a); }
  static Vec Set1(double x) { return _mm256_set1_pd(x); }
  static Vec Mul(Vec a, Vec b) { return _mm256_mul_pd(a, b); }
  static Vec Add(Vec a, Vec b) { return _mm256_add_pd(a, b); }
  static Vec Sub(Vec a, Vec b) { return _mm256_sub_pd(a, b); }
  static Vec Select(Vec mask, Vec a, Vec b) { return _mm256_blendv_pd(b, a, mask); }
  static Vec ShiftIn(Vec last, double x) {
    const Vec rotated = _mm256_permute4x64_pd(last, _MM_SHUFFLE(2, 1, 0, 3));
    return _mm256_blend_pd(rotated, _mm256_set1_pd(x), 0x1);
  }
  using LaneIndex = __m256i;
  static LaneIndex IndexOf(int lane) { return _mm256_setr_epi32(2 * lane, 2 * lane + 1, 0, 0, 0, 0, 0, 0); }
  static double Lane(Vec a, LaneIndex index) {
    return _mm256_cvtsd_f64(_mm256_castsi256_pd(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(a), index)));
  }
  static Vec ActiveRows(Vec row, int step, int n) {
    const Vec started = _mm256_cmp_pd(row, _mm256_set1_pd(step), _CMP_LE_OQ);
    const Vec unfinished = _mm256_cmp_pd(row, _mm256_set1_pd(double(step) - n + 1), _CMP_GE_OQ);
    return _mm256_and_pd(started, unfinished);
  }
};

}  // namespace

void FilterRowsAvx2(const double* in, double* out, int n, int sections, double w0,
                    const double* protoDen, const double* protoNum, double* state) {
  FilterRowsWavefront<Avx2Ops>(in, out, n, sections, w0, protoDen, protoNum, state);
}

#pragma GCC pop_options

#else

// Without AVX2 support in this build the path is never chosen.
void FilterRowsAvx2(const double* in, double* out, int n, int sections, double w0,
                    const double* protoDen, const double* protoNum, double* state) {
  FilterRowsPlain(in, out, n, sections, w0, protoDen, protoNum, state);
}

#endif
