// Descending Landen transformation and the complete elliptic integrals it gives.
#include <cmath>

#include "design/design.h"
#include "design/jacobi.h"

namespace jacobi {

int landenSequence(double k, double t, double (&terms)[kLandenCapacity]) {
  // A threshold >= 0 ends the loop after at most 13 terms (9 at 2^-52);
  // the capacity bound also stops a modulus of exactly 1, whose terms
  // stay at 1.
  int n = 0;
  double c = k;
  while (c > t && n < kLandenCapacity) {
    const double q = c / (1.0 + std::sqrt(1.0 - c * c));
    c = q * q;
    terms[n++] = c;
  }
  return n;
}

namespace {

// (π/2)·∏(1 + μi) over the Landen terms of k.
double landenProduct(double k, double tol) {
  double terms[kLandenCapacity];
  const int n = landenSequence(k, tol, terms);
  double product = 1.0;
  for (int i = 0; i < n; ++i) product *= 1.0 + terms[i];
  return kPi / 2.0 * product;
}

// K near k = 1 (kc = k' small), or K' near k = 0 (kc = k small):
// Λ + (Λ − 1)·kc²/4 with Λ = −ln(kc/4). At kc = 0 the integral is infinite;
// the correction term is left out there rather than turning ∞·0 into NaN.
double logarithmicK(double kc) {
  const double lambda = -std::log(kc / 4.0);
  if (kc == 0.0) return lambda;
  return lambda + (lambda - 1.0) * (kc * kc) / 4.0;
}

}  // namespace

double ellipticK(double k, double tol) {
  if (k > kModulusMax) return logarithmicK(std::sqrt(1.0 - k * k));
  return landenProduct(k, tol);
}

double landenK(double k, double tol) {
  if (k == 1.0) return kPi / 2.0 * (1.0 + 1.0);
  return landenProduct(k, tol);
}

double ellipticRatio(double k, double tol) {
  if (k == 1.0) return 0.0;
  const double K = ellipticK(k, tol);
  const double Kp = k < kModulusMin ? logarithmicK(k) : landenProduct(std::sqrt(1.0 - k * k), tol);
  return Kp / K;
}

}  // namespace jacobi
