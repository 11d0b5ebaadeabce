// sn, cd and the inverse of sn with normalised arguments (u = 1 is K(k)),
// by the descending Landen transformation.
#include <cmath>

#include "design/design.h"
#include "design/jacobi.h"

namespace jacobi {

double snNormalized(double u, double k) {
  double terms[kLandenCapacity];
  const int n = landenSequence(k, kSnThreshold, terms);
  double w = std::sin(u * kPi / 2.0);
  for (int i = n - 1; i >= 0; --i) {
    const double mu = terms[i];
    w = (1.0 + mu) * w / (1.0 + mu * (w * w));
  }
  return w;
}

namespace {

// w ← (1 + μ)·w / (1 + μ·w²) in complex arithmetic.
Complex landenStep(Complex w, double mu) {
  const Complex numerator = (1.0 + mu) * w;
  const Complex denominator = Complex{1.0, 0.0} + mu * (w * w);
  return complexDivide(numerator, denominator);
}

// x − y·trunc(x/y), folded into [−y/2, y/2]. A quotient that truncates to 0
// leaves x as it is, so that an infinite period (k = 0) reduces nothing
// instead of giving ∞·0.
double symmetricRemainder(double x, double y) {
  const double quotient = std::trunc(x / y);
  double r = quotient == 0.0 ? x : x - y * quotient;
  if (std::fabs(r) > y / 2.0) r = r > 0.0 ? r - y : r + y;
  return r;
}

}  // namespace

namespace {

// cos(u·π/2) for complex u.
Complex cosineOfQuarterPeriods(Complex u) {
  const double x = u.re * kPi / 2.0;
  const double y = u.im * kPi / 2.0;
  return {std::cos(x) * std::cosh(y), -(std::sin(x) * std::sinh(y))};
}

Complex descend(Complex w, const double (&terms)[kLandenCapacity], int n) {
  for (int i = n - 1; i >= 0; --i) w = landenStep(w, terms[i]);
  return w;
}

}  // namespace

Complex cdNormalized(Complex u, double k, double tol) {
  const Complex w = cosineOfQuarterPeriods(u);
  if (k == 1.0) return landenStep(w, 1.0);
  double terms[kLandenCapacity];
  return descend(w, terms, landenSequence(k, tol, terms));
}

Complex cdNormalized(Complex u, Modulus m, double tol) {
  if (m.kc == 0.0) return cdNormalized(u, 1.0, tol);
  const Complex w = cosineOfQuarterPeriods(u);
  double terms[kLandenCapacity];
  return descend(w, terms, landenSequence(m, tol, terms));
}

Complex asnNormalized(Complex w, double k, double tol) {
  double terms[kLandenCapacity];
  const int n = landenSequence(k, tol, terms);
  // Ascending recursion towards modulus 0, where sn is the sine.
  for (int i = 0; i < n; ++i) {
    const double kappa = i == 0 ? k : terms[i - 1];
    const Complex root = complexSqrt(Complex{1.0, 0.0} - (kappa * kappa) * (w * w));
    const Complex divisor = ((1.0 + terms[i]) / 2.0) * (Complex{1.0, 0.0} + root);
    w = complexDivide(w, divisor);
  }
  // u = (2/π)·acos(w) through the principal logarithm of w + j·sqrt(1 − w²).
  const Complex s = complexSqrt(Complex{1.0, 0.0} - w * w);
  const Complex lambda = complexLog(w + timesJ(s));
  const Complex u{2.0 / kPi * lambda.im, -(2.0 / kPi * lambda.re)};
  const double ratio = ellipticRatio(k, tol);
  return {1.0 - symmetricRemainder(u.re, 4.0), -symmetricRemainder(u.im, 2.0 * ratio)};
}

}  // namespace jacobi
