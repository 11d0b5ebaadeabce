// The Windows painter leaves out the points inside a horizontal run of a
// polyline: the picture is that of the polyline drawn segment by segment,
// whatever the run (flat stretches, a run that turns back, one at an end,
// steps from one row to the next).
#include <gtest/gtest.h>

#include <vector>

#include "platform/window.h"

namespace {

using platform::PointF;
using platform::Rgb;

constexpr int kWidth = 64;
constexpr int kHeight = 40;

platform::Scene WithStrokes(std::vector<platform::Stroke> strokes) {
  platform::Scene s;
  s.width = kWidth;
  s.height = kHeight;
  s.background = Rgb{130, 130, 130};
  s.strokes = std::move(strokes);
  return s;
}

platform::Stroke Polyline(std::vector<PointF> points) {
  platform::Stroke s;
  s.pen = Rgb{255, 255, 255};
  s.polyline = std::move(points);
  return s;
}

std::vector<Rgb> Pixels(const platform::Scene& scene) {
  platform::MemoryCanvas c(nullptr, kWidth, kHeight);
  c.Paint(scene);
  std::vector<Rgb> p;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) p.push_back(c.PixelAt(x, y));
  return p;
}

TEST(PolylineRuns, DrawnAsItsSegments) {
  const platform::GraphicsSession graphics;
  struct Case {
    const char* what;
    std::vector<PointF> points;
  } cases[] = {
      {"flat, a peak, flat", {{2, 30}, {6, 30}, {10, 30}, {14, 30}, {16, 10}, {18, 30}, {30, 30}, {40, 30}, {60, 30}}},
      {"a run that turns back", {{4, 20}, {20, 20}, {40, 20}, {30, 20}, {10, 20}, {12, 35}}},
      {"runs at the ends, steps between rows", {{1, 5}, {9, 5}, {17, 5}, {18, 6}, {25, 6}, {33, 6}, {34, 7}, {50, 7}, {62, 7}}},
      {"a run at a fraction of a row", {{3, 12.4}, {13, 12.4}, {23, 12.4}, {33, 12.4}, {43, 25.6}, {53, 25.6}, {63, 25.6}}},
  };
  for (const Case& c : cases) {
    std::vector<platform::Stroke> segments;
    for (size_t i = 0; i + 1 < c.points.size(); ++i) segments.push_back(Polyline({c.points[i], c.points[i + 1]}));
    const std::vector<Rgb> whole = Pixels(WithStrokes({Polyline(c.points)}));
    EXPECT_TRUE(whole == Pixels(WithStrokes(segments))) << c.what;
    EXPECT_FALSE(whole == Pixels(WithStrokes({}))) << c.what << ": something was drawn";
  }
}

}  // namespace
