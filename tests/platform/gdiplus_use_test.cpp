// GDI+ is started by its first user and shut down with the last one: nested
// sessions and paints while a session is held start nothing more, and the
// shared fonts go with the shut-down (a new start-up paints as well).
#include <gtest/gtest.h>

#include "platform/win32/gdiplus_use.h"
#include "platform/window.h"

namespace {

platform::Scene LabelScene() {
  platform::Scene s;
  s.width = 40;
  s.height = 20;
  platform::Stroke text;
  text.pen = platform::Rgb{0, 0, 0};
  text.labels.push_back(platform::Label{"12.5", platform::PointF{20, 10}});
  s.strokes.push_back(text);
  return s;
}

int DarkPixels(const platform::MemoryCanvas& c) {
  int dark = 0;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) dark += c.PixelAt(x, y).r < 128;
  return dark;
}

TEST(GdiplusUse, StartedOnceWhileHeldAndShutDownWithTheLastUser) {
  using namespace platform::win32;
  ASSERT_FALSE(GdiplusRunning()) << "nothing holds GDI+ when the test starts";
  const int before = GdiplusStartCount();
  int dark = 0;
  {
    const platform::GraphicsSession plot;
    ASSERT_TRUE(plot.ok());
    EXPECT_TRUE(GdiplusRunning());
    {
      const platform::GraphicsSession another;
      platform::MemoryCanvas canvas(nullptr, 40, 20);
      for (int i = 0; i < 20; ++i) canvas.Paint(LabelScene());
      dark = DarkPixels(canvas);
    }
    EXPECT_TRUE(GdiplusRunning()) << "the first session still holds it";
    EXPECT_EQ(GdiplusStartCount(), before + 1);
  }
  EXPECT_FALSE(GdiplusRunning());
  EXPECT_GT(dark, 0) << "the label was painted";

  // A paint with no session held starts GDI+ for itself and lets it go;
  // the fonts made before the shut-down are made anew.
  platform::MemoryCanvas canvas(nullptr, 40, 20);
  canvas.Paint(LabelScene());
  EXPECT_EQ(GdiplusStartCount(), before + 2);
  EXPECT_FALSE(GdiplusRunning());
  EXPECT_EQ(DarkPixels(canvas), dark);
}

}  // namespace
