// A canvas keeps its pixels after the strokes that stayed the same and
// repaints only the rest: after every paint of a sequence, its picture is
// pixel for pixel the one a fresh canvas paints of the same scene. Runs on
// both back ends (cairo natively, GDI+ in the win32 build).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window.h"

namespace {

using platform::Rgb;
using platform::Scene;
using platform::Stroke;

constexpr int kWidth = 96;
constexpr int kHeight = 64;

Stroke Labels(std::vector<std::string> texts, double y) {
  Stroke s;
  s.pen = Rgb{240, 240, 240};
  for (size_t i = 0; i < texts.size(); ++i)
    s.labels.push_back(platform::Label{texts[i], platform::PointF{12.0 + 18.0 * double(i), y}});
  return s;
}

Stroke Lines(double y, Rgb pen) {
  Stroke s;
  s.pen = pen;
  s.lines.push_back(platform::Line{{4, y}, {90, y}});
  s.lines.push_back(platform::Line{{30, 2}, {30.5, 60}});
  return s;
}

Stroke Curve(double lift) {
  Stroke s;
  s.pen = Rgb{255, 255, 255};
  for (int x = 0; x < 90; x += 3) s.polyline.push_back(platform::PointF{double(x), 40.0 - lift * (x % 7)});
  return s;
}

// Four strokes: labels, grid lines, labels that a redesign changes, curve.
Scene Plot(const char* level, double lift, Rgb background = Rgb{130, 130, 130}) {
  Scene s;
  s.width = kWidth;
  s.height = kHeight;
  s.background = background;
  s.strokes = {Labels({"1.0", "2.2", "kHz"}, 7.0), Lines(22.0, Rgb{145, 145, 145}),
               Labels({level, "dB"}, 50.0), Curve(lift)};
  return s;
}

std::vector<Rgb> Pixels(const platform::MemoryCanvas& c) {
  std::vector<Rgb> p;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) p.push_back(c.PixelAt(x, y));
  return p;
}

struct Step {
  const char* what;
  Scene scene;
  double scale = 1.0;
};

TEST(CanvasReuse, EveryPaintShowsWhatAFreshCanvasPaints) {
  const platform::GraphicsSession graphics;
  Scene fewer = Plot("12.0", 1.0);
  fewer.strokes.resize(1);
  Scene firstChanged = Plot("12.0", 1.0);
  firstChanged.strokes[0].labels[1].text = "2.4";
  Scene half = Plot("12.0", 1.0);
  half.width = kWidth / 2;
  half.height = kHeight / 2;
  const std::vector<Step> steps = {
      {"first paint", Plot("12.0", 1.0)},
      {"the same again (kept from here)", Plot("12.0", 1.0)},
      {"the same a third time", Plot("12.0", 1.0)},
      {"new level label and curve", Plot("12.5", 2.0)},
      {"again new", Plot("-3.5", 0.5)},
      {"a leading stroke changed", firstChanged},
      {"back to the first", Plot("12.0", 1.0)},
      {"fewer strokes than kept", fewer},
      {"all strokes again", Plot("12.0", 1.0)},
      {"new background", Plot("12.0", 1.0, Rgb{20, 40, 60})},
      {"same at twice the scale, scene half the canvas", half, 2.0},
      {"same at twice the scale again", half, 2.0},
      {"back at scale 1", Plot("7.0", 1.5)},
  };
  platform::MemoryCanvas canvas(nullptr, kWidth, kHeight);
  for (const Step& step : steps) {
    canvas.Paint(step.scene, step.scale);
    platform::MemoryCanvas fresh(nullptr, kWidth, kHeight);
    fresh.Paint(step.scene, step.scale);
    EXPECT_TRUE(Pixels(canvas) == Pixels(fresh)) << step.what;
  }
}

TEST(CanvasReuse, FillAndSelectedPicturesAreNotPaintedOver) {
  const platform::GraphicsSession graphics;
  const Scene plot = Plot("12.0", 1.0);
  platform::MemoryCanvas canvas(nullptr, kWidth, kHeight);
  canvas.Paint(plot);
  canvas.Paint(plot);  // keeps a copy after the strokes that stayed
  canvas.Fill(Rgb{0, 200, 0});
  EXPECT_EQ(canvas.PixelAt(1, 1), (Rgb{0, 200, 0}));
  // A scene without strokes is the background alone, whatever was kept.
  Scene empty = plot;
  empty.strokes.clear();
  canvas.Paint(plot);
  canvas.Paint(empty);
  platform::MemoryCanvas fresh(nullptr, kWidth, kHeight);
  fresh.Paint(empty);
  EXPECT_TRUE(Pixels(canvas) == Pixels(fresh));
  // A picture selected into the canvas is what the next paint paints on.
  canvas.Paint(plot);
  canvas.SelectBitmap(platform::Bitmap::FromPixels(kWidth, kHeight,
                                                   std::vector<Rgb>(kWidth * kHeight, Rgb{9, 9, 9})));
  EXPECT_EQ(canvas.PixelAt(1, 1), (Rgb{9, 9, 9}));
  canvas.Paint(plot);
  fresh.Paint(plot);
  EXPECT_TRUE(Pixels(canvas) == Pixels(fresh));
}

}  // namespace
