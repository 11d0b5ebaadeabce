// Magnitude, phase and group delay of the rotated-section cascade.
//
// With x = e^(-jw), the rotating element (c, d) = (cos w0, sqrt(1 - c*c)) of
// the sample loop is the delay v(x) = x (c - e x) / (1 - c x), e = c^2 + d^2
// (v = c x when d is 0), so a row is H_k = P_k(v) / Q_k(v) and
//   group delay = Re[ x v'(x) * sum_k (P_k'(v)/P_k(v) - Q_k'(v)/Q_k(v)) ].
// The phase's whole turns come from a walk over ascending frequencies: each
// step predicts the change from the group delay at both ends and takes the
// turn of the exact angle nearest that prediction, halving the step where
// the prediction is not clearly met. The walk also stops on every root of the
// rows near the unit circle, so no turn hides between two steps.
#include "analysis/response/band_response.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "design/design.h"
#include "engine/filter_kernel.h"

namespace {

using Complex = std::complex<double>;

constexpr double kDegreesPerRadian = 57.29577951308232;
// A step is accepted when the exact angle lies this close to the predicted
// one and the group delay changes this little over it (radians).
constexpr double kPhaseSlack = 0.5;
constexpr double kDelaySlack = 0.5;
// Halvings of one step at most (a step of pi / 2^40 is far below any root's
// distance from the circle that a double can show).
constexpr int kMaxHalvings = 40;

// a / b without the library's care for infinities (b is never 0 here).
inline Complex Divide(Complex a, Complex b) {
  const double m = b.real() * b.real() + b.imag() * b.imag();
  return {(a.real() * b.real() + a.imag() * b.imag()) / m, (a.imag() * b.real() - a.real() * b.imag()) / m};
}

struct Rotation {
  double c = 1.0;
  double e = 1.0;  // c^2 + d^2, as the element realises it
  bool plain = true;  // d == 0: the delay is c x
};

Rotation RotationOf(double w0) {
  double c = 1.0, d = 0.0;
  RotationCoefficients(w0, &c, &d);
  return Rotation{c, c * c + d * d, d == 0.0};
}

// H and the group delay at one angular frequency.
struct Point {
  Complex h;
  double delay = 0.0;
  double angle() const { return std::atan2(h.imag(), h.real()); }
};

Point Evaluate(const RotatedRows& rows, const Rotation& r, double w) {
  const Complex x(std::cos(w), -std::sin(w));
  Complex v, xdv;  // v(x) and x v'(x)
  if (r.plain) {
    v = r.c * x;
    xdv = v;
  } else {
    const Complex den = 1.0 - r.c * x;
    v = Divide(x * (r.c - r.e * x), den);
    xdv = Divide(x * (r.c - 2.0 * r.e * x + r.c * r.e * x * x), den * den);
  }
  Complex h(1.0, 0.0), sum(0.0, 0.0);
  for (int k = 0; k < rows.rows; ++k) {
    const double* b = rows.protoNum + 3 * k;
    const double* a = rows.protoDen + 3 * k;
    const Complex p = b[0] + v * (b[1] + v * b[2]);
    const Complex dp = b[1] + 2.0 * b[2] * v;
    const Complex q = 1.0 + v * (a[1] + v * a[2]);
    const Complex dq = a[1] + 2.0 * a[2] * v;
    h *= Divide(p, q);
    sum += Divide(dp, p) - Divide(dq, q);
  }
  return Point{h, (xdv * sum).real()};
}

// Roots of c0 + c1 v + c2 v^2 (none for a constant).
void RowRoots(double c0, double c1, double c2, std::vector<Complex>& roots) {
  if (c2 != 0.0) {
    const Complex s = std::sqrt(Complex(c1 * c1 - 4.0 * c2 * c0, 0.0));
    // The root of larger size first, the other from the product, so
    // neither loses digits to cancellation.
    const Complex big = (c1 >= 0.0 ? -c1 - s : -c1 + s) / (2.0 * c2);
    roots.push_back(big);
    if (big != 0.0) roots.push_back(c0 / (c2 * big));
  } else if (c1 != 0.0) {
    roots.push_back(-c0 / c1);
  }
}

// Where the walk must stop: 0, pi, and for every root x of a row's numerator
// or denominator near the unit circle, its frequency and the frequencies
// its distance from the circle away on both sides.
std::vector<double> RootStops(const RotatedRows& rows, const Rotation& r) {
  std::vector<Complex> v;
  for (int k = 0; k < rows.rows; ++k) {
    const double* b = rows.protoNum + 3 * k;
    const double* a = rows.protoDen + 3 * k;
    RowRoots(b[0], b[1], b[2], v);
    RowRoots(1.0, a[1], a[2], v);
  }
  std::vector<Complex> x;
  for (const Complex& rho : v) {
    if (r.plain) {
      if (r.c != 0.0) x.push_back(rho / r.c);
      continue;
    }
    // e x^2 - c (1 + rho) x + rho = 0
    const Complex p = r.c * (1.0 + rho);
    const Complex s = std::sqrt(p * p - 4.0 * r.e * rho);
    const Complex big = std::abs(p + s) >= std::abs(p - s) ? (p + s) / (2.0 * r.e) : (p - s) / (2.0 * r.e);
    x.push_back(big);
    if (big != 0.0) x.push_back(rho / (r.e * big));
  }
  std::vector<double> stops{0.0, kPi};
  for (const Complex& root : x) {
    const double size = std::abs(root);
    if (!(size > 0.0) || !std::isfinite(size)) continue;
    const double distance = std::fabs(std::log(size));
    if (distance > 0.5) continue;  // far from the circle: the steps see it
    const double w = std::fabs(std::arg(root));  // conjugate roots share it
    for (const double s : {w - distance, w, w + distance})
      if (s > 0.0 && s < kPi) stops.push_back(s);
  }
  return stops;
}

// Walks the unwrapped phase from (wa, phase a) to wb, b holding the exact
// values there on entry; returns the unwrapped phase at wb.
double Step(const RotatedRows& rows, const Rotation& r, double wa, double phaseA, double delayA, double wb,
            const Point& b, int halvings) {
  const double predicted = phaseA - 0.5 * (delayA + b.delay) * (wb - wa);
  const double angle = b.angle();
  const double turns = std::nearbyint((predicted - angle) / kTwoPi);
  const double phaseB = angle + turns * kTwoPi;
  const bool met = std::fabs(phaseB - predicted) < kPhaseSlack &&
                   std::fabs(b.delay - delayA) * (wb - wa) < kDelaySlack;
  if (met || halvings >= kMaxHalvings) return phaseB;
  const double wm = 0.5 * (wa + wb);
  const Point m = Evaluate(rows, r, wm);
  const double phaseM = Step(rows, r, wa, phaseA, delayA, wm, m, halvings + 1);
  return Step(rows, r, wm, phaseM, m.delay, wb, b, halvings + 1);
}

}  // namespace

RotatedRows RowsOf(const Cascade& cascade) {
  return RotatedRows{cascade.rows(), cascade.protoNum.data(), cascade.protoDen.data(), cascade.w0};
}

std::vector<double> LogSpacedHz(double fromHz, double toHz, int count) {
  std::vector<double> hz;
  if (count < 1) return hz;
  hz.reserve(static_cast<size_t>(count));
  const double span = std::log(toHz / fromHz);
  for (int i = 0; i < count; ++i)
    hz.push_back(i == 0 ? fromHz : i == count - 1 ? toHz : fromHz * std::exp(span * i / (count - 1)));
  return hz;
}

std::vector<ResponseRow> BandResponse(const RotatedRows& rows, double rateHz, const std::vector<double>& hz) {
  const Rotation r = RotationOf(rows.w0);
  const double toW = kTwoPi / rateHz;

  // Every stop of the walk, ascending: the asked frequencies (marked by
  // their index) and the roots' stops (index -1).
  struct Stop {
    double w;
    int index;
  };
  std::vector<Stop> stops;
  stops.reserve(hz.size() + 16);
  for (size_t i = 0; i < hz.size(); ++i) stops.push_back(Stop{hz[i] * toW, static_cast<int>(i)});
  for (const double w : RootStops(rows, r)) stops.push_back(Stop{w, -1});
  std::sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.w < b.w; });

  std::vector<ResponseRow> out(hz.size());
  // The walk starts at 0 Hz, where H is real: its phase is 0 or pi.
  Point prev = Evaluate(rows, r, 0.0);
  double prevW = 0.0, prevPhase = prev.angle();
  for (const Stop& s : stops) {
    const Point p = Evaluate(rows, r, s.w);
    const double phase = s.w == prevW ? prevPhase : Step(rows, r, prevW, prevPhase, prev.delay, s.w, p, 0);
    if (s.index >= 0) {
      ResponseRow& row = out[static_cast<size_t>(s.index)];
      row.hz = hz[static_cast<size_t>(s.index)];
      row.db = 10.0 * std::log10(std::norm(p.h));
      row.degrees = phase * kDegreesPerRadian;
      row.samples = p.delay;
    }
    prev = p;
    prevW = s.w;
    prevPhase = phase;
  }
  return out;
}

BandEdges BandEdgesHz(double w0, double Dw, double rateHz) {
  const double centre = std::acos(std::cos(w0) * std::cos(Dw / 2));
  const double toHz = rateHz / kTwoPi;
  return BandEdges{(centre - Dw / 2) * toHz, (centre + Dw / 2) * toHz};
}
