// The design entry: the request rules, the refusal of rows that may not run,
// and designs that give the band that was asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>

#include "engine/band_rules.h"
#include "engine/design_band.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The valid request from which the other tests depart, usually by one field. Nyquist is 24, and
// the gains are in order: G0 = 0, Gs = 0.5, GB = 9, G = 12.
BandSpec Boost(FilterType type) {
  // Odd N: every type has G at f0 and G0 at 0 and at Nyquist.
  return {.type = type, .N = 7, .Fs = 48.0, .f0 = 6.0, .Df = 2.0, .G = 12.0, .GB = 9.0, .Gs = 0.5};
}

// |H| in dB of the digital rows at w radians per sample.
double GainDb(const Cascade& c, double w) {
  const std::complex<double> z1 = std::polar(1.0, -w);
  std::complex<double> h = 1.0;
  for (int k = 0; k < c.rows(); ++k) {
    std::complex<double> b = 0.0, a = 0.0, p = 1.0;
    for (int m = 0; m < kDigitalRowWidth; ++m, p *= z1) {
      b += c.num[k * kDigitalRowWidth + m] * p;
      a += c.den[k * kDigitalRowWidth + m] * p;
    }
    h *= b / a;
  }
  return 20.0 * std::log10(std::abs(h));
}

TEST(DesignBand, EveryTypeGivesThePeakAtTheCentreAndTheReferenceFarAway) {
  for (const FilterTypeInfo& t : kFilterTypes) {
    for (double g : {12.0, -12.0}) {
      BandSpec s = Boost(t.type);
      s.G = g;
      // GB and Gs scale with G, so their order also holds for the cut: -12 gives -9 and -0.5.
      s.GB = g * 0.75;
      s.Gs = g / 24.0;
      const DesignOutcome d = DesignBand(s);
      ASSERT_TRUE(d.ok()) << t.keyword << " " << DesignErrorRule(d.error);
      EXPECT_EQ(d.cascade.N, s.N);
      // For N = 7 this is 4 rows: one of first order and three of second order.
      EXPECT_EQ(d.cascade.rows(), s.N / 2 + 1);
      // The angles are radians per sample: 6 of 48 gives a quarter of pi, and a width of 2 gives a
      // twelfth of pi.
      EXPECT_DOUBLE_EQ(d.cascade.w0, kTwoPi * 6.0 / 48.0);
      EXPECT_DOUBLE_EQ(d.cascade.Dw, kTwoPi * 2.0 / 48.0);
      EXPECT_NEAR(GainDb(d.cascade, d.cascade.w0), g, 1e-6) << t.keyword;
      EXPECT_NEAR(GainDb(d.cascade, 0.0), 0.0, 0.05) << t.keyword;
      EXPECT_NEAR(GainDb(d.cascade, kPi), 0.0, 0.05) << t.keyword;
    }
  }
}

TEST(DesignBand, ThePassThroughBandNeedsNoGainOrder) {
  BandSpec s = Boost(Elliptic);
  s.G = 0.0;
  s.GB = 5.0;  // out of order, but G equals G0
  s.Gs = 7.0;
  const DesignOutcome d = DesignBand(s);
  ASSERT_TRUE(d.ok()) << DesignErrorRule(d.error);
  // Flat over the whole range and not just at the centre, hence the much tighter tolerance than
  // for real bands.
  for (double w : {0.0, 0.3, d.cascade.w0, 2.0, kPi}) EXPECT_NEAR(GainDb(d.cascade, w), 0.0, 1e-9) << w;
}

// Some changes break two rules at once and so fix the order of the checks. A rate of 0 also puts
// f0 above Nyquist, but the rate is reported; GB = -3 also leaves Gs on the wrong side, but the
// bandwidth gain is reported. Gs = 9.5 is still below G = 12 and fails only because it is beyond
// GB = 9. Nyquist itself, 24, is already out of range.
TEST(DesignBand, RequestsThatBreakARuleAreRefused) {
  const struct {
    const char* what;
    void (*change)(BandSpec&);
    DesignError error;
  } cases[] = {
      {"type 0", [](BandSpec& s) { s.type = static_cast<FilterType>(0); }, DesignError::UnknownType},
      {"type 5", [](BandSpec& s) { s.type = static_cast<FilterType>(5); }, DesignError::UnknownType},
      {"order 0", [](BandSpec& s) { s.N = 0; }, DesignError::OrderOutOfRange},
      {"order above the limit", [](BandSpec& s) { s.N = kMaxOrder + 1; }, DesignError::OrderOutOfRange},
      {"rate 0", [](BandSpec& s) { s.Fs = 0; }, DesignError::RateNotPositive},
      {"rate NaN", [](BandSpec& s) { s.Fs = kNaN; }, DesignError::RateNotPositive},
      {"rate infinite", [](BandSpec& s) { s.Fs = kInf; }, DesignError::RateNotPositive},
      {"f0 0", [](BandSpec& s) { s.f0 = 0; }, DesignError::CentreOutOfRange},
      {"f0 at Nyquist", [](BandSpec& s) { s.f0 = 24.0; }, DesignError::CentreOutOfRange},
      {"f0 NaN", [](BandSpec& s) { s.f0 = kNaN; }, DesignError::CentreOutOfRange},
      {"Df negative", [](BandSpec& s) { s.Df = -1; }, DesignError::BandwidthOutOfRange},
      {"Df at Nyquist", [](BandSpec& s) { s.Df = 24.0; }, DesignError::BandwidthOutOfRange},
      {"G infinite", [](BandSpec& s) { s.G = kInf; }, DesignError::GainNotFinite},
      {"GB NaN", [](BandSpec& s) { s.GB = kNaN; }, DesignError::GainNotFinite},
      {"Gs NaN", [](BandSpec& s) { s.Gs = kNaN; }, DesignError::GainNotFinite},
      {"GB beyond G", [](BandSpec& s) { s.GB = 13; }, DesignError::BandwidthGainOutOfOrder},
      {"GB on the other side", [](BandSpec& s) { s.GB = -3; }, DesignError::BandwidthGainOutOfOrder},
      {"Gs beyond GB", [](BandSpec& s) { s.Gs = 9.5; }, DesignError::StopGainOutOfOrder},
      {"Gs equal to G0", [](BandSpec& s) { s.Gs = 0; }, DesignError::StopGainOutOfOrder},
  };
  for (const auto& c : cases) {
    BandSpec s = Boost(Elliptic);
    c.change(s);
    EXPECT_EQ(CheckBandRequest(s), c.error) << c.what;
    const DesignOutcome d = DesignBand(s);
    EXPECT_EQ(d.error, c.error) << c.what;
    // A refused request hands back no rows at all, so nothing half designed can be published by
    // mistake.
    EXPECT_TRUE(d.cascade.num.empty()) << c.what;
  }
  // Gs is the elliptic band's alone.
  BandSpec s = Boost(Butterworth);
  s.Gs = kNaN;
  EXPECT_TRUE(DesignBand(s).ok());
}

TEST(DesignBand, TheHighestOrderIsDesigned) {
  BandSpec s = Boost(ChebyshevI);
  s.N = kMaxOrder;
  const DesignOutcome d = DesignBand(s);
  ASSERT_TRUE(d.ok()) << DesignErrorRule(d.error);
  EXPECT_EQ(d.cascade.rows(), kMaxOrder / 2 + 1);
}

// The message must contain the current value of kMaxOrder, so a limit written into the text by
// hand would go stale when the constant changes.
TEST(DesignErrorRule, NamesTheLimit) {
  EXPECT_NE(std::string(DesignErrorRule(DesignError::OrderOutOfRange)).find(std::to_string(kMaxOrder)),
            std::string::npos);
}

// Rows of one first-order and one second-order section; the test spoils one value.
TEST(CheckRunnable, RefusesRowsThatAreNotFiniteOrNotStable) {
  const struct {
    const char* what;
    int array;  // 0 protoNum, 1 protoDen, 2 num, 3 den
    // The prototype arrays hold three values per row and the digital ones five, so index 4 is q1
    // of the second prototype row and index 5 its q2, while 7 and 9 fall in the second digital
    // row.
    int index;
    double value;
    double w0;
    DesignError error;
  } cases[] = {
      {"as designed", 0, 0, 1.0, 0.5, DesignError::None},
      {"w0 infinite", 0, 0, 1.0, kInf, DesignError::NotFinite},
      {"protoNum NaN", 0, 4, kNaN, 0.5, DesignError::NotFinite},
      {"num infinite", 2, 7, kInf, 0.5, DesignError::NotFinite},
      {"den NaN", 3, 9, kNaN, 0.5, DesignError::NotFinite},
      {"first-order pole on the circle", 1, 1, 1.0, 0.5, DesignError::NotStable},
      {"q2 of one", 1, 5, 1.0, 0.5, DesignError::NotStable},
      {"|q1| equal to 1 + q2", 1, 4, -1.25, 0.5, DesignError::NotStable},
      {"|q1| just inside", 1, 4, -1.2499, 0.5, DesignError::None},
  };
  for (const auto& c : cases) {
    // Order 3 gives two rows, matching the 6 and 10 values assigned below. The view is taken only
    // after the assignments and the spoiled value are in place.
    Cascade rows = Cascade::ForOrder(3);
    rows.protoNum = {0.5, 0.2, 0.0, 1.0, 0.1, 0.3};
    rows.protoDen = {1.0, -0.5, 0.0, 1.0, -0.9, 0.25};
    rows.num = {0.5, 0.2, 0, 0, 0, 1.0, 0.1, 0.3, 0, 0};
    rows.den = {1.0, -0.5, 0, 0, 0, 1.0, -0.9, 0.25, 0, 0};
    std::vector<double>* arrays[] = {&rows.protoNum, &rows.protoDen, &rows.num, &rows.den};
    (*arrays[c.array])[c.index] = c.value;
    EXPECT_EQ(CheckRunnable(rows.view(), rows.rows(), c.w0), c.error) << c.what;
  }
  Cascade none = Cascade::ForOrder(1);
  none.protoDen[0] = 1.0;
  // A row count of 0 is refused with the same error as non-finite values, even though w0 is finite
  // and the first denominator is valid.
  EXPECT_EQ(CheckRunnable(none.view(), 0, 0.5), DesignError::NotFinite);
}

TEST(DesignRows, DesignsWhatTheRequestRulesRefuseAndChecksIt) {
  // The module designs whatever its fields hold: f0 = 0 is refused as a
  // request, yet designed (a shelf with the peak gain at DC) and may run.
  BandSpec s = Boost(Butterworth);
  s.f0 = 0.0;
  EXPECT_EQ(CheckBandRequest(s), DesignError::CentreOutOfRange);
  // DesignRows writes through the view, so the cascade must already have the size for s.N. It can
  // be reused below because Boost sets the same order every time.
  Cascade c = Cascade::ForOrder(s.N);
  EXPECT_EQ(DesignRows(s, c.view()), DesignError::None);
  EXPECT_NEAR(GainDb(c, 0.0), 12.0, 1e-6);
  // A rate of 0 gives infinite angles: designed, and refused as not finite.
  s = Boost(Butterworth);
  s.Fs = 0.0;
  EXPECT_EQ(DesignRows(s, c.view()), DesignError::NotFinite);
  // An unknown type designs nothing.
  Cascade untouched = Cascade::ForOrder(s.N);
  s = Boost(static_cast<FilterType>(7));
  EXPECT_EQ(DesignRows(s, untouched.view()), DesignError::UnknownType);
  // The cascade still holds nothing but zeros, which shows that the unknown type was refused
  // before any row was written.
  EXPECT_EQ(untouched.num, std::vector<double>(untouched.num.size(), 0.0));
}

}  // namespace
