// The design check judged by an evaluation of the test's own
// (independent_evaluation.h): a table of bands of every type, boost and cut,
// narrow to wide, at three rates and orders up to the highest, and random
// bands up to the highest order. Every accepted design must realise its
// gains within 0.01 dB with its poles inside the needed margin; every refused
// one must show the reason it was refused for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "design/design_check.h"
#include "design/jacobi.h"
#include "engine/band_rules.h"
#include "engine/design_band.h"
#include "independent_evaluation.h"

namespace {

using independent::Judge;
using independent::Real;

constexpr Real kPi = 3.14159265358979323846264338327950288L;
// The two evaluations round differently; near the tolerance they may
// disagree by this much.
constexpr Real kSlackDb = 0.002L;
constexpr Real kMarginSlack = 0.01L;  // relative

// A gain the asked band fixes at a frequency.
struct Point {
  Real omega;
  Real askedDb;
  bool nearPoles = true;  // f0, the band edges and the band's ripple peaks
};

// Gains of the asked band at the points where the type fixes them: f0, the
// band edges, the stop band's ripple peaks (Chebyshev II at GB, elliptic at
// Gs) and the elliptic band's ripple peaks at G.
std::vector<Point> AskedPoints(const BandSpec& s) {
  std::vector<Point> points;
  const Real w0 = RadiansPerSample(s.f0, s.Fs), Dw = RadiansPerSample(s.Df, s.Fs);
  const bool even = s.N % 2 == 0;
  const bool centreAtGB = even && (s.type == ChebyshevI || s.type == Elliptic);
  points.push_back({w0, centreAtGB ? s.GB : s.G});
  Real lower, upper;
  independent::BandPair(w0, Dw, lower, upper);
  points.push_back({lower, s.GB});
  points.push_back({upper, s.GB});
  const Real WB = std::tan(Dw / 2);
  // Near w0 = 0 or π the band shift's factor (1 − c0·z⁻¹)² nearly vanishes
  // on both sides of a row: every point needs the 113 bits there.
  const bool edgeCentre = w0 < 0.005L || w0 > kPi - 0.005L;
  const auto both = [&](Real w, double asked, bool nearPoles) {
    nearPoles = nearPoles || edgeCentre;
    const Real theta = std::isinf(w) ? kPi : 2 * std::atan(w * WB);
    Real lo, hi;
    independent::BandPair(w0, theta, lo, hi);
    points.push_back({lo, asked, nearPoles});
    if (hi != lo) points.push_back({hi, asked, nearPoles});
  };
  if (s.type == ChebyshevII)
    for (int m = 1; 2 * m <= s.N; ++m) both(2 * m == s.N ? INFINITY : 1 / std::cos(kPi * m / s.N), s.GB, false);
  if (s.type == Elliptic) {
    const double g0 = std::pow(10.0, s.G0 / 20), g = std::pow(10.0, s.G / 20), gb = std::pow(10.0, s.GB / 20),
                 gs = std::pow(10.0, s.Gs / 20);
    const double e = std::sqrt((g * g - gb * gb) / (gb * gb - g0 * g0));
    const double es = std::sqrt((g * g - gs * gs) / (gs * gs - g0 * g0));
    const jacobi::Modulus m = jacobi::ellipticModulus(s.N, e / es, kDesignTolerance);
    for (int j = 0; 2 * j <= s.N; ++j) {
      const double cd = jacobi::cdNormalized({2.0 * j / s.N, 0.0}, m, kDesignTolerance).re;
      both(2 * j == s.N ? INFINITY : 1 / (Real(m.k) * cd), s.Gs, false);
    }
    // Inside the band the response reaches G where cd((2i − 1)/N) is the
    // analog frequency.
    for (int i = 1; 2 * i <= s.N; ++i)
      both(jacobi::cdNormalized({(2.0 * i - 1) / s.N, 0.0}, m, kDesignTolerance).re, s.G, true);
  }
  return points;
}

// The largest difference between a realised and an asked gain, in dB.
Real WorstGainError(const Judge& judge, const std::vector<Point>& points) {
  Real worst = 0;
  for (const Point& p : points) {
    const Real g = judge.GainDb(p.omega, p.nearPoles);
    worst = std::max(worst, std::isfinite(g) ? std::fabs(g - p.askedDb) : Real(INFINITY));
  }
  return worst;
}

std::string Describe(const BandSpec& s) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%s N %d, Fs %g, f0 %.17g, Df %.17g, G %.17g, GB %.17g, Gs %.17g",
                static_cast<int>(s.type) == 4 ? "elliptic" : static_cast<int>(s.type) == 3 ? "chebyshev2" : static_cast<int>(s.type) == 2 ? "chebyshev1" : "butterworth", s.N, s.Fs, s.f0, s.Df, s.G, s.GB, s.Gs);
  return buf;
}

// What the test sees of one design; asserts the check agrees.
struct Seen {
  bool accepted;
  DesignError error;
};

Seen ExpectCheckConfirmed(const BandSpec& s) {
  const DesignOutcome d = DesignBand(s);
  // A pole on or outside the unit circle is refused before the check runs.
  const bool marginRefusal = d.error == DesignError::PoleTooNearCircle || d.error == DesignError::NotStable;
  if (!marginRefusal && d.error != DesignError::GainNotRealised) {
    EXPECT_TRUE(d.ok()) << Describe(s) << ": " << DesignErrorRule(d.error);
    if (!d.ok()) return {false, d.error};
  }
  // The refused cascade is gone with the outcome: design the rows again.
  Cascade c = Cascade::ForOrder(s.N);
  c.w0 = RadiansPerSample(s.f0, s.Fs);
  c.Dw = RadiansPerSample(s.Df, s.Fs);
  DesignRows(s, c.view());
  const Judge judge(c);
  const Real margin = judge.Margin();
  // The margin the rule asks for at a gain error e: what the rounding may add
  // near the nearest pole, (20/ln 10)·δ/m, must fit in 0.01 dB − e.
  const auto needed = [](Real e) {
    return e >= kGainToleranceDb ? Real(INFINITY) : kDbPerRelativeGain * kRoundingPoleShift / (kGainToleranceDb - e);
  };
  // Gains are judged only above the least margin; below it they may be
  // anything.
  const Real error = margin >= kPoleMarginLeast ? WorstGainError(judge, AskedPoints(s)) : Real(INFINITY);
  const std::string found = Describe(s) + ": the check found margin " + std::to_string(d.check.margin) + ", gain " +
                            std::to_string(d.check.gainRealised) + " dB for " + std::to_string(d.check.gainAsked) +
                            " at " + GainPointName(d.check.gainPoint);
  // The numbers the check reports are the ones the evaluation finds: the
  // nearest pole's margin (where it is judged at all; the roots of the
  // quartic sections are known to about 1e-15) and, where no pole is within
  // 100 times the least margin, the realised gain at the point it names
  // (nearer, the last bit of that frequency moves the gain by 0.01 dB).
  if (d.error != DesignError::NotStable) {
    if (margin >= kPoleMarginLeast) {
      EXPECT_NEAR(d.check.margin, margin, std::max(1e-4 * margin, Real(1e-15))) << found;
    } else {
      EXPECT_LT(d.check.margin, kPoleMarginLeast * (1 + kMarginSlack)) << found;
    }
    if (margin >= 100 * kPoleMarginLeast && d.check.verdict != CheckVerdict::PoleMargin) {
      EXPECT_NEAR(d.check.gainRealised, judge.GainDb(d.check.gainFrequency, true), 1e-3) << found;
    }
  }
  if (d.ok()) {
    EXPECT_LE(error, kGainToleranceDb + kSlackDb) << found;
    EXPECT_GE(margin, needed(error - kSlackDb) * (1 - kMarginSlack)) << found;
  } else if (marginRefusal) {
    EXPECT_LT(margin, needed(error + kSlackDb) * (1 + kMarginSlack)) << found;
  } else {
    EXPECT_GE(margin, kPoleMarginLeast * (1 - kMarginSlack)) << found;
    EXPECT_GT(error, kGainToleranceDb - kSlackDb) << found;
  }
  return {d.ok(), d.error};
}

// Gains of a boost or cut in the order each type needs.
void SetGains(BandSpec& s, bool cut) {
  s.G0 = 0.0;
  s.G = 6.0;
  s.GB = s.type == ChebyshevII ? 0.5 : 3.0;
  s.Gs = 0.5;
  if (cut) {
    s.G = -s.G;
    s.GB = -s.GB;
    s.Gs = -s.Gs;
  }
}

struct BandShape {
  const char* name;
  double f0, Df;  // kHz, wide ones as fractions of Fs below
  bool ofRate;
};

TEST(DesignCheck, TableOfBandsIsJudgedAsTheIndependentEvaluationSees) {
  const BandShape shapes[] = {{"narrow", 1.0, 0.02, false}, {"medium", 5.0, 1.0, false}, {"wide", 0.25, 0.2, true}};
  const int orders[] = {1, 2, 3, 8, 16, 24, 32, 64, 128, kMaxOrder};
  for (FilterType type : {Butterworth, ChebyshevI, ChebyshevII, Elliptic})
    for (bool cut : {false, true})
      for (double fs : {44.1, 48.0, 192.0})
        for (const BandShape& shape : shapes)
          for (int N : orders) {
            BandSpec s;
            s.type = type;
            s.N = N;
            s.Fs = fs;
            s.f0 = shape.ofRate ? shape.f0 * fs : shape.f0;
            s.Df = shape.ofRate ? shape.Df * fs : shape.Df;
            SetGains(s, cut);
            const Seen seen = ExpectCheckConfirmed(s);
            // Butterworth and Chebyshev bands of these kinds are all runnable.
            if (type != Elliptic) {
              EXPECT_TRUE(seen.accepted) << Describe(s);
            }
            // Elliptic bands up to order 8 of medium and wide bands too.
            if (type == Elliptic && N <= 8 && std::string(shape.name) != "narrow") {
              EXPECT_TRUE(seen.accepted) << Describe(s);
            }
          }
}

// Elliptic bands above order 24 that a double-precision filter can hold:
// wide, with a stop band near G0. They must be accepted and be the asked
// band (their ripple peaks reach G, the stop band Gs; AskedPoints has both).
TEST(DesignCheck, HighOrderEllipticBandsAreTheAskedBand) {
  for (int N : {25, 28, 32})
    for (bool cut : {false, true}) {
      const double sign = cut ? -1.0 : 1.0;
      const BandSpec s{Elliptic, N, 48.0, 12.0, 20.0, 0.0, 12.0 * sign, 11.0 * sign, 0.01 * sign};
      EXPECT_TRUE(ExpectCheckConfirmed(s).accepted) << Describe(s);
    }
}

TEST(DesignCheck, RandomBandsUpToTheHighestOrder) {
  std::mt19937_64 rng(20261231);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double rates[] = {44.1, 48.0, 96.0, 192.0};
  for (int n = 0; n < 2000; ++n) {
    BandSpec s;
    s.type = static_cast<FilterType>(1 + n % 4);
    s.N = std::uniform_int_distribution<int>(1, kMaxOrder)(rng);
    s.Fs = rates[std::uniform_int_distribution<int>(0, 3)(rng)];
    const double nyquist = s.Fs / 2;
    // Centre and width spread evenly in logarithm from 10 Hz to Nyquist.
    const auto logBetween = [&](double lo, double hi) { return lo * std::pow(hi / lo, unit(rng)); };
    s.f0 = logBetween(0.01, 0.999 * nyquist);
    s.Df = logBetween(0.01, 0.999 * nyquist);
    s.G0 = 0.0;
    s.G = (unit(rng) < 0.5 ? -1 : 1) * (0.5 + 23.5 * unit(rng));
    s.GB = s.G * (0.05 + 0.9 * unit(rng));
    s.Gs = s.GB * (0.05 + 0.9 * unit(rng));
    ExpectCheckConfirmed(s);
    if (HasFailure()) break;  // one band's report is enough
  }
}

}  // namespace
