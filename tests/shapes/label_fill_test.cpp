// Labels of a stroke are painted either as glyph outlines (the default) or,
// with fillLabels, as solid glyphs in the pen colour; the shape pictures
// rely on the filled form to stay legible without anti-aliasing.
#include <gtest/gtest.h>

#include "platform/scene.h"
#include "platform/window.h"

namespace {

constexpr int kSize = 80;
constexpr platform::Rgb kRed{255, 0, 0};

// Pixels painted close to the pen colour after painting one large label.
int PenPixels(bool fill) {
  platform::Scene scene;
  scene.width = kSize;
  scene.height = kSize;
  platform::Stroke text;
  text.pen = kRed;
  text.emSize = 60;
  text.fillLabels = fill;
  text.labels.push_back({"H", {kSize / 2.0, kSize / 2.0}});
  scene.strokes.push_back(text);

  platform::MemoryCanvas canvas(nullptr, kSize, kSize);
  canvas.Paint(scene);
  int count = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      platform::Rgb c = canvas.PixelAt(x, y);
      if (c.r > 200 && c.g < 80 && c.b < 80) ++count;
    }
  return count;
}

TEST(LabelPainter, FilledLabelsCoverTheGlyphsInThePenColour) {
  const int outlined = PenPixels(false);
  const int filled = PenPixels(true);
  // A one-pixel outline of an "H" at 60 px covers its perimeter only; the
  // filled glyph covers its stems and bar, several pixels thick.
  EXPECT_GT(outlined, 50);
  EXPECT_GT(filled, 2 * outlined);
}

}  // namespace
