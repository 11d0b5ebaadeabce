// Memory canvases and bitmaps of the headless back end.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/headless/user.h"
#include "platform/window.h"

namespace {

namespace hl = platform::headless;
using platform::Rgb;

// The pixel count has to equal w times h, because FromPixels gives an empty bitmap for any other
// count. The product is taken in int before the cast, which is ample for the few pixels used here.
platform::Bitmap Solid(int w, int h, Rgb c) {
  return platform::Bitmap::FromPixels(w, h, std::vector<Rgb>(static_cast<size_t>(w * h), c));
}

// Reads outside the canvas give black instead of failing. After the grey fill, black at (20, 9)
// and (-1, 0) can therefore only come from the bounds check, not from stored pixels.
TEST(MemoryCanvas, StartsBlackAndFills) {
  platform::MemoryCanvas canvas(nullptr, 20, 10);
  EXPECT_EQ(canvas.width(), 20);
  EXPECT_EQ(canvas.height(), 10);
  EXPECT_EQ(canvas.PixelAt(5, 5), (Rgb{0, 0, 0}));
  canvas.Fill(Rgb{130, 130, 130});
  EXPECT_EQ(canvas.PixelAt(0, 0), (Rgb{130, 130, 130}));
  EXPECT_EQ(canvas.PixelAt(19, 9), (Rgb{130, 130, 130}));
  EXPECT_EQ(canvas.PixelAt(20, 9), (Rgb{0, 0, 0}));  // outside
  EXPECT_EQ(canvas.PixelAt(-1, 0), (Rgb{0, 0, 0}));
}

// At scale 3 the 10 x 8 scene covers the 30 x 24 canvas exactly. The line at y 4 moves to y 12 and
// its width grows from 2 to 6, so pixel (15, 12) lies well inside the stroke, where smoothing at
// the edges cannot change its colour.
TEST(MemoryCanvas, PaintsASceneAtAScale) {
  platform::Scene scene;
  scene.width = 10;
  scene.height = 8;
  scene.background = Rgb{10, 20, 30};
  platform::Stroke line;
  line.pen = Rgb{255, 255, 255};
  line.width = 2.0;
  line.lines.push_back(platform::Line{{0, 4}, {10, 4}});
  scene.strokes.push_back(line);

  platform::MemoryCanvas canvas(nullptr, 30, 24);
  canvas.Paint(scene, 3.0);
  EXPECT_EQ(canvas.PixelAt(29, 0), (Rgb{10, 20, 30}));  // background covers the scaled size
  EXPECT_EQ(canvas.PixelAt(15, 12), (Rgb{255, 255, 255}));
}

TEST(MemoryCanvas, SavesAPng) {
  platform::MemoryCanvas canvas(nullptr, 4, 3);
  canvas.Fill(Rgb{200, 0, 0});
  const std::string path = ::testing::TempDir() + "canvas_test.png";
  ASSERT_TRUE(canvas.SaveImage(path));
  std::ifstream in(path, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  // A PNG signature begins with a byte that is not text, and the three letters follow it, so the
  // comparison skips the first character.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  std::remove(path.c_str());
  // A path that cannot be written is reported through the result, not by an exception.
  EXPECT_FALSE(canvas.SaveImage("/nonexistent-folder/x.png"));
}

TEST(Bitmap, FromPixelsChecksItsSize) {
  EXPECT_TRUE(platform::Bitmap::FromPixels(2, 2, std::vector<Rgb>(3)).empty());
  // Zero pixels do match 0 x 2, so this case shows that a side of zero is refused by itself, apart
  // from the count check.
  EXPECT_TRUE(platform::Bitmap::FromPixels(0, 2, {}).empty());
  platform::Bitmap b = Solid(3, 2, Rgb{1, 2, 3});
  EXPECT_FALSE(b.empty());
  EXPECT_EQ(b.width(), 3);
  EXPECT_EQ(b.height(), 2);
  EXPECT_EQ(b.resourceId(), 0);
}

// The provider is shared by the whole process, so the test clears it first to see the case without
// one, and clears it again at the end to keep it out of later tests.
TEST(Bitmap, LoadFromModuleAsksTheProvider) {
  hl::SetBitmapProvider(nullptr);
  EXPECT_TRUE(platform::Bitmap::LoadFromModule(3017).empty());
  hl::SetBitmapProvider([](int id) {
    // An exception from the provider must not leave LoadFromModule: id 99 ends as an empty bitmap,
    // just as the unknown id 3013 does.
    if (id == 99) throw std::runtime_error("broken picture");
    return id == 3015 ? Solid(5, 5, Rgb{9, 9, 9}) : platform::Bitmap();
  });
  platform::Bitmap b = platform::Bitmap::LoadFromModule(3015);
  // Solid makes a bitmap with id 0, so the 3015 seen here was put on it by LoadFromModule.
  EXPECT_EQ(b.resourceId(), 3015);
  EXPECT_EQ(b.width(), 5);
  EXPECT_TRUE(platform::Bitmap::LoadFromModule(3013).empty());
  EXPECT_TRUE(platform::Bitmap::LoadFromModule(99).empty());
  hl::SetBitmapProvider(nullptr);
}

TEST(Bitmap, IsReleasedWhenReplacedOrDestroyed) {
  // The count covers the whole process, so the checks compare with its value at the start and not
  // with zero.
  const int before = hl::LiveBitmapCount();
  {
    platform::Bitmap a = Solid(2, 2, Rgb{});
    platform::Bitmap b = Solid(2, 2, Rgb{});
    EXPECT_EQ(hl::LiveBitmapCount(), before + 2);
    // The move releases the picture a held and hands over b's, so two live bitmaps become one.
    // When the scope ends, the emptied b releases nothing more.
    a = std::move(b);
    EXPECT_EQ(hl::LiveBitmapCount(), before + 1);
  }
  EXPECT_EQ(hl::LiveBitmapCount(), before);
}

TEST(MemoryCanvas, SelectBitmapShowsItAndReleasesTheOldOne) {
  hl::SetBitmapProvider([](int id) { return Solid(7, 6, Rgb{static_cast<uint8_t>(id % 200), 0, 0}); });
  platform::MemoryCanvas canvas(nullptr, 3, 3);
  // Taken after the canvas exists, so its own first bitmap is included. Each selection adds one
  // picture and releases the one before, which leaves this number unchanged.
  const int withCanvas = hl::LiveBitmapCount();
  canvas.SelectBitmap(platform::Bitmap::LoadFromModule(150));
  EXPECT_EQ(canvas.selectedBitmapId(), 150);
  EXPECT_EQ(canvas.width(), 7);
  EXPECT_EQ(canvas.PixelAt(6, 5), (Rgb{150, 0, 0}));
  EXPECT_EQ(hl::LiveBitmapCount(), withCanvas);
  canvas.SelectBitmap(platform::Bitmap());  // empty: nothing changes
  EXPECT_EQ(canvas.selectedBitmapId(), 150);
  canvas.SelectBitmap(platform::Bitmap::LoadFromModule(160));
  EXPECT_EQ(canvas.selectedBitmapId(), 160);
  EXPECT_EQ(hl::LiveBitmapCount(), withCanvas);
  hl::SetBitmapProvider(nullptr);
}

TEST(MemoryCanvas, CopyToAnotherWindowIsRefused) {
  platform::Dialog a, b;
  ASSERT_TRUE(a.Create(3017, nullptr));
  ASSERT_TRUE(b.Create(3017, nullptr));
  platform::MemoryCanvas canvas(&a, 4, 4);
  // The canvas belongs to a, while the target pairs handles of two different dialogs. CopyTo drops
  // the copy without an error, so neither paint log gains an entry.
  platform::PaintTarget wrong{a.handle(), b.handle()};
  canvas.CopyTo(wrong, 0, 0);
  EXPECT_TRUE(hl::PaintLog(a).empty());
  EXPECT_TRUE(hl::PaintLog(b).empty());
}

// Sessions may overlap in one process, and the second must report success as well.
TEST(GraphicsSession, StartsHeadless) {
  platform::GraphicsSession outer;
  platform::GraphicsSession inner;
  EXPECT_TRUE(outer.ok());
  EXPECT_TRUE(inner.ok());
}

}  // namespace
