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

int landenSequence(Modulus m, double t, double (&terms)[kLandenCapacity]) {
  if (m.kc >= kComplementFromBelow) return landenSequence(m.k, t, terms);
  // k' = 0 is the modulus 1, whose terms stay at 1 up to the capacity.
  if (m.kc == 0.0) return landenSequence(1.0, t, terms);
  // μ = (k/(1 + k'))² = (1 − k')/(1 + k'), with the complement of μ,
  // 2·sqrt(k')/(1 + k'), carried while it is small; once it is not, the
  // terms descend from μ as from any modulus.
  int n = 0;
  double c = m.k;
  double cc = m.kc;
  while (c > t && n < kLandenCapacity) {
    if (cc < 0.5) {
      c = (1.0 - cc) / (1.0 + cc);
      cc = 2.0 * std::sqrt(cc) / (1.0 + cc);
    } else {
      const double q = c / (1.0 + std::sqrt(1.0 - c * c));
      c = q * q;
    }
    terms[n++] = c;
  }
  return n;
}

namespace {

// (π/2)·∏(1 + μi) over the Landen terms of k.
double productOfTerms(const double (&terms)[kLandenCapacity], int n) {
  double product = 1.0;
  for (int i = 0; i < n; ++i) product *= 1.0 + terms[i];
  return kPi / 2.0 * product;
}

double landenProduct(double k, double tol) {
  double terms[kLandenCapacity];
  return productOfTerms(terms, landenSequence(k, tol, terms));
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

double landenK(Modulus m, double tol) {
  if (m.kc == 0.0) return landenK(1.0, tol);
  double terms[kLandenCapacity];
  return productOfTerms(terms, landenSequence(m, tol, terms));
}

double ellipticRatio(double k, double tol) {
  if (k == 1.0) return 0.0;
  const double K = ellipticK(k, tol);
  const double Kp = k < kModulusMin ? logarithmicK(k) : landenProduct(std::sqrt(1.0 - k * k), tol);
  return Kp / K;
}

}  // namespace jacobi
