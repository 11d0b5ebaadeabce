// Properties of the designed responses, measured on num/den with an
// evaluation of H(e^jw) of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "design/design.h"
#include "design/jacobi.h"
#include "design_test_support.h"

using namespace design_test;

namespace {

struct ResponseCase {
  FilterType type;
  int N;
  Band band;  // dB, radians per sample
};

std::string caseName(const ResponseCase& rc) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s_N%d_w0_%.0f_Dw_%.0f_%s", typeName(rc.type), rc.N, rc.band.w0 * 1000,
                rc.band.Dw * 1000, rc.band.G > rc.band.G0 ? "boost" : "cut");
  return buf;
}

// Gains: the band-edge level GB sits where each shape measures its width.
Band gainsFor(FilterType type, double w0, double Dw, bool cut) {
  Band b{0.0, 12.0, 9.0, 0.0, w0, Dw};
  if (type == ChebyshevI) b.GB = 11.0;
  if (type == ChebyshevII) b.GB = 1.0;
  if (type == Elliptic) {
    b.GB = 11.0;
    b.Gs = 1.0;
  }
  if (cut) {
    b.G = -b.G;
    b.GB = -b.GB;
    b.Gs = -b.Gs;
  }
  return b;
}

std::vector<ResponseCase> responseCases() {
  std::vector<ResponseCase> cases;
  const struct {
    double w0, Dw;
  } bands[] = {{0.9, 0.3}, {2.2, 0.5}};
  for (FilterType type : {Butterworth, ChebyshevI, ChebyshevII, Elliptic})
    for (int N : {1, 2, 3, 4, 5, 8, 13, 20})
      for (const auto& bw : bands)
        for (bool cut : {false, true}) cases.push_back({type, N, gainsFor(type, bw.w0, bw.Dw, cut)});
  return cases;
}

// Where the response leaves the band at level GB: the outermost crossings
// (the band ripples down to GB inside) or, for Chebyshev II, the ones nearest
// to w0 (the response ripples up to GB outside).
struct Edges {
  long double w1, w2;
};

Edges bandEdges(const CascadeStore& s, const ResponseCase& rc) {
  const Band& b = rc.band;
  const bool boost = b.G > b.G0;
  auto inBand = [&](long double w) {
    const long double g = gainDb(s, w);
    return boost ? g >= b.GB : g <= b.GB;
  };
  const long double w0 = b.w0;
  const long double h = b.Dw / 4000.0;
  long double w1 = 0, w2 = 0;
  if (rc.type == ChebyshevII) {
    long double w = w0;
    while (w - h > 0 && inBand(w - h)) w -= h;
    w1 = crossing(s, b.GB, w - h, w);
    w = w0;
    while (w + h < kPi && inBand(w + h)) w += h;
    w2 = crossing(s, b.GB, w, w + h);
  } else {
    long double w = 0;
    while (!inBand(w + h)) w += h;
    w1 = crossing(s, b.GB, w, w + h);
    w = kPi;
    while (!inBand(w - h)) w -= h;
    w2 = crossing(s, b.GB, w - h, w);
  }
  return {w1, w2};
}

double centreGainDb(const ResponseCase& rc) {
  const bool even = rc.N % 2 == 0;
  switch (rc.type) {
    case ChebyshevI:
    case Elliptic: return even ? rc.band.GB : rc.band.G;
    default: return rc.band.G;
  }
}

double farGainDb(const ResponseCase& rc) {
  const bool even = rc.N % 2 == 0;
  switch (rc.type) {
    case ChebyshevII: return even ? rc.band.GB : rc.band.G0;
    case Elliptic: return even ? rc.band.Gs : rc.band.G0;
    default: return rc.band.G0;
  }
}

class DesignedResponse : public ::testing::TestWithParam<ResponseCase> {
 protected:
  void SetUp() override {
    const ResponseCase& rc = GetParam();
    store = std::make_unique<CascadeStore>(rc.N);
    designByType(rc.type, rc.N, rc.band, *store);
  }
  std::unique_ptr<CascadeStore> store;
};

}  // namespace

TEST_P(DesignedResponse, CentreGain) {
  const ResponseCase& rc = GetParam();
  EXPECT_NEAR(static_cast<double>(gainDb(*store, rc.band.w0)), centreGainDb(rc), 1e-9);
}

TEST_P(DesignedResponse, GainFarFromTheBand) {
  const ResponseCase& rc = GetParam();
  // At N = 20 the elliptic modulus is 1 − 2e-10, known only to about 1e-7
  // relative in 1 − k: the far level inherits a few 1e-8 dB.
  const double tol = rc.type == Elliptic && rc.N >= 20 ? 1e-7 : 1e-8;
  EXPECT_NEAR(static_cast<double>(gainDb(*store, 0.0L)), farGainDb(rc), tol);
  EXPECT_NEAR(static_cast<double>(gainDb(*store, static_cast<long double>(kPi))), farGainDb(rc), tol);
}

TEST_P(DesignedResponse, BandEdgesAreDwApartAroundW0) {
  const ResponseCase& rc = GetParam();
  const Edges e = bandEdges(*store, rc);
  ASSERT_LT(e.w1, rc.band.w0);
  ASSERT_GT(e.w2, rc.band.w0);
  EXPECT_NEAR(static_cast<double>(e.w2 - e.w1), rc.band.Dw, 1e-9);
  const long double predicted = std::cos((e.w1 + e.w2) / 2.0L) / std::cos(rc.band.Dw / 2.0L);
  EXPECT_NEAR(static_cast<double>(predicted), std::cos(rc.band.w0), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, DesignedResponse, ::testing::ValuesIn(responseCases()),
                         [](const auto& info) { return caseName(info.param); });

// ---------------------------------------------------------------------------

TEST(DesignedResponse, FirstOrderIsTheSameForAllTypes) {
  const Band band{0.0, 10.0, 6.0, 2.0, 1.3, 0.45};
  CascadeStore reference(1);
  designByType(Butterworth, 1, band, reference);
  for (FilterType type : {ChebyshevI, ChebyshevII, Elliptic}) {
    CascadeStore s(1);
    designByType(type, 1, band, s);
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(s.protoNum[j], reference.protoNum[j], 1e-13) << typeName(type) << " protoNum " << j;
      EXPECT_NEAR(s.protoDen[j], reference.protoDen[j], 1e-13) << typeName(type) << " protoDen " << j;
    }
    for (int j = 0; j < 5; ++j) {
      EXPECT_NEAR(s.num[j], reference.num[j], 1e-13) << typeName(type) << " num " << j;
      EXPECT_NEAR(s.den[j], reference.den[j], 1e-13) << typeName(type) << " den " << j;
    }
  }
}

class CutMirrorsBoost : public ::testing::TestWithParam<std::tuple<FilterType, int>> {};

TEST_P(CutMirrorsBoost, NegatedGainsNegateTheResponseInDb) {
  const auto [type, N] = GetParam();
  const Band boost = gainsFor(type, 1.7, 0.6, false);
  const Band cut = gainsFor(type, 1.7, 0.6, true);
  CascadeStore up(N), down(N);
  designByType(type, N, boost, up);
  designByType(type, N, cut, down);
  for (int i = 0; i <= 64; ++i) {
    const long double w = kPi * i / 64.0L;
    EXPECT_NEAR(static_cast<double>(gainDb(up, w) + gainDb(down, w)), 0.0, 1e-9) << "w = " << static_cast<double>(w);
  }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, CutMirrorsBoost,
                         ::testing::Combine(::testing::Values(Butterworth, ChebyshevI, ChebyshevII, Elliptic),
                                            ::testing::Values(1, 4, 7, 12)));

// ---------------------------------------------------------------------------
// Elliptic ripple: between GB and G inside the band, between G0 and Gs
// beyond the transition bands.

class EllipticRipple : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(EllipticRipple, LevelsStayInsideTheirRanges) {
  const auto [N, cut] = GetParam();
  ResponseCase rc{Elliptic, N, gainsFor(Elliptic, 1.2, 0.5, cut)};
  const Band& b = rc.band;
  CascadeStore s(N);
  designByType(Elliptic, N, b, s);
  const Edges e = bandEdges(s, rc);
  // The stop-band edges: the first Gs crossings outside the band edges.
  auto beyondStop = [&](long double w) {
    const long double g = gainDb(s, w);
    return cut ? g >= b.Gs : g <= b.Gs;
  };
  const long double h = 1e-5L;
  long double ws1 = e.w1, ws2 = e.w2;
  while (ws1 > 0 && !beyondStop(ws1)) ws1 -= h;
  while (ws2 < kPi && !beyondStop(ws2)) ws2 += h;

  const double eps = 1e-9;
  const double lo = std::min(b.G0, b.G), hi = std::max(b.G0, b.G);
  double bandExtreme = b.G;  // the ripple's far end from G inside the band
  double stopExtreme = b.G0;  // the ripple's far end from G0 outside
  for (int i = 0; i <= 40000; ++i) {
    const long double w = kPi * i / 40000.0L;
    const double g = static_cast<double>(gainDb(s, w));
    EXPECT_GE(g, lo - eps);
    EXPECT_LE(g, hi + eps);
    if (w >= e.w1 && w <= e.w2) {
      if (cut) {
        EXPECT_LE(g, b.GB + eps) << "in band at " << static_cast<double>(w);
        bandExtreme = std::max(bandExtreme, g);
      } else {
        EXPECT_GE(g, b.GB - eps) << "in band at " << static_cast<double>(w);
        bandExtreme = std::min(bandExtreme, g);
      }
    } else if (w <= ws1 || w >= ws2) {
      if (cut) {
        EXPECT_GE(g, b.Gs - eps) << "stop band at " << static_cast<double>(w);
        stopExtreme = std::min(stopExtreme, g);
      } else {
        EXPECT_LE(g, b.Gs + eps) << "stop band at " << static_cast<double>(w);
        stopExtreme = std::max(stopExtreme, g);
      }
    }
  }
  // The ripple really reaches both levels (equiripple), not only stays inside.
  if (N >= 2) {
    EXPECT_NEAR(bandExtreme, b.GB, 0.05);
    EXPECT_NEAR(stopExtreme, b.Gs, 0.05);
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, EllipticRipple,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4, 6, 9), ::testing::Bool()));

TEST(EllipticHighOrder, TwentiethOrderHasModulusExactlyOneAndFiniteCoefficients) {
  const double G0 = 1.0, G = std::pow(10.0, 12.0 / 20), GB = std::pow(10.0, 11.0 / 20),
               Gs = std::pow(10.0, 10.0 / 20);
  const double e = std::sqrt((G * G - GB * GB) / (GB * GB - G0 * G0));
  const double es = std::sqrt((G * G - Gs * Gs) / (Gs * Gs - G0 * G0));
  EXPECT_EQ(jacobi::ellipticDegree(20, e / es, kTol), 1.0);

  CascadeStore s(20);
  designByType(Elliptic, 20, Band{0.0, 12.0, 11.0, 10.0, 1.0, 0.3}, s);
  for (double v : s.protoNum) EXPECT_TRUE(std::isfinite(v));
  for (double v : s.protoDen) EXPECT_TRUE(std::isfinite(v));
  for (double v : s.num) EXPECT_TRUE(std::isfinite(v));
  for (double v : s.den) EXPECT_TRUE(std::isfinite(v));
  EXPECT_NEAR(static_cast<double>(gainDb(s, 1.0L)), 11.0, 1e-6);
}

// Odd N with a linear peak gain of exactly 0: row 0's numerator is the limit
// of the general one as G → 0.
TEST(EllipticZeroGain, OddOrderRowZeroIsTheLimitOfTinyGains) {
  for (int N : {1, 3, 5}) {
    const Band exactZero{0.0, -7000.0, -20.0, -3.0, 1.0, 0.4};  // 10^(-350) is 0
    ASSERT_EQ(std::pow(10.0, exactZero.G / 20), 0.0);
    Band tiny = exactZero;
    tiny.G = -120.0;  // small, yet far enough from 0 dB to keep log(1 + x) accurate
    CascadeStore a(N), b(N);
    designByType(Elliptic, N, exactZero, a);
    designByType(Elliptic, N, tiny, b);
    EXPECT_EQ(a.analogNum[0], 0.0) << "N " << N;
    EXPECT_GT(a.analogNum[1], 0.0) << "N " << N;
    EXPECT_NEAR(a.analogNum[1], b.analogNum[1], 1e-8 * b.analogNum[1]) << "N " << N;
    EXPECT_EQ(a.analogNum[2], 0.0) << "N " << N;
    for (double v : a.num) EXPECT_TRUE(std::isfinite(v)) << "N " << N;
    // A zero of the response at the centre.
    EXPECT_LT(std::abs(response(a, 1.0L)), 1e-12L) << "N " << N;
  }
}

// A bandwidth just below π keeps every coefficient finite, for every type and
// order, boost and cut.
TEST(WideBand, BandwidthJustBelowPiGivesFiniteDesigns) {
  const double pi = 3.141592653589793;
  for (const FilterType type : {Butterworth, ChebyshevI, ChebyshevII, Elliptic})
    for (const double Dw : {3.1, 3.14159, pi - 1e-9})
      for (const bool cut : {false, true})
        for (int N = 1; N <= 20; ++N) {
          CascadeStore s(N);
          designByType(type, N, gainsFor(type, pi / 2, Dw, cut), s);
          for (const std::vector<double>* row : {&s.protoNum, &s.protoDen, &s.num, &s.den})
            for (double v : *row)
              ASSERT_TRUE(std::isfinite(v)) << typeName(type) << " N " << N << " Dw " << Dw << (cut ? " cut" : "");
        }
}
