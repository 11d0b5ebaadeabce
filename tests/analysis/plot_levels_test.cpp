// The plot's curve from samples takes logarithms only of the magnitudes its
// state and thinned points read; the state and the points must be the very
// bits of the path that takes the dB level of every bin. Real designs'
// impulse responses of each type, random samples, silence, impulses and
// non-finite samples, on plots that thin and plots that spread.
#include "analysis/plot/plot_data.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/response/response.h"
#include "design/design.h"
#include "engine/band_rules.h"

namespace {

struct Samples {
  std::string name;
  std::vector<double> x;
};

// The impulse response the effect plots: the response of the band on
// binCount points, inverse transformed to 2 (binCount - 1) samples.
Samples DesignedImpulseResponse(int type, int N, int binCount) {
  const int rows = N / 2 + 1;
  std::vector<double> an(3 * rows), ad(3 * rows), pn(3 * rows), pd(3 * rows), num(5 * rows), den(5 * rows);
  const SectionCascade c{an.data(), ad.data(), pn.data(), pd.data(), num.data(), den.data()};
  const double Fs = 48.0, w0 = 5.0 * kTwoPi / Fs, Dw = 1.0 * kTwoPi / Fs;
  switch (type) {
    case 1: designButterworth(N, 0.0, 12.0, 11.0, w0, Dw, c); break;
    case 2: designChebyshev1(N, 0.0, 12.0, 11.0, w0, Dw, c); break;
    case 3: designChebyshev2(N, 0.0, 12.0, 1.0, w0, Dw, c); break;
    default: designElliptic(N, 0.0, 12.0, 11.0, w0, Dw, 0.01, kDesignTolerance, c); break;
  }
  ResponseArrays response;
  AllocateResponseArrays(response, binCount);
  ComputeResponse(response, N, num.data(), den.data(), Fs);
  Samples s{"type" + std::to_string(type) + "_N" + std::to_string(N) + "_bins" + std::to_string(binCount),
            std::vector<double>(2 * (binCount - 1), 0.0)};
  ComputeImpulseResponse(response, s.x.data());
  FreeResponseArrays(response);
  return s;
}

std::vector<Samples> AllSamples() {
  std::vector<Samples> all;
  for (int type = 1; type <= 4; ++type)
    for (int N : {4, 10})
      for (int bins : {257, 513, 2049, 4097}) all.push_back(DesignedImpulseResponse(type, N, bins));
  std::mt19937_64 random(20261231);
  std::uniform_real_distribution<double> unit(-1.0, 1.0), exponent(-40.0, 40.0);
  for (int n : {3, 200, 1000, 4096, 8190}) {
    Samples noise{"noise" + std::to_string(n), {}}, wide{"wide" + std::to_string(n), {}};
    for (int i = 0; i < n; ++i) {
      noise.x.push_back(unit(random));
      wide.x.push_back(unit(random) * std::exp(exponent(random)));
    }
    all.push_back(noise);
    all.push_back(wide);
  }
  all.push_back({"silence", std::vector<double>(1022, 0.0)});
  // A delayed impulse has magnitudes of 1 give or take rounding: near ties.
  for (int at : {0, 1, 7, 500}) {
    Samples s{"impulse" + std::to_string(at), std::vector<double>(1022, 0.0)};
    s.x[at] = 1.0;
    all.push_back(s);
  }
  Samples tiny{"denormal", std::vector<double>(1022, 0.0)};
  tiny.x[3] = 4e-320;
  all.push_back(tiny);
  Samples huge{"overflowing", std::vector<double>(1022, 1e300)};
  all.push_back(huge);
  for (double bad : {NAN, -NAN, INFINITY, -INFINITY}) {
    Samples s = DesignedImpulseResponse(4, 10, 513);
    s.name = "nonfinite" + std::to_string(all.size());
    s.x[100] = bad;
    all.push_back(s);
  }
  return all;
}

struct Plot {
  int width, height;
  double rangeDb;
};

GraphState StateFor(const Plot& p) {
  GraphState s;
  s.clientWidth = p.width;
  s.clientHeight = p.height;
  s.plotWidth = p.width - 50;
  s.plotHeight = p.height - 20;
  s.halfHeight = s.plotHeight / 2;
  s.topDb = p.rangeDb;
  s.bottomDb = -p.rangeDb;
  s.minLevel = 123.0;  // kept when there are no levels
  s.maxLevel = -123.0;
  return s;
}

// The curve from the dB level of every bin.
void PlotEveryLevel(const double* x, int count, GraphState& s, GraphPoint* points) {
  std::vector<double> db = MagnitudeSpectrumDb(x, count, SpectrumOrder(count, s.plotWidth));
  PlotLevels(db.data(), static_cast<int>(std::floor(db.size() * 0.5)), s, points);
}

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

TEST(PlotSamples, GivesTheBitsOfTheCurveFromEveryLevel) {
  // The dialog's plot (306 x 198) at its usual and extreme ranges, and plots
  // that thin by other ratios, barely thin, spread, or have one column;
  // ranges whose scale to pixels is zero or not finite take the full path.
  const Plot plots[] = {{306, 198, 40.0}, {306, 198, 0.5},  {306, 198, 1e300}, {306, 198, 0.0},
                        {306, 20, 40.0},  {150, 120, 40.0}, {87, 90, 12.0},    {305, 100, 40.0},
                        {562, 198, 40.0}, {51, 60, 40.0},   {2100, 198, 40.0}};
  for (const Samples& s : AllSamples()) {
    for (const Plot& p : plots) {
      const int count = static_cast<int>(s.x.size());
      GraphState expected = StateFor(p), got = StateFor(p);
      const int pw = expected.plotWidth;
      std::vector<GraphPoint> expectedPoints(pw, GraphPoint{-7, -7}), gotPoints(pw, GraphPoint{-9, -9});
      PlotEveryLevel(s.x.data(), count, expected, expectedPoints.data());
      ASSERT_TRUE(PlotSamples(s.x.data(), count, got, gotPoints.data()));
      const std::string where = s.name + " on " + std::to_string(p.width) + "x" + std::to_string(p.height) +
                                " +/-" + std::to_string(p.rangeDb) + " dB";
      EXPECT_EQ(Bits(got.minLevel), Bits(expected.minLevel)) << where << ": " << got.minLevel << " " << expected.minLevel;
      EXPECT_EQ(Bits(got.maxLevel), Bits(expected.maxLevel)) << where << ": " << got.maxLevel << " " << expected.maxLevel;
      EXPECT_EQ(Bits(got.pixelsPerDb), Bits(expected.pixelsPerDb)) << where;
      EXPECT_EQ(got.points, gotPoints.data()) << where;
      ASSERT_EQ(got.pointCount, expected.pointCount) << where;
      for (int i = 0; i < pw; ++i) {
        ASSERT_EQ(gotPoints[i].x, expectedPoints[i].x) << where << ", point " << i;
        ASSERT_EQ(gotPoints[i].y, expectedPoints[i].y) << where << ", point " << i;
      }
    }
  }
}

}  // namespace
