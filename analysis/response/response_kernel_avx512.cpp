// The section loop on 512-bit vectors: eight grid points per instruction, for
// processors that have AVX-512F (picked at run time). No multiply and add is
// fused: the arithmetic is written as separate intrinsics and the library is
// built without contraction.
#include "analysis/response/response_kernel.h"

#if defined(QUOREL_RESPONSE_AVX512)
#include <cmath>
#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx512f")

#include "analysis/response/response_kernel_impl.h"

namespace {

struct Avx512Ops {
  using Vec = __m512d;
  static constexpr int kWidth = 8;
  static constexpr int kUnroll = 2;
  static Vec Load(const double* p) { return _mm512_load_pd(p); }
  static void Store(double* p, Vec a) { _mm512_store_pd(p, a); }
  static Vec Set1(double x) { return _mm512_set1_pd(x); }
  static Vec Mul(Vec a, Vec b) { return _mm512_mul_pd(a, b); }
  static Vec Add(Vec a, Vec b) { return _mm512_add_pd(a, b); }
  static Vec Sub(Vec a, Vec b) { return _mm512_sub_pd(a, b); }
  static Vec Div(Vec a, Vec b) { return _mm512_div_pd(a, b); }
  static Vec Neg(Vec a) {
    // Integer xor: the floating-point one needs AVX-512DQ.
    const __m512i sign = _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ull));
    return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a), sign));
  }
  static bool AllAtLeast(Vec a, double x) {
    return _mm512_cmp_pd_mask(a, _mm512_set1_pd(x), _CMP_GE_OQ) == 0xFF;
  }
  // Eight points: even and odd doubles of the two loads picked by index
  // (index 8 and up selects from the second operand); the store interleaves
  // back the same way.
  static void LoadSplit(const Cplx* p, Vec& re, Vec& im) {
    const double* d = &p->re;
    const Vec a0 = _mm512_loadu_pd(d), a1 = _mm512_loadu_pd(d + 8);
    re = _mm512_permutex2var_pd(a0, _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14), a1);
    im = _mm512_permutex2var_pd(a0, _mm512_setr_epi64(1, 3, 5, 7, 9, 11, 13, 15), a1);
  }
  static void StoreJoin(Cplx* p, Vec re, Vec im) {
    double* d = &p->re;
    _mm512_storeu_pd(d, _mm512_permutex2var_pd(re, _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11), im));
    _mm512_storeu_pd(d + 8,
                     _mm512_permutex2var_pd(re, _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15), im));
  }
};

}  // namespace

void CascadeResponseAvx512(const Cplx* zinv, Cplx* response, int n, int sections,
                           const double* num, const double* den) {
  CascadeResponseBlocks<Avx512Ops>(zinv, response, n, sections, num, den);
}

#pragma GCC pop_options

#else

// Without AVX-512 support in this build the path is never chosen.
void CascadeResponseAvx512(const Cplx* zinv, Cplx* response, int n, int sections,
                           const double* num, const double* den) {
  CascadeResponseScalar(zinv, response, n, sections, num, den);
}

#endif
