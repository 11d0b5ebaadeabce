// The section loop on 128-bit vectors: two grid points per instruction. SSE2
// is part of every x86-64 processor and of the 32-bit build's baseline.
#include "analysis/response/response_kernel.h"

#if defined(__SSE2__)
#include <cmath>
#include <emmintrin.h>

#include "analysis/response/response_kernel_impl.h"

namespace {

struct Sse2Ops {
  using Vec = __m128d;
  static constexpr int kWidth = 2;
  static constexpr int kUnroll = 2;
  static Vec Load(const double* p) { return _mm_load_pd(p); }
  static void Store(double* p, Vec a) { _mm_store_pd(p, a); }
  static Vec Set1(double x) { return _mm_set1_pd(x); }
  static Vec Mul(Vec a, Vec b) { return _mm_mul_pd(a, b); }
  static Vec Add(Vec a, Vec b) { return _mm_add_pd(a, b); }
  static Vec Sub(Vec a, Vec b) { return _mm_sub_pd(a, b); }
  static Vec Div(Vec a, Vec b) { return _mm_div_pd(a, b); }
  static Vec Neg(Vec a) { return _mm_xor_pd(a, _mm_set1_pd(-0.0)); }
  static bool AllAtLeast(Vec a, double x) {
    return _mm_movemask_pd(_mm_cmpge_pd(a, _mm_set1_pd(x))) == 0x3;
  }
  // Two points (r0 i0 | r1 i1) to (r0 r1) and (i0 i1), and back.
  static void LoadSplit(const Cplx* p, Vec& re, Vec& im) {
    const double* d = &p->re;
    const Vec a0 = _mm_loadu_pd(d), a1 = _mm_loadu_pd(d + 2);
    re = _mm_unpacklo_pd(a0, a1);
    im = _mm_unpackhi_pd(a0, a1);
  }
  static void StoreJoin(Cplx* p, Vec re, Vec im) {
    double* d = &p->re;
    _mm_storeu_pd(d, _mm_unpacklo_pd(re, im));
    _mm_storeu_pd(d + 2, _mm_unpackhi_pd(re, im));
  }
};

}  // namespace

void CascadeResponseSse2(const Cplx* zinv, Cplx* response, int n, int sections,
                         const double* num, const double* den) {
  CascadeResponseBlocks<Sse2Ops>(zinv, response, n, sections, num, den);
}

#else

// Without SSE2 in this build the path is never chosen.
void CascadeResponseSse2(const Cplx* zinv, Cplx* response, int n, int sections,
                         const double* num, const double* den) {
  CascadeResponseScalar(zinv, response, n, sections, num, den);
}

#endif
