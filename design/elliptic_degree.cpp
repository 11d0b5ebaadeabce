// The degree equation of the elliptic design: the modulus k of an order-N
// response from the modulus k1 of its gains.
#include <cmath>

#include "design/design.h"
#include "design/jacobi.h"

namespace jacobi {

namespace {

// x^n for n >= 0 by repeated squaring.
double powerBySquaring(double x, int32_t n) {
  double result = 1.0;
  double base = x;
  while (n > 0) {
    if (n & 1) result *= base;
    base *= base;
    n >>= 1;
  }
  return result;
}

}  // namespace

double ellipticDegree(int32_t N, double k1, double tol) {
  if (k1 < kModulusMin) {
    // Nome series: q = q1^(1/N), k = 4·sqrt(q)·(S1/(1 + 2·S2))².
    const double q1 = k1 == 0.0 ? 0.0 : std::exp(-kPi * ellipticRatio(k1, tol));
    const double q = std::pow(q1, 1.0 / N);
    double s1 = 0.0;
    double s2 = 0.0;
    for (int m = 0; m < kNomeTerms; ++m) {
      s1 += std::pow(q, static_cast<double>(m * (m + 1)));
      if (m >= 1) s2 += std::pow(q, static_cast<double>(m * m));
    }
    const double ratio = s1 / (1.0 + 2.0 * s2);
    return 4.0 * std::sqrt(q) * (ratio * ratio);
  }
  // Complementary moduli: k' = kc^N · (∏ sn((2i − 1)/N, kc))⁴.
  const double kc = std::sqrt(1.0 - k1 * k1);
  const int32_t halfOrder = N / 2;
  double product = 1.0;
  for (int32_t i = 1; i <= halfOrder; ++i)
    product *= snNormalized((2.0 * i - 1.0) / N, kc);
  const double product2 = product * product;
  const double kp = powerBySquaring(kc, N) * (product2 * product2);
  return std::sqrt(1.0 - kp * kp);
}

}  // namespace jacobi
