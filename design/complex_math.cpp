// Complex square root, division and logarithm used by the Jacobi functions.
#include <cmath>
#include <complex>

#include "design/jacobi.h"

namespace jacobi {

Complex complexSqrt(Complex z) {
  const double x = z.re;
  const double y = z.im;
  // Zero leaves early because the ratio below would be 0/0 and turn the result into NaN.
  if (x == 0.0 && y == 0.0) return {0.0, 0.0};
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  // m = sqrt((|x| + |z|)/2) with the larger part factored out, so no square overflows: 3 + 4j has
  // t = 0.75, m = 2, root 2 + j.
  double m;
  if (ay <= ax) {
    const double t = ay / ax;
    m = std::sqrt(ax) * std::sqrt((1.0 + std::sqrt(1.0 + t * t)) / 2.0);
  } else {
    const double t = ax / ay;
    m = std::sqrt(ay) * std::sqrt((t + std::sqrt(1.0 + t * t)) / 2.0);
  }
  // The smaller part follows from 2·re·im = y, avoiding the cancelling difference |z| − |x|.
  if (x >= 0.0) return {m, y / (2.0 * m)};
  return {ay / (2.0 * m), y < 0.0 ? -m : m};
}

Complex complexDivide(Complex a, Complex b) {
  if (std::fabs(b.im) <= std::fabs(b.re)) {
    // |ratio| <= 1 here, so b's parts are never squared.
    const double ratio = b.im / b.re;
    const double den = b.re + b.im * ratio;
    return {(a.re + a.im * ratio) / den, (a.im - a.re * ratio) / den};
  }
  const double ratio = b.re / b.im;
  const double den = b.re * ratio + b.im;
  return {(a.re * ratio + a.im) / den, (a.im * ratio - a.re) / den};
}

Complex complexLog(Complex z) {
  const std::complex<double> l = std::log(std::complex<double>(z.re, z.im));
  return {l.real(), l.imag()};
}

}  // namespace jacobi
