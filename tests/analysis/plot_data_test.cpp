// From samples to the plot's levels and curve points.
#include "analysis/plot/plot_data.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The expected order is the base-2 logarithm of the transform length, so order 9 means 512 bins;
// -1 means that no transform is made.
struct OrderCase {
  int count, plotWidth, order;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OrderCase; otherwise a failure prints raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.count << " samples, width " << c.plotWidth << ", order " << c.order;
}

class SpectrumOrderRule : public ::testing::TestWithParam<OrderCase> {};

// A count below the plot width takes the first power of two above the width (width 256 gives 512,
// order 9). Otherwise the count itself is rounded up to a power of two, so 256 samples on 256
// pixels stay at order 8 while 1025 need order 11.
TEST_P(SpectrumOrderRule, PadsShortInputsAndRoundsUpLongOnes) {
  const OrderCase& c = GetParam();
  EXPECT_EQ(SpectrumOrder(c.count, c.plotWidth), c.order);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, SpectrumOrderRule,
    ::testing::Values(OrderCase{0, 256, 9}, OrderCase{100, 256, 9}, OrderCase{255, 256, 9},
                      OrderCase{256, 256, 8}, OrderCase{512, 256, 9}, OrderCase{1000, 256, 10},
                      OrderCase{1024, 256, 10}, OrderCase{1025, 256, 11},
                      OrderCase{2048, 256, 11}, OrderCase{10, 300, 9}, OrderCase{1, 1, 0},
                      // No transform: log of zero, or longer than a plan allows.
                      OrderCase{0, 0, -1}, OrderCase{(1 << 26) + 1, 256, -1}),
    [](const ::testing::TestParamInfo<OrderCase>& info) {
      // The width is part of the name because GoogleTest requires unique names and count 0 occurs
      // with two widths.
      return std::to_string(info.param.count) + "Samples_Width" + std::to_string(info.param.plotWidth);
    });

// Neighbours of each power catch a logarithm that lands slightly off an integer. A count equal to
// p keeps order k, but a width equal to p moves up to k + 1, since padding needs a length strictly
// above the width. Stopping at k = 25 keeps p + 1 at order 26, within the limit that the case
// table probes.
TEST(SpectrumOrder, IsExactAtEveryPowerOfTwo) {
  for (int k = 1; k <= 25; ++k) {
    const int p = 1 << k;
    EXPECT_EQ(SpectrumOrder(p, 1), k) << p;
    // For k = 1 the count is 1, which is itself a power of two (order 0), so the general answer k
    // does not hold.
    EXPECT_EQ(SpectrumOrder(p - 1, 1), p - 1 == 1 ? 0 : k) << p - 1;
    EXPECT_EQ(SpectrumOrder(p + 1, 1), k + 1) << p + 1;
    EXPECT_EQ(SpectrumOrder(0, p), k + 1) << "width " << p;
    EXPECT_EQ(SpectrumOrder(0, p - 1), k) << "width " << p - 1;
  }
}

TEST(MagnitudeSpectrumDb, UnitImpulseIsZeroDbEverywhere) {
  std::vector<double> x(512, 0.0);
  x[0] = 1.0;
  const std::vector<double> db = MagnitudeSpectrumDb(x.data(), 512, 9);
  ASSERT_EQ(db.size(), 512u);
  for (double v : db) EXPECT_EQ(v, 0.0);
}

// The 300 samples are padded to 512 bins. The level stays finite because a zero magnitude counts
// as 1e-18, and 20 log10(1e-18) = -360.
TEST(MagnitudeSpectrumDb, SilenceIsMinus360Db) {
  std::vector<double> x(300, 0.0);
  const std::vector<double> db = MagnitudeSpectrumDb(x.data(), 300, 9);
  ASSERT_EQ(db.size(), 512u);
  for (double v : db) EXPECT_NEAR(v, -360.0, 1e-9);
}

// x = {1, 1}: |X[k]| = 2|cos(pi k / L)|, unscaled and zero-padded to L.
TEST(MagnitudeSpectrumDb, TwoTapsMatchTheClosedForm) {
  const double x[2] = {1.0, 1.0};
  for (int order : {3, 9, 10}) {
    const int length = 1 << order;
    const std::vector<double> db = MagnitudeSpectrumDb(x, 2, order);
    ASSERT_EQ(db.size(), static_cast<size_t>(length));
    // Bin L/2 is a zero of the spectrum: rounding noise near the floor.
    EXPECT_LT(db[length / 2], -250.0);
    for (int k = 0; k < length; ++k) {
      if (k == length / 2) continue;
      // The cosine is negative past bin L/2, hence the absolute value. Long double keeps the
      // reference's own rounding well below the 1e-9 tolerance.
      const long double mag =
          2 * std::fabs(std::cos(3.141592653589793238462643383279502884L * k / length));
      const double ref = static_cast<double>(20 * std::log10(mag + 1e-18L));
      EXPECT_NEAR(db[k], ref, 1e-9) << "order " << order << " k " << k;
    }
  }
}

TEST(MagnitudeSpectrumDb, NoOrderNoLevels) {
  const double x[1] = {1.0};
  EXPECT_TRUE(MagnitudeSpectrumDb(x, 1, -1).empty());
}

// Prefills the array with (-7, -7) so that an entry MakeCurvePoints leaves unwritten shows up in
// the checks. The array spans the whole plot width because entries past the returned count are
// written too.
std::vector<GraphPoint> Curve(const std::vector<double>& heights, int plotWidth, int* count) {
  std::vector<GraphPoint> points(static_cast<size_t>(plotWidth), GraphPoint{-7, -7});
  *count = MakeCurvePoints(heights.data(), static_cast<int>(heights.size()), plotWidth,
                           points.data());
  return points;
}

TEST(MakeCurvePoints, SpreadingPlacesOneLevelEveryRatioPixels) {
  for (int k : {128, 256, 100}) {
    std::vector<double> v(k);
    // Heights start below zero so that truncation differs from floor: -40.3 must give -40, not
    // -41.
    for (int i = 0; i < k; ++i) v[i] = 0.75 * i - 40.3;
    int count = 0;
    const std::vector<GraphPoint> p = Curve(v, 256, &count);
    ASSERT_EQ(count, k);
    // Integer division: 100 levels on 256 pixels sit 2 apart, so the last one is at x = 198 and
    // the rest of the width stays empty.
    const int ratio = 256 / k;
    for (int i = 0; i < k; ++i) {
      EXPECT_EQ(p[i].x, i * ratio) << "K " << k << " i " << i;
      EXPECT_EQ(p[i].y, static_cast<int>(v[i])) << "K " << k << " i " << i;  // toward zero
    }
    for (int i = k; i < 256; ++i) EXPECT_EQ(p[i].x, 0);  // unused entries are (0, 0)
  }
}

// 512 levels on 256 pixels (ratio 2).
TEST(MakeCurvePoints, ThinningTwoLevelsPerPixel) {
  std::vector<double> v(512, 0.0);
  v[0] = 2.225;   // pixel 0 shows level 0 -> 2
  v[1] = 6.675;   // pixel 1: mid-range of levels 0 and 1 -> 4.45 -> 4
  v[4] = 8.9;     // pixel 2 shows level 4 -> 8
  v[5] = 100.0;   // not looked at by pixel 2
  // Pixel 3 takes its range from the pair before its own, (8.9 + 100) / 2 = 54.45, so this value
  // must not show.
  v[6] = -3.5;    // pixel 3: mid-range of levels 4 and 5 -> 54.45 -> 54
  v[508] = -9.9;  // pixel 254 shows level 508 -> -9
  v[511] = 7.6;   // pixel 255: level 511 rounded -> 8
  int count = 0;
  const std::vector<GraphPoint> p = Curve(v, 256, &count);
  ASSERT_EQ(count, 256);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(p[i].x, i);
  EXPECT_EQ(p[0].y, 2);
  EXPECT_EQ(p[1].y, 4);
  EXPECT_EQ(p[2].y, 8);
  EXPECT_EQ(p[3].y, 54);
  EXPECT_EQ(p[254].y, -9);
  EXPECT_EQ(p[255].y, 8);
}

// 1024 levels on 256 pixels (ratio 4): only multiples of 4 show one level.
TEST(MakeCurvePoints, ThinningFourLevelsPerPixel) {
  std::vector<double> v(1024);
  for (int i = 0; i < 1024; ++i) v[i] = std::sin(i * 0.37) * 30;
  v[1023] = -2.5;  // rounds to -2 (floor of -2.0)
  int count = 0;
  const std::vector<GraphPoint> p = Curve(v, 256, &count);
  ASSERT_EQ(count, 256);
  // Pixel 255 is left out because it rounds the last level instead of truncating; it is checked
  // after the loop.
  for (int i = 1; i <= 254; ++i) {
    double expected;
    if (i % 4 == 0) {
      expected = v[i * 4];
    } else {
      // A pixel between multiples of 4 covers the four levels that start at its left neighbour's
      // position: pixel 5 reads levels 16 to 19. The result is the midpoint of their extremes, not
      // their average.
      double lo = v[(i - 1) * 4], hi = lo;
      for (int j = 0; j < 4; ++j) {
        lo = std::min(lo, v[(i - 1) * 4 + j]);
        hi = std::max(hi, v[(i - 1) * 4 + j]);
      }
      expected = (lo + hi) / 2;
    }
    EXPECT_EQ(p[i].y, static_cast<int>(expected)) << "pixel " << i;
  }
  EXPECT_EQ(p[255].y, -2);
}

// Converting NaN or an out-of-range double to int is undefined in C++, so such heights need fixed
// results: 0 for NaN, otherwise the nearest int limit.
TEST(MakeCurvePoints, NonFiniteAndHugeHeightsAreClamped) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> v = {std::numeric_limits<double>::quiet_NaN(), 1e300, -inf, -1e10};
  int count = 0;
  const std::vector<GraphPoint> p = Curve(v, 256, &count);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(p[0].y, 0);
  EXPECT_EQ(p[1].y, INT_MAX);
  EXPECT_EQ(p[2].y, INT_MIN);
  EXPECT_EQ(p[3].y, INT_MIN);
  EXPECT_EQ(p[3].x, 3 * 64);
}

TEST(MakeCurvePoints, NoLevelsOrNoPlotAreaGiveNoPoints) {
  // As long as the widest plot passed below, so a call that fills every column stays in bounds.
  std::vector<GraphPoint> points(4);
  const double v[2] = {1, 2};
  EXPECT_EQ(MakeCurvePoints(v, 0, 4, points.data()), 0);
  EXPECT_EQ(MakeCurvePoints(v, -3, 4, points.data()), 0);
  EXPECT_EQ(MakeCurvePoints(nullptr, 2, 4, points.data()), 0);
  EXPECT_EQ(MakeCurvePoints(v, 2, 0, points.data()), 0);
}

TEST(TruncateToInt, TowardZeroWithinRange) {
  EXPECT_EQ(TruncateToInt(2.9), 2);
  EXPECT_EQ(TruncateToInt(-2.9), -2);
  EXPECT_EQ(TruncateToInt(-0.5), 0);
  // Still below INT_MAX, so it is truncated rather than clamped; the next value is exactly the
  // lower limit and must pass through unchanged.
  EXPECT_EQ(TruncateToInt(2147483646.7), 2147483646);
  EXPECT_EQ(TruncateToInt(-2147483648.0), INT_MIN);
  EXPECT_EQ(TruncateToInt(3e9), INT_MAX);
  EXPECT_EQ(TruncateToInt(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
