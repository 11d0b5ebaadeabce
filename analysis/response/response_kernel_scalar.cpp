// The section loop one grid point at a time: the copy for processors without
// vector units, and the reference the vector copies are checked against.
#include "analysis/response/response_kernel_impl.h"

namespace {

struct ScalarOps {
  using Vec = double;
  static constexpr int kWidth = 1;
  static constexpr int kUnroll = 1;
  static Vec Load(const double* p) { return *p; }
  static void Store(double* p, Vec a) { *p = a; }
  static Vec Set1(double x) { return x; }
  static Vec Mul(Vec a, Vec b) { return a * b; }
  static Vec Add(Vec a, Vec b) { return a + b; }
  static Vec Sub(Vec a, Vec b) { return a - b; }
  static Vec Div(Vec a, Vec b) { return a / b; }
  static Vec Neg(Vec a) { return -a; }
  static bool AllAtLeast(Vec a, double x) { return a >= x; }
  static void LoadSplit(const Cplx* p, Vec& re, Vec& im) {
    re = p->re;
    im = p->im;
  }
  static void StoreJoin(Cplx* p, Vec re, Vec im) { *p = Cplx{re, im}; }
};

}  // namespace

void CascadeResponseScalar(const Cplx* zinv, Cplx* response, int n, int sections,
                           const double* num, const double* den) {
  CascadeResponseBlocks<ScalarOps>(zinv, response, n, sections, num, den);
}
