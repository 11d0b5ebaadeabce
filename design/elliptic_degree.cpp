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

// 4·sqrt(q)·(S1/(1 + 2·S2))² with S1 = Σ q^(m·(m+1)), m = 0..6, and
// S2 = Σ q^(m²), m = 1..6: the modulus of nome q.
double modulusOfNome(double q) {
  double s1 = 0.0;
  double s2 = 0.0;
  for (int m = 0; m < kNomeTerms; ++m) {
    s1 += std::pow(q, static_cast<double>(m * (m + 1)));
    if (m >= 1) s2 += std::pow(q, static_cast<double>(m * m));
  }
  const double ratio = s1 / (1.0 + 2.0 * s2);
  return 4.0 * std::sqrt(q) * (ratio * ratio);
}

// Below this nome the seven terms of the series reach the rounding (q^42 is
// under 1e-57); above it the complementary nome is.
constexpr double kNomeLimit = 0.043213918263772250;  // e^-π

// Below this kc^N and the sn product are taken in logarithms, far from the
// end of the double range.
constexpr double kPowerFloor = 1e-200;

}  // namespace

Modulus ellipticModulus(int32_t N, double k1, double tol) {
  if (k1 < kModulusMin) {
    // Nome series: q = q1^(1/N) = exp(−π·R1/N) with R1 = K'(k1)/K(k1).
    if (k1 == 0.0) return {0.0, 1.0};
    const double ratio = ellipticRatio(k1, tol);
    const double q1 = std::exp(-kPi * ratio);
    const double q = std::pow(q1, 1.0 / N);
    if (q <= kNomeLimit) {
      const double k = modulusOfNome(q);
      return {k, std::sqrt(1.0 - k * k)};
    }
    // Near q = 1 the series would need many terms; the complementary nome
    // exp(π²/ln q) = exp(−π·N/R1) gives k' with the same seven.
    const double kc = modulusOfNome(std::exp(-kPi * N / ratio));
    return {std::sqrt(1.0 - kc * kc), kc};
  }
  // Complementary moduli: k' = kc^N · (∏ sn((2i − 1)/N, kc))⁴.
  const double kc = std::sqrt(1.0 - k1 * k1);
  const int32_t halfOrder = N / 2;
  double product = 1.0;
  for (int32_t i = 1; i <= halfOrder; ++i)
    product *= snNormalized((2.0 * i - 1.0) / N, kc);
  const double product2 = product * product;
  const double power = powerBySquaring(kc, N);
  double kp = power * (product2 * product2);
  if (power < kPowerFloor || product2 * product2 < kPowerFloor) {
    // Where the power or the product would underflow: ln k' as a sum.
    double logKp = N * std::log(kc);
    for (int32_t i = 1; i <= halfOrder; ++i) logKp += 4.0 * std::log(snNormalized((2.0 * i - 1.0) / N, kc));
    kp = std::exp(logKp);
  }
  return {std::sqrt(1.0 - kp * kp), kp};
}

double ellipticDegree(int32_t N, double k1, double tol) { return ellipticModulus(N, k1, tol).k; }

}  // namespace jacobi
