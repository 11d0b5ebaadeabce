// The section loop on 256-bit vectors: four grid points per instruction, for
// processors that have AVX2 (picked at run time). The target names AVX2 only,
// not FMA, so no multiply and add can be fused.
#include "analysis/response/response_kernel.h"

#if defined(QUOREL_RESPONSE_AVX2)
#include <cmath>
#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx2")

#include "analysis/response/response_kernel_impl.h"

namespace {

struct Avx2Ops {
  using Vec = __m256d;
  static constexpr int kWidth = 4;
  static constexpr int kUnroll = 2;
  static Vec Load(const double* p) { return _mm256_load_pd(p); }
  static void Store(double* p, Vec a) { _mm256_store_pd(p, a); }
  static Vec Set1(double x) { return _mm256_set1_pd(x); }
  static Vec Mul(Vec a, Vec b) { return _mm256_mul_pd(a, b); }
  static Vec Add(Vec a, Vec b) { return _mm256_add_pd(a, b); }
  static Vec Sub(Vec a, Vec b) { return _mm256_sub_pd(a, b); }
  static Vec Div(Vec a, Vec b) { return _mm256_div_pd(a, b); }
  static Vec Neg(Vec a) { return _mm256_xor_pd(a, _mm256_set1_pd(-0.0)); }
  static bool AllAtLeast(Vec a, double x) {
    return _mm256_movemask_pd(_mm256_cmp_pd(a, _mm256_set1_pd(x), _CMP_GE_OQ)) == 0xF;
  }
  // Four points: the 128-bit halves regrouped to (p0 p2) and (p1 p3), then
  // parts taken in-lane; the store is the reverse.
  static void LoadSplit(const Cplx* p, Vec& re, Vec& im) {
    const double* d = &p->re;
    const Vec a0 = _mm256_loadu_pd(d), a1 = _mm256_loadu_pd(d + 4);
    const Vec t0 = _mm256_permute2f128_pd(a0, a1, 0x20);
    const Vec t1 = _mm256_permute2f128_pd(a0, a1, 0x31);
    re = _mm256_unpacklo_pd(t0, t1);
    im = _mm256_unpackhi_pd(t0, t1);
  }
  static void StoreJoin(Cplx* p, Vec re, Vec im) {
    double* d = &p->re;
    const Vec lo = _mm256_unpacklo_pd(re, im);
    const Vec hi = _mm256_unpackhi_pd(re, im);
    _mm256_storeu_pd(d, _mm256_permute2f128_pd(lo, hi, 0x20));
    _mm256_storeu_pd(d + 4, _mm256_permute2f128_pd(lo, hi, 0x31));
  }
};

}  // namespace

void CascadeResponseAvx2(const Cplx* zinv, Cplx* response, int n, int sections,
                         const double* num, const double* den) {
  CascadeResponseBlocks<Avx2Ops>(zinv, response, n, sections, num, den);
}

#pragma GCC pop_options

#else

// Without AVX2 support in this build the path is never chosen.
void CascadeResponseAvx2(const Cplx* zinv, Cplx* response, int n, int sections,
                         const double* num, const double* den) {
  CascadeResponseScalar(zinv, response, n, sections, num, den);
}

#endif
