// A canvas paints labels from blocks kept for the process: each block is
// made once per text, pen and quarter-pixel position, is placed where the
// label's outlines would be drawn, takes the pen's colour, and shows the
// part of a label that lies inside the canvas at its edges.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/gdiplus_use.h"
#include "platform/win32/label_blocks.h"
#include "platform/win32/scene_painter.h"
#include "platform/window.h"

namespace {

using platform::Rgb;

constexpr Rgb kBackground{130, 130, 130};

platform::Scene OneLabel(int width, int height, const std::string& text, platform::PointF centre,
                         Rgb pen = Rgb{240, 240, 240}, bool fill = false) {
  platform::Scene s;
  s.width = width;
  s.height = height;
  s.background = kBackground;
  platform::Stroke label;
  label.pen = pen;
  label.fillLabels = fill;
  label.labels.push_back(platform::Label{text, centre});
  s.strokes.push_back(label);
  return s;
}

struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  bool empty() const { return right < left; }
};

// The pixels of the canvas off the background, and their bounds.
template <typename PixelFn>
Box InkBox(int width, int height, PixelFn pixel) {
  Box b;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (!(pixel(x, y) == kBackground)) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

Box CanvasInk(const platform::MemoryCanvas& c) {
  return InkBox(c.width(), c.height(), [&](int x, int y) { return c.PixelAt(x, y); });
}

// The same scene with its labels' outlines drawn where they belong, into a
// memory context of the canvas's kind.
Box DrawnInk(const platform::Scene& scene, double scale) {
  const int w = static_cast<int>(scene.width * scale), h = static_cast<int>(scene.height * scale);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  ReleaseDC(nullptr, screen);
  HGDIOBJ original = SelectObject(dc, bitmap);
  platform::win32::PaintScene(dc, scene, scale, platform::win32::Labels::kDrawn);
  const Box b = InkBox(w, h, [&](int x, int y) {
    const COLORREF c = GetPixel(dc, x, y);
    return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
  });
  SelectObject(dc, original);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return b;
}

TEST(LabelBlocks, PlacedWhereTheOutlinesWouldBeDrawn) {
  const platform::GraphicsSession graphics;
  struct Case {
    const char* what;
    std::string text;
    platform::PointF centre;
    double scale;
    bool fill;
  } cases[] = {
      {"a level label", "-12.5", {20.3, 14.6}, 1.0, false},
      {"a short one elsewhere", "dB", {47.9, 30.2}, 1.0, false},
      {"filled", "kHz", {33.1, 22.7}, 1.0, true},
      {"at twice the scale", "4.0", {25.4, 17.1}, 2.0, false},
  };
  for (const Case& c : cases) {
    const platform::Scene scene = OneLabel(64, 40, c.text, c.centre, Rgb{240, 240, 240}, c.fill);
    platform::MemoryCanvas canvas(nullptr, static_cast<int>(64 * c.scale), static_cast<int>(40 * c.scale));
    canvas.Paint(scene, c.scale);
    const Box kept = CanvasInk(canvas), drawn = DrawnInk(scene, c.scale);
    ASSERT_FALSE(drawn.empty()) << c.what;
    // A block is placed to a quarter pixel: its edges lie within a pixel of
    // the outlines'.
    EXPECT_LE(std::abs(kept.left - drawn.left), 1) << c.what;
    EXPECT_LE(std::abs(kept.right - drawn.right), 1) << c.what;
    EXPECT_LE(std::abs(kept.top - drawn.top), 1) << c.what;
    EXPECT_LE(std::abs(kept.bottom - drawn.bottom), 1) << c.what;
  }
}

TEST(LabelBlocks, MadeOncePerTextAndQuarterPixelAndReusedWholePixelsApart) {
  const platform::GraphicsSession graphics;
  platform::MemoryCanvas a(nullptr, 80, 50), b(nullptr, 80, 50);
  a.Paint(OneLabel(80, 50, "7.25", {20.3, 14.6}));
  const size_t blocks = platform::win32::KeptLabelBlocks();
  // 21 and 15 pixels on: the same block, the same pixels shifted.
  b.Paint(OneLabel(80, 50, "7.25", {41.3, 29.6}));
  EXPECT_EQ(platform::win32::KeptLabelBlocks(), blocks);
  const Box box = CanvasInk(a);
  ASSERT_FALSE(box.empty());
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x)
      ASSERT_EQ(a.PixelAt(x, y), b.PixelAt(x + 21, y + 15)) << x << ", " << y;
  // Half a pixel on, and another pen: new blocks.
  b.Paint(OneLabel(80, 50, "7.25", {20.8, 14.6}));
  EXPECT_EQ(platform::win32::KeptLabelBlocks(), blocks + 1);
  b.Paint(OneLabel(80, 50, "7.25", {20.3, 14.6}, Rgb{255, 0, 0}));
  EXPECT_EQ(platform::win32::KeptLabelBlocks(), blocks + 2);
}

TEST(LabelBlocks, TakeThePenColour) {
  const platform::GraphicsSession graphics;
  platform::MemoryCanvas white(nullptr, 60, 30), red(nullptr, 60, 30);
  white.Paint(OneLabel(60, 30, "9.5", {30.2, 15.4}, Rgb{255, 255, 255}));
  red.Paint(OneLabel(60, 30, "9.5", {30.2, 15.4}, Rgb{255, 0, 0}));
  int inked = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      const Rgb w = white.PixelAt(x, y), r = red.PixelAt(x, y);
      // Over the background at coverage a: the white pen lifts green as
      // far as the red pen lifts red; the red pen lowers green.
      EXPECT_EQ(w.r, r.r) << x << ", " << y;
      EXPECT_EQ(w.g == kBackground.g, r.g == kBackground.g) << x << ", " << y;
      if (r.g != kBackground.g) {
        EXPECT_LT(r.g, kBackground.g) << x << ", " << y;
        ++inked;
      }
    }
  EXPECT_GT(inked, 10);
}

TEST(LabelBlocks, ShowWhatLiesInsideTheCanvasAtItsEdges) {
  const platform::GraphicsSession graphics;
  // Labels across the top left and bottom right corners of a small canvas,
  // compared with the same labels in the middle of a larger one.
  struct Case {
    const char* what;
    platform::PointF centre;
  } cases[] = {{"top left", {2.2, 1.7}}, {"bottom right", {38.6, 18.9}}};
  for (const Case& c : cases) {
    platform::MemoryCanvas small(nullptr, 40, 20), large(nullptr, 120, 60);
    small.Paint(OneLabel(40, 20, "12.0", c.centre));
    large.Paint(OneLabel(120, 60, "12.0", {c.centre.x + 40, c.centre.y + 20}));
    int inked = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) {
        ASSERT_EQ(small.PixelAt(x, y), large.PixelAt(x + 40, y + 20)) << c.what << " " << x << ", " << y;
        inked += !(small.PixelAt(x, y) == kBackground);
      }
    EXPECT_GT(inked, 0) << c.what;
  }
}

// The new texts of a stroke are laid out with one call and told apart;
// each paints as it does laid out alone (GDI+ shut down in between, so
// nothing laid out before is kept).
TEST(LabelBlocks, TextsLaidOutTogetherPaintAsLaidOutAlone) {
  ASSERT_FALSE(platform::win32::GdiplusRunning());
  const std::vector<platform::Label> labels = {
      {"31.4", {14.2, 8.3}}, {"-2.7", {40.6, 8.8}}, {"1 0", {14.0, 24.1}}, {"88.1", {41.3, 23.7}}, {"-", {58.0, 30.0}}};
  platform::Scene together;
  together.width = 64;
  together.height = 40;
  together.background = kBackground;
  platform::Stroke all;
  all.pen = Rgb{240, 240, 240};
  all.labels = labels;
  together.strokes.push_back(all);
  platform::Scene alone = together;
  alone.strokes.clear();
  for (const platform::Label& label : labels) {
    platform::Stroke one = all;
    one.labels = {label};
    alone.strokes.push_back(one);
  }
  std::vector<std::vector<Rgb>> pictures;
  for (const platform::Scene* scene : {&alone, &together}) {
    const platform::GraphicsSession graphics;
    platform::MemoryCanvas canvas(nullptr, 64, 40);
    canvas.Paint(*scene);
    std::vector<Rgb> p;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) p.push_back(canvas.PixelAt(x, y));
    pictures.push_back(p);
  }
  ASSERT_FALSE(platform::win32::GdiplusRunning());
  EXPECT_TRUE(pictures[0] == pictures[1]);
  EXPECT_FALSE(pictures[0] == std::vector<Rgb>(pictures[0].size(), kBackground));
}

}  // namespace
