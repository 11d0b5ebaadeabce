// Test support: a cascade stored in vectors, the designer chosen by type, and
// an evaluation of H(e^jw) from num/den that does not use project code.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <vector>

#include "design/design.h"

namespace design_test {

constexpr double kTol = 2.220446049250313e-16;  // 2^-52, the effect's Landen threshold

struct CascadeStore {
  explicit CascadeStore(int32_t N, double fill = std::numeric_limits<double>::quiet_NaN())
      : rows(sectionCount(N) + 1),
        analogNum(3 * rows, fill),
        analogDen(3 * rows, fill),
        protoNum(3 * rows, fill),
        protoDen(3 * rows, fill),
        num(5 * rows, fill),
        den(5 * rows, fill) {}

  SectionCascade view() {
    return {analogNum.data(), analogDen.data(), protoNum.data(), protoDen.data(), num.data(), den.data()};
  }

  int32_t rows;
  std::vector<double> analogNum, analogDen, protoNum, protoDen, num, den;
};

// Gains in dB, as the designers take them.
struct Band {
  double G0, G, GB, Gs;
  double w0, Dw;
};

inline void designByType(FilterType type, int32_t N, const Band& b, CascadeStore& s) {
  const SectionCascade c = s.view();
  switch (type) {
    case Butterworth: designButterworth(N, b.G0, b.G, b.GB, b.w0, b.Dw, c); break;
    case ChebyshevI: designChebyshev1(N, b.G0, b.G, b.GB, b.w0, b.Dw, c); break;
    case ChebyshevII: designChebyshev2(N, b.G0, b.G, b.GB, b.w0, b.Dw, c); break;
    case Elliptic: designElliptic(N, b.G0, b.G, b.GB, b.w0, b.Dw, b.Gs, kTol, c); break;
  }
}

inline const char* typeName(FilterType type) {
  switch (type) {
    case Butterworth: return "Butterworth";
    case ChebyshevI: return "ChebyshevI";
    case ChebyshevII: return "ChebyshevII";
    case Elliptic: return "Elliptic";
  }
  return "?";
}

// H(e^jw) = ∏ num_i(z)/den_i(z), each a polynomial in z⁻¹ of degree 4,
// evaluated directly in long double.
inline std::complex<long double> response(const CascadeStore& s, long double w) {
  using C = std::complex<long double>;
  const C zinv = std::polar(1.0L, -w);
  C h = 1.0L;
  for (int32_t i = 0; i < s.rows; ++i) {
    C n = 0.0L, d = 0.0L, p = 1.0L;
    for (int j = 0; j < 5; ++j) {
      n += static_cast<long double>(s.num[5 * i + j]) * p;
      d += static_cast<long double>(s.den[5 * i + j]) * p;
      p *= zinv;
    }
    h *= n / d;
  }
  return h;
}

inline long double gainDb(const CascadeStore& s, long double w) {
  return 20.0L * std::log10(std::abs(response(s, w)));
}

// Bisection for the crossing of levelDb between a and b, where
// gainDb - levelDb changes sign.
inline long double crossing(const CascadeStore& s, long double levelDb, long double a, long double b) {
  long double fa = gainDb(s, a) - levelDb;
  for (int it = 0; it < 200 && b - a > 1e-15L; ++it) {
    const long double m = (a + b) / 2.0L;
    const long double fm = gainDb(s, m) - levelDb;
    if ((fm < 0.0L) == (fa < 0.0L)) {
      a = m;
      fa = fm;
    } else {
      b = m;
    }
  }
  return (a + b) / 2.0L;
}

}  // namespace design_test
