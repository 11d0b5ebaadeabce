// The band's response data against an evaluation of its own: each row that
// runs (prototype row and rotation, as the sample loop realises them) made
// into its two z-domain polynomials, evaluated directly in extended
// precision, with the group delay from their derivatives. Every type, boost
// and cut, odd and even orders up to the highest. Then the phase's
// consistency with the group delay, and the marks.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/response/band_response.h"
#include "engine/band_rules.h"
#include "engine/design_band.h"
#include "engine/filter_kernel.h"

namespace {

using LComplex = std::complex<long double>;

struct Reference {
  double db, degrees, samples;
};

// The rotating element (c, d) fed with u returns s0 = x (c - e x)/(1 - c x) u,
// x = z^-1, e = c^2 + d^2. A row p0 + p1 v + p2 v^2 with that delay v,
// multiplied through by (1 - c x)^2, is the polynomial
//   p0 (1 - c x)^2 + p1 x (c - e x)(1 - c x) + p2 x^2 (c - e x)^2
// in powers of x, the same factor for numerator and denominator.
std::vector<long double> RowPolynomial(const double* p, long double c, long double e) {
  const long double u[3] = {1.0L, -2.0L * c, c * c};      // (1 - c x)^2
  const long double m[3] = {0.0L, c, -e - c * c};          // x (c - e x)(1 - c x), to x^2 ...
  const long double m3 = c * e;                             // ... and its x^3 term
  const long double q[5] = {0.0L, 0.0L, c * c, -2.0L * c * e, e * e};  // x^2 (c - e x)^2
  std::vector<long double> out(5, 0.0L);
  for (int i = 0; i < 3; ++i) out[i] += p[0] * u[i] + p[1] * m[i];
  out[3] += p[1] * m3;
  for (int i = 0; i < 5; ++i) out[i] += p[2] * q[i];
  return out;
}

// H = prod_k N_k(x) / D_k(x) at x = e^(-jw), and the group delay
// sum_k Re[x N_k'(x) / N_k(x) - x D_k'(x) / D_k(x)].
Reference Evaluate(const Cascade& cascade, double w) {
  double c = 0, d = 0;
  RotationCoefficients(cascade.w0, &c, &d);
  const long double lc = c, le = static_cast<long double>(c) * c + static_cast<long double>(d) * d;
  const long double lw = w;
  const LComplex x(std::cos(lw), -std::sin(lw));
  LComplex h(1.0L, 0.0L), sum(0.0L, 0.0L);
  auto horner = [&](const std::vector<long double>& p, LComplex& value, LComplex& slope) {
    value = 0.0L;
    slope = 0.0L;
    for (int m = 4; m >= 0; --m) {
      slope = slope * x + value;
      value = value * x + p[m];
    }
  };
  for (int k = 0; k < cascade.rows(); ++k) {
    const double one[3] = {1.0, cascade.protoDen[3 * k + 1], cascade.protoDen[3 * k + 2]};
    LComplex n, dn, a, da;
    horner(RowPolynomial(&cascade.protoNum[3 * k], lc, le), n, dn);
    horner(RowPolynomial(one, lc, le), a, da);
    h *= n / a;
    sum += x * dn / n - x * da / a;
  }
  return Reference{static_cast<double>(10.0L * std::log10(std::norm(h))),
                   static_cast<double>(std::arg(h) * 180.0L / 3.14159265358979323846264L),
                   static_cast<double>(sum.real())};
}

// a - b in degrees, taken to (-180, 180].
double AngleDifference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

struct BandCase {
  const char* name;
  BandSpec spec;
  // Whether the design keeps its band (GB at the band edges). Steep
  // elliptic designs from about N 16 do not: their roots come too close to
  // the circle for doubles, and the engine refuses them. Their data is still checked against the
  // polynomials; the phase walk and the marks are checked on sound designs.
  bool holds = true;
};

void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

BandSpec Band(FilterType type, int N, double G, double GB, double Gs, double f0 = 5.0, double Df = 2.0) {
  return {.type = type, .N = N, .Fs = 48.0, .f0 = f0, .Df = Df, .G = G, .GB = GB, .Gs = Gs};
}

// Every type boosts and cuts at odd and even orders, up to the highest
// order (elliptic: up to the highest ones the engine accepts, wide bands
// with a stop band near G0).
const BandCase kBands[] = {
    {"ButterworthBoostN1", Band(Butterworth, 1, 12, 9, 0.5)},
    {"ButterworthCutN10", Band(Butterworth, 10, -12, -9, -0.5)},
    {"ButterworthBoostN255", Band(Butterworth, 255, 6, 3, 0.5)},
    {"ButterworthCutN256", Band(Butterworth, kMaxOrder, -6, -3, -0.5)},
    {"ButterworthBoostN64", Band(Butterworth, 64, 12, 9, 0.5)},
    {"ButterworthCutN33", Band(Butterworth, 33, -12, -9, -0.5)},
    {"Chebyshev1BoostN7", Band(ChebyshevI, 7, 12, 11, 0.5)},
    {"Chebyshev1CutN256", Band(ChebyshevI, kMaxOrder, -9, -8, -0.5)},
    {"Chebyshev1BoostN129", Band(ChebyshevI, 129, 9, 8, 0.5, 10.0, 6.0)},
    {"Chebyshev1BoostN12", Band(ChebyshevI, 12, 9, 8, 0.5)},
    {"Chebyshev1CutN255", Band(ChebyshevI, 255, -9, -8, -0.5)},
    {"Chebyshev2CutN3", Band(ChebyshevII, 3, -15, -12, -1)},
    {"Chebyshev2BoostN256", Band(ChebyshevII, kMaxOrder, 12, 9, 1)},
    {"Chebyshev2CutN101", Band(ChebyshevII, 101, -12, -9, -1, 2.0, 1.0)},
    {"Chebyshev2BoostN255", Band(ChebyshevII, 255, 12, 9, 1)},
    {"Chebyshev2CutN40", Band(ChebyshevII, 40, -12, -9, -1)},
    {"EllipticBoostN6", Band(Elliptic, 6, 12, 11, 1)},
    {"EllipticCutN9", Band(Elliptic, 9, -12, -11, -1)},
    {"EllipticBoostN20", Band(Elliptic, 20, 12, 11, 1)},
    {"EllipticCutN19", Band(Elliptic, 19, -12, -11, -1)},
    {"EllipticBoostN11", Band(Elliptic, 11, 12, 11, 1)},
    {"EllipticCutN14", Band(Elliptic, 14, -12, -11, -1)},
    {"EllipticBoostN31", Band(Elliptic, 31, 12, 11, 0.01, 12.0, 20.0)},
    {"EllipticCutN32", Band(Elliptic, 32, -12, -11, -0.01, 12.0, 20.0)},
    {"EllipticBoostN16", Band(Elliptic, 16, 6, 3, 0.5, 5.0, 1.0), false},
    {"EllipticCutN17", Band(Elliptic, 17, -6, -3, -0.5, 5.0, 1.0), false},
};

// The rows of a case as the designer leaves them. A band that keeps its
// band is accepted by the engine; one that does not is refused by its design
// check, and its rows are still data the response must compute.
Cascade DesignedRows(const BandCase& c) {
  Cascade rows = Cascade::ForOrder(c.spec.N);
  rows.w0 = RadiansPerSample(c.spec.f0, c.spec.Fs);
  rows.Dw = RadiansPerSample(c.spec.Df, c.spec.Fs);
  const DesignError e = DesignRows(c.spec, rows.view());
  if (c.holds)
    EXPECT_EQ(e, DesignError::None) << DesignErrorRule(e);
  else
    EXPECT_NE(e, DesignError::None);
  return rows;
}

class BandResponseTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandResponseTest, AgreesWithTheSectionsPolynomials) {
  const BandSpec& spec = GetParam().spec;
  const Cascade cascade = DesignedRows(GetParam());
  const double rateHz = spec.Fs * 1000.0;
  const std::vector<double> hz = LogSpacedHz(10.0, rateHz / 2, 1000);
  const std::vector<ResponseRow> rows = BandResponse(RowsOf(cascade), rateHz, hz);
  ASSERT_EQ(rows.size(), hz.size());

  double worstDb = 0, worstDegrees = 0, worstSamples = 0;
  for (size_t i = 0; i < hz.size(); ++i) {
    const Reference ref = Evaluate(cascade, kTwoPi * hz[i] / rateHz);
    EXPECT_EQ(rows[i].hz, hz[i]);
    worstDb = std::fmax(worstDb, std::fabs(rows[i].db - ref.db));
    worstDegrees = std::fmax(worstDegrees, std::fabs(AngleDifference(rows[i].degrees, ref.degrees)));
    worstSamples = std::fmax(worstSamples, std::fabs(rows[i].samples - ref.samples));
  }
  EXPECT_LE(worstDb, 1e-9);
  EXPECT_LE(worstDegrees, 1e-7);
  EXPECT_LE(worstSamples, 1e-6);
}

// The phase and the group delay are computed apart; between any two
// frequencies the phase falls by the group delay's integral. Simpson's rule
// over each interval of a log grid, halved where it does not yet agree with
// the phase (the roots near the circle make features far narrower than any
// grid), until every interval agrees: a missed or extra turn of the phase
// never does, however fine the interval.
TEST_P(BandResponseTest, GroupDelayIntegratesToThePhase) {
  if (!GetParam().holds) GTEST_SKIP() << "the design does not keep its band";
  const BandSpec& spec = GetParam().spec;
  const Cascade cascade = DesignedRows(GetParam());
  const double rateHz = spec.Fs * 1000.0;
  const RotatedRows rows = RowsOf(cascade);
  std::map<double, ResponseRow> known;
  auto learn = [&](const std::vector<double>& hz) {
    const std::vector<ResponseRow> r = BandResponse(rows, rateHz, hz);
    for (const ResponseRow& row : r) known[row.hz] = row;
  };
  std::vector<double> grid = LogSpacedHz(10.0, rateHz / 2, 1000);
  learn(grid);
  std::vector<std::pair<double, double>> open;
  for (size_t i = 1; i < grid.size(); ++i) open.emplace_back(grid[i - 1], grid[i]);
  const double radiansPerHz = kTwoPi / rateHz;
  for (int level = 0; level < 40 && !open.empty(); ++level) {
    std::vector<double> mids;
    for (const auto& [a, b] : open) mids.push_back(0.5 * (a + b));
    learn(mids);
    std::vector<std::pair<double, double>> next;
    for (const auto& [a, b] : open) {
      const double m = 0.5 * (a + b);
      const double integral =
          (b - a) * radiansPerHz / 6.0 * (known[a].samples + 4.0 * known[m].samples + known[b].samples);
      const double change = (known[b].degrees - known[a].degrees) * (kPi / 180.0);
      // Below a relative width of 1e-9 a double no longer resolves the
      // features; there only a whole turn would show.
      const bool resolvable = b - a > 1e-9 * b;
      if (std::fabs(change + integral) > (resolvable ? 1e-6 : kPi)) {
        next.emplace_back(a, m);
        next.emplace_back(m, b);
      }
    }
    open.swap(next);
  }
  EXPECT_TRUE(open.empty()) << open.size() << " intervals where the phase does not follow the group delay, the first "
                            << open.front().first << " to " << open.front().second << " Hz";
}

// The phase at a frequency does not depend on which others were asked for.
TEST_P(BandResponseTest, PhaseAtAFrequencyIsTheSameInAnyRequest) {
  const BandSpec& spec = GetParam().spec;
  const Cascade cascade = DesignedRows(GetParam());
  const double rateHz = spec.Fs * 1000.0;
  const std::vector<double> grid = LogSpacedHz(10.0, rateHz / 2, 1024);
  const std::vector<ResponseRow> all = BandResponse(RowsOf(cascade), rateHz, grid);
  const std::vector<double> few = {grid[900], grid[17], grid[512]};
  const std::vector<ResponseRow> some = BandResponse(RowsOf(cascade), rateHz, few);
  EXPECT_EQ(some[0].degrees, all[900].degrees);
  EXPECT_EQ(some[1].degrees, all[17].degrees);
  EXPECT_EQ(some[2].degrees, all[512].degrees);
  EXPECT_EQ(some[0].db, all[900].db);
}

// The marks: the level at both band edges is GB, and f0 lies in the band.
TEST_P(BandResponseTest, BandEdgesLieAtTheBandwidthGain) {
  if (!GetParam().holds) GTEST_SKIP() << "the design does not keep its band";
  const BandSpec& spec = GetParam().spec;
  const Cascade cascade = DesignedRows(GetParam());
  const double rateHz = spec.Fs * 1000.0;
  const BandEdges edges = BandEdgesHz(cascade.w0, cascade.Dw, rateHz);
  EXPECT_NEAR(edges.highHz - edges.lowHz, spec.Df * 1000.0, 1e-6);
  const std::vector<ResponseRow> rows =
      BandResponse(RowsOf(cascade), rateHz, {edges.lowHz, edges.highHz, spec.f0 * 1000.0});
  EXPECT_NEAR(rows[0].db, spec.GB, 1e-3);
  EXPECT_NEAR(rows[1].db, spec.GB, 1e-3);
  EXPECT_GE(std::fabs(rows[2].db - spec.G0), std::fabs(spec.GB - spec.G0) - 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Bands, BandResponseTest, ::testing::ValuesIn(kBands),
                         [](const ::testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

TEST(LogSpacedHz, EndsExactlyAndStepsByOneRatio) {
  const std::vector<double> hz = LogSpacedHz(10.0, 24000.0, 5);
  ASSERT_EQ(hz.size(), 5u);
  EXPECT_EQ(hz.front(), 10.0);
  EXPECT_EQ(hz.back(), 24000.0);
  for (size_t i = 1; i + 1 < hz.size(); ++i) EXPECT_NEAR(hz[i] / hz[i - 1], hz[i + 1] / hz[i], 1e-12);
  EXPECT_EQ(LogSpacedHz(50.0, 60.0, 1), std::vector<double>{50.0});
}

}  // namespace
