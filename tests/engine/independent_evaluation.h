// A test-only judge of a designed cascade, apart from the design check's
// own arithmetic: each row's fourth-order section, rebuilt from its
// prototype row and the kernel's cosine as the band shift defines it,
// evaluated on the unit circle as polynomials in z⁻¹, and its poles found as
// the roots of its denominator polynomial by simultaneous iteration.
//
// A narrow band at a low centre makes these polynomials nearly vanish among
// the poles (a denominator of 1e-16 from terms of 1): there the sections are
// built and evaluated in 113-bit floating point (GCC's __float128, plain
// arithmetic, no library), elsewhere long double is enough and far faster.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "design/design.h"
#include "design/jacobi.h"
#include "engine/cascade.h"
#include "engine/filter_kernel.h"

namespace independent {

using Real = long double;
using Cplx = std::complex<Real>;

using Quad = __float128;

// Section i of the cascade as polynomials in z⁻¹ of degree 4.
template <class T>
struct Section {
  T num[5];
  T den[5];
};

template <class T>
Section<T> SectionOf(const Cascade& c, int32_t i, T c0, bool shelf) {
  const T p0 = c.protoNum[3 * i], p1 = c.protoNum[3 * i + 1], p2 = c.protoNum[3 * i + 2];
  const T q1 = c.protoDen[3 * i + 1], q2 = c.protoDen[3 * i + 2];
  Section<T> s{};
  if (shelf) {
    // ζ = c0·z⁻¹ with c0 = ±1.
    s.num[0] = p0, s.num[1] = c0 * p1, s.num[2] = p2;
    s.den[0] = 1, s.den[1] = c0 * q1, s.den[2] = q2;
    return s;
  }
  // ζ = z⁻¹·(c0 − z⁻¹)/(1 − c0·z⁻¹), numerator and denominator times
  // (1 − c0·z⁻¹)^k, k the row's degree in ζ: a higher power would add
  // poles at z = c0 that the row does not have.
  const int k = (p2 != 0 || q2 != 0) ? 2 : (p1 != 0 || q1 != 0) ? 1 : 0;
  if (k == 2) {
    const T cc = c0 * c0;
    const T n[5] = {p0, c0 * (p1 - 2 * p0), (p0 - p1 + p2) * cc - p1, c0 * (p1 - 2 * p2), p2};
    const T d[5] = {1, c0 * (q1 - 2), (1 - q1 + q2) * cc - q1, c0 * (q1 - 2 * q2), q2};
    std::copy(n, n + 5, s.num);
    std::copy(d, d + 5, s.den);
  } else if (k == 1) {
    s.num[0] = p0, s.num[1] = c0 * (p1 - p0), s.num[2] = -p1;
    s.den[0] = 1, s.den[1] = c0 * (q1 - 1), s.den[2] = -q1;
  } else {
    s.num[0] = p0;
    s.den[0] = 1;
  }
  return s;
}

// |a[0] + a[1]·x + ... + a[4]·x⁴|² at x = xr + j·xi, by Horner in T.
template <class T>
Real PolynomialNorm(const T (&a)[5], T xr, T xi) {
  T vr = a[4], vi = 0;
  for (int j = 3; j >= 0; --j) {
    const T r = vr * xr - vi * xi + a[j];
    vi = vr * xi + vi * xr;
    vr = r;
  }
  return static_cast<Real>(vr * vr + vi * vi);
}

// Roots of a[0] + a[1]·x + ... + a[deg]·x^deg (a[deg] != 0) by the
// Durand-Kerner iteration, then Newton steps on each root.
inline int Roots(const Real (&a)[5], Cplx (&roots)[4]) {
  int deg = 4;
  while (deg > 0 && a[deg] == 0) --deg;
  if (deg == 0) return 0;
  Real monic[5] = {};
  for (int j = 0; j <= deg; ++j) monic[j] = a[j] / a[deg];
  const auto eval = [&](Cplx x) {
    Cplx v = 1;
    for (int j = deg - 1; j >= 0; --j) v = v * x + monic[j];
    return v;
  };
  Real radius = 0;
  for (int j = 0; j < deg; ++j) radius = std::max(radius, std::fabs(monic[j]));
  radius = 1 + radius;
  for (int r = 0; r < deg; ++r) roots[r] = std::polar(radius * 0.9L, 0.4L + 2 * 3.14159265358979323846L * r / deg);
  // Until no root moves by more than a few units of long double's rounding
  // (squared norms, so no square roots in the loop).
  for (int it = 0; it < 200; ++it) {
    Real change = 0;
    for (int r = 0; r < deg; ++r) {
      Cplx denom = 1;
      for (int s = 0; s < deg; ++s)
        if (s != r) denom *= roots[r] - roots[s];
      const Cplx step = eval(roots[r]) / denom;
      roots[r] -= step;
      change = std::max(change, std::norm(step) / std::max(std::norm(roots[r]), Real(1e-300)));
    }
    if (change < 1e-36L) break;
  }
  return deg;
}

// The cascade as the test sees it: sections at the kernel's cosine.
class Judge {
 public:
  explicit Judge(const Cascade& c) {
    double cosine, sine;
    RotationCoefficients(c.w0, &cosine, &sine);
    const bool shelf = sine == 0.0;
    for (int32_t i = 0; i < c.rows(); ++i) {
      sections_.push_back(SectionOf<Real>(c, i, cosine, shelf));
      quadSections_.push_back(SectionOf<Quad>(c, i, cosine, shelf));
    }
  }

  // 20·log10 |H(e^{jω})|, in 113 bits where the poles are near (nearPoles).
  Real GainDb(Real omega, bool nearPoles) const {
    const Real xr = std::cos(omega), xi = -std::sin(omega);
    return nearPoles ? Db(quadSections_, Quad(xr), Quad(xi)) : Db(sections_, xr, xi);
  }

  // 1 − |z| of the pole nearest the unit circle (negative outside it); the
  // poles z are the reciprocals of the roots in z⁻¹.
  Real Margin() const {
    Real worst = 1;
    for (const Section<Real>& s : sections_) {
      Cplx roots[4];
      const int n = Roots(s.den, roots);
      for (int r = 0; r < n; ++r) worst = std::min(worst, 1 - 1 / std::abs(roots[r]));
    }
    return worst;
  }

 private:
  template <class T>
  static Real Db(const std::vector<Section<T>>& sections, T xr, T xi) {
    Real db = 0;
    for (const Section<T>& s : sections)
      db += 10 * (std::log10(PolynomialNorm(s.num, xr, xi)) - std::log10(PolynomialNorm(s.den, xr, xi)));
    return db;
  }

  std::vector<Section<Real>> sections_;
  std::vector<Section<Quad>> quadSections_;
};

// The two digital frequencies of prototype frequency θ around w0:
// cos((ω+ + ω−)/2) = cos w0·cos(θ/2), ω+ − ω− = θ.
inline void BandPair(Real w0, Real theta, Real& lower, Real& upper) {
  const Real centre = std::acos(std::cos(w0) * std::cos(theta / 2));
  lower = centre - theta / 2;
  upper = centre + theta / 2;
}

}  // namespace independent
