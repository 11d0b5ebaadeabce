// The design check: poles of every row as the rotation kernel realises them,
// and the realised gains at the points where the asked band fixes them.
// Long double throughout: the margins it judges are near 1e-12 and the gains
// are products of up to a few hundred rows.
#include "design/design_check.h"

#include <cmath>
#include <complex>

#include "design/design_common.h"
#include "design/jacobi.h"

using namespace design_detail;

namespace {

using Real = long double;
using Cplx = std::complex<Real>;

constexpr Real kPiL = 3.141592653589793238462643383279502884L;
constexpr double kLandenThreshold = 2.220446049250313e-16;  // 2^-52, the designers' tolerance

// The delay of a prototype row as the kernel realises it: with R = [c −d; d c]
// = ρ·(rotation by w0'), ρ² = c² + d², the first state of a rotating delay
// gives ζ(z) = z⁻¹·(c − ρ²·z⁻¹)/(1 − c·z⁻¹), the exact band shift when ρ = 1.
struct Rotation {
  Real c;
  Real d;
  Real rho2;
  Real oneMinusRho2;
};

Rotation rotationOf(double c, double d) {
  const Real cl = c, dl = d;
  const Real rho2 = cl * cl + dl * dl;
  return {cl, dl, rho2, (1.0L - cl * cl) - dl * dl};
}

// ζ at z = e^{jω}. The sines and cosines are taken in double (long double
// ones cost several times more, and an error of 1e-16 in ω only moves the
// point that is evaluated); the differences that cancel are formed from
// half-angle sines instead: with c >= 0, c − cos ω = 2·sin²(ω/2) − (1 − c)
// and 1 − c·cos ω = 2·sin²(ω/2) + (1 − c)·cos ω (cosines of the half angle
// for c < 0).
Cplx delayAt(const Rotation& r, Real omega) {
  const double w = static_cast<double>(omega);
  const Real cosw = std::cos(w), sinw = std::sin(w);
  // d = 0 (w0 exactly 0 or π): the delay is c·z⁻¹.
  if (r.d == 0) return r.c * Cplx(cosw, -sinw);
  Real cMinusCos, oneMinusCCos;
  if (r.c >= 0) {
    const Real s = std::sin(w / 2);
    cMinusCos = 2 * s * s - (1 - r.c);
    oneMinusCCos = 2 * s * s + (1 - r.c) * cosw;
  } else {
    const Real s = std::cos(w / 2);
    cMinusCos = (1 + r.c) - 2 * s * s;
    oneMinusCCos = 2 * s * s - (1 + r.c) * cosw;
  }
  // ζ = z⁻¹·(c − ρ²·z⁻¹)/(1 − c·z⁻¹), c − ρ²·z⁻¹ = (c − cos ω) + (1 − ρ²)·cos ω + j·ρ²·sin ω.
  const Cplx zinv(cosw, -sinw);
  const Cplx num(cMinusCos + r.oneMinusRho2 * cosw, r.rho2 * sinw);
  const Cplx den(oneMinusCCos, r.c * sinw);
  return zinv * num / den;
}

// |H| of rows 0..rows-1 in dB at z = e^{jω}, the rows evaluated in type T.
template <class T>
Real realisedGainDb(const SectionCascade& c, int32_t rows, const Rotation& r, Real omega) {
  const Cplx zeta = delayAt(r, omega);
  // Real arithmetic spelled out: the complex operators of the library check
  // every product for infinities and cost several times more.
  const T zr = static_cast<T>(zeta.real()), zi = static_cast<T>(zeta.imag());
  const T z2r = zr * zr - zi * zi, z2i = 2 * zr * zi;
  // |H|² as products of |numerator|² and |denominator|², rescaled by
  // exponents so that many rows neither overflow nor underflow.
  T numPower = 1, denPower = 1;
  int numExp = 0, denExp = 0;
  for (int32_t i = 0; i < rows; ++i) {
    const double* p = c.protoNum + kProtoStride * i;
    const double* q = c.protoDen + kProtoStride * i;
    const T nr = p[0] + p[1] * zr + p[2] * z2r, ni = p[1] * zi + p[2] * z2i;
    const T dr = 1 + q[1] * zr + q[2] * z2r, di = q[1] * zi + q[2] * z2i;
    numPower *= nr * nr + ni * ni;
    denPower *= dr * dr + di * di;
    if ((i & 7) == 7) {
      int e;
      numPower = std::frexp(numPower, &e);
      numExp += e;
      denPower = std::frexp(denPower, &e);
      denExp += e;
    }
  }
  constexpr Real kLog10Of2 = 0.301029995663981195213738894724493027L;
  return 10 * (std::log10(Real(numPower)) - std::log10(Real(denPower)) + (numExp - denExp) * kLog10Of2);
}

// f0 and the band edges lie among the poles, where a row's denominator is a
// difference of nearly equal terms: long double. The stop-band points lie
// away from them, where double keeps the gain to far better than 0.01 dB
// and costs a fraction.
Real gainNearPoles(const SectionCascade& c, int32_t rows, const Rotation& r, Real omega) {
  return realisedGainDb<Real>(c, rows, r, omega);
}
Real gainAwayFromPoles(const SectionCascade& c, int32_t rows, const Rotation& r, Real omega) {
  return realisedGainDb<double>(c, rows, r, omega);
}

// 1 − |z| of the two poles z = 1/v that one root ζr of a row's denominator
// gives: ρ²·v² − c·(1 + ζr)·v + ζr = 0. With d = 0 (w0 exactly 0 or π) the
// delay is c·z⁻¹ and the second state of each rotation, at z = c, is never
// fed: the one pole is v = ζr/c.
Real poleMarginOfRoot(const Rotation& r, Cplx zetaRoot) {
  if (r.d == 0) {
    const Real v = std::abs(zetaRoot) / std::fabs(r.c);
    return v == 0 ? -INFINITY : 1 - 1 / v;
  }
  const Cplx b = r.c * (Real(1) + zetaRoot);
  const Cplx disc = std::sqrt(b * b - Real(4) * r.rho2 * zetaRoot);
  // The larger root without cancellation, the other from the product.
  const Cplx big = (std::real(std::conj(b) * disc) >= 0 ? b + disc : b - disc) / (Real(2) * r.rho2);
  const Real bigAbs = std::abs(big);
  const Real smallAbs = bigAbs == 0 ? 0 : std::abs(zetaRoot) / (r.rho2 * bigAbs);
  // |z| = 1/|v|: the smaller |v| is the pole nearest the circle from outside.
  const Real vMin = std::fmin(bigAbs, smallAbs);
  return vMin == 0 ? -INFINITY : 1 - 1 / vMin;
}

// The smallest margin of a row's poles (1 for a row without poles).
Real rowMargin(const SectionCascade& c, int32_t i, const Rotation& r) {
  const double* q = c.protoDen + kProtoStride * i;
  const Real q1 = q[1], q2 = q[2];
  if (q2 != 0) {
    // Roots of 1 + q1·ζ + q2·ζ², the larger first, the other by the product 1/q2.
    const Cplx disc = std::sqrt(Cplx(q1 * q1 - 4 * q2));
    const Cplx big = (q1 >= 0 ? Cplx(-q1) - disc : Cplx(-q1) + disc) / (2 * q2);
    const Cplx other = Real(1) / (q2 * big);
    return std::fmin(poleMarginOfRoot(r, big), poleMarginOfRoot(r, other));
  }
  if (q1 != 0) return poleMarginOfRoot(r, Cplx(-1 / q1));
  return 1;
}

// The two frequencies of the digital band at prototype frequency θ:
// cos((ω+ + ω−)/2) = cos w0·cos(θ/2) and ω+ − ω− = θ.
void bandPair(Real w0, Real theta, Real& lower, Real& upper) {
  // acos(x) of x = cos w0·cos(θ/2) through 1 − x or 1 + x, whichever is
  // small, so that narrow bands near 0 or π keep their digits.
  // Double trigonometry as in delayAt.
  const double w = static_cast<double>(w0), t = static_cast<double>(theta);
  const double sw = std::sin(w / 2), cw = std::cos(w / 2), st = std::sin(t / 4);
  const double ct2 = std::cos(t / 2);
  Real centre;
  if (std::cos(w) >= 0) {
    const double oneMinus = 2 * st * st + ct2 * 2 * sw * sw;
    centre = 2 * std::asin(std::sqrt(oneMinus / 2));
  } else {
    const double onePlus = 2 * st * st + ct2 * 2 * cw * cw;
    centre = kPiL - 2 * std::asin(std::sqrt(onePlus / 2));
  }
  lower = centre - theta / 2;
  upper = centre + theta / 2;
}

// Which of the pair are frequencies of their own: at w0 exactly 0 (π) the
// delay is ±z⁻¹, the band a shelf, and the lower (upper) frequency of every
// pair is the centre itself.
struct PairMembers {
  bool lower = true, upper = true;
};

PairMembers pairMembers(const Rotation& r) {
  PairMembers m;
  if (r.d == 0) (r.c > 0 ? m.lower : m.upper) = false;
  return m;
}

// Prototype frequency θ of analog frequency w (1 = band edge): tan(θ/2) = w·WB.
Real prototypeAngle(Real w, Real WB) {
  return std::isinf(w) ? kPiL : 2 * std::atan(static_cast<double>(w * WB));
}

struct GainJudge {
  const SectionCascade& rows;
  int32_t rowCount;
  Rotation rotation;
  DesignCheck& out;
  Real worst = -1;

  void at(GainPoint point, Real omega, double askedDb) {
    const Real realised = gainNearPoles(rows, rowCount, rotation, omega);
    const Real off = std::isfinite(realised) ? std::fabs(realised - askedDb) : INFINITY;
    if (off > worst) {
      worst = off;
      out.gainPoint = point;
      out.gainFrequency = static_cast<double>(omega);
      out.gainAsked = askedDb;
      out.gainRealised = static_cast<double>(realised);
    }
  }
};

// The stop band's extreme over its ripple peaks on both sides: the highest
// gain of a boost, the lowest of a cut (the one nearest G).
struct StopExtreme {
  bool boost;
  bool any = false;
  Real gain = 0, omega = 0;

  void take(Real g, Real omega_) {
    if (!any || (boost ? g > gain : g < gain) || !std::isfinite(g)) {
      any = true;
      gain = g;
      omega = omega_;
    }
  }
};

void stopBandPoints(const DesignTarget& b, const SectionCascade& rows, int32_t rowCount, const Rotation& r,
                    StopExtreme& extreme) {
  const PairMembers members = pairMembers(r);
  const Real WB = std::tan(b.Dw / 2);
  const int32_t half = b.N / 2;
  jacobi::Modulus m{0.0, 1.0};
  if (b.type == Elliptic) {
    const double g0 = dbToLinear(b.G0), g = dbToLinear(b.G), gb = dbToLinear(b.GB), gs = dbToLinear(b.Gs);
    const double e = bandEdgeParameter(g0, g, gb);
    const double es = std::sqrt((g * g - gs * gs) / (gs * gs - g0 * g0));
    m = jacobi::ellipticModulus(b.N, e / es, kLandenThreshold);
  }
  // Ripple peaks of the analog prototype beyond the band edge: Chebyshev II
  // at w = 1/cos(mπ/N), m = 1..N/2; elliptic at w = 1/(k·cd(2m/N)), m = 0..N/2
  // (m = 0 is the stop-band edge 1/k). m = N/2 of an even order is w = ∞.
  for (int32_t j = b.type == Elliptic ? 0 : 1; j <= half; ++j) {
    Real w;
    if (2 * j == b.N) {
      w = INFINITY;
    } else if (b.type == Elliptic) {
      const double cd = jacobi::cdNormalized({2.0 * j / b.N, 0.0}, m, kLandenThreshold).re;
      w = 1 / (Real(m.k) * cd);
    } else {
      w = 1 / std::cos(kPi * j / b.N);
    }
    Real lower, upper;
    bandPair(b.w0, prototypeAngle(w, WB), lower, upper);
    if (members.lower) extreme.take(gainAwayFromPoles(rows, rowCount, r, lower), lower);
    if (members.upper && upper != lower) extreme.take(gainAwayFromPoles(rows, rowCount, r, upper), upper);
  }
}

// The centre gain the type gives: GB for even Chebyshev I and elliptic
// orders (their band ripples down to GB at f0), G otherwise.
double centreGain(const DesignTarget& b) {
  const bool even = sectionRemainder(b.N) == 0;
  return even && (b.type == ChebyshevI || b.type == Elliptic) ? b.GB : b.G;
}

}  // namespace

void CheckDesign(const DesignTarget& b, const SectionCascade& rows, double c, double d, DesignCheck& out) {
  out = DesignCheck{};
  const int32_t rowCount = sectionCount(b.N) + 1;
  const Rotation r = rotationOf(c, d);

  Real worstMargin = 2;
  for (int32_t i = 0; i < rowCount; ++i) {
    const Real m = rowMargin(rows, i, r);
    if (!(m >= worstMargin)) {
      worstMargin = m;
      out.marginRow = i;
    }
  }
  out.margin = static_cast<double>(std::fmin(worstMargin, Real(1)));
  if (!(out.margin >= kPoleMarginLeast)) {
    out.verdict = CheckVerdict::PoleMargin;
    return;
  }

  GainJudge judge{rows, rowCount, r, out};
  if (b.G == b.G0) {
    judge.at(GainPoint::Centre, b.w0, b.G0);
  } else {
    judge.at(GainPoint::Centre, b.w0, centreGain(b));
    Real lower, upper;
    bandPair(b.w0, Real(b.Dw), lower, upper);
    const PairMembers members = pairMembers(r);
    if (members.lower) judge.at(GainPoint::LowerEdge, lower, b.GB);
    if (members.upper) judge.at(GainPoint::UpperEdge, upper, b.GB);
    if (b.type == ChebyshevII || b.type == Elliptic) {
      StopExtreme extreme{b.G > b.G0};
      stopBandPoints(b, rows, rowCount, r, extreme);
      if (extreme.any) {
        const double asked = b.type == Elliptic ? b.Gs : b.GB;
        const Real realised = extreme.gain;
        const Real off = std::isfinite(realised) ? std::fabs(realised - asked) : INFINITY;
        if (off > judge.worst) {
          judge.worst = off;
          out.gainPoint = GainPoint::StopBand;
          out.gainFrequency = static_cast<double>(extreme.omega);
          out.gainAsked = asked;
          out.gainRealised = static_cast<double>(realised);
        }
      }
    }
  }
  if (!(judge.worst <= kGainToleranceDb)) {
    out.verdict = CheckVerdict::Gain;
    return;
  }
  // What the rounding may add near the nearest pole must fit in what the
  // design's own gain error leaves of the tolerance.
  const Real room = kGainToleranceDb - judge.worst;
  out.marginNeeded = room > 0 ? static_cast<double>(kDbPerRelativeGain * kRoundingPoleShift / room) : INFINITY;
  if (!(out.margin >= out.marginNeeded)) out.verdict = CheckVerdict::PoleMargin;
}

const char* GainPointName(GainPoint point) {
  switch (point) {
    case GainPoint::Centre: return "the centre frequency";
    case GainPoint::LowerEdge: return "the lower band edge";
    case GainPoint::UpperEdge: return "the upper band edge";
    case GainPoint::StopBand: return "the stop band";
  }
  return "?";
}
