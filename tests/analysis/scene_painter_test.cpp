// The cairo painter of scenes: pixel-centre coordinates, scaling, centred
// glyph outlines and robustness against far-off or non-finite points.
#include "platform/headless/scene_painter.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

// Cairo and fontconfig keep font caches for the life of the process; they
// are released at the end so that the leak checker of the sanitizer build
// reports only real leaks.
class FontCachesReleased : public ::testing::Environment {
 public:
  void TearDown() override {
    cairo_debug_reset_static_data();
    FcFini();
  }
};
const auto* const kFontCaches = ::testing::AddGlobalTestEnvironment(new FontCachesReleased);

using platform::Label;
using platform::Line;
using platform::PointF;
using platform::Rgb;
using platform::Scene;
using platform::Stroke;

constexpr Rgb kBack{130, 130, 130};
constexpr Rgb kPen{255, 255, 255};

// An RGB image surface painted with one scene.
class Painted {
 public:
  Painted(const Scene& scene, double scale)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                            static_cast<int>(scene.width * scale),
                                            static_cast<int>(scene.height * scale)),
                 cairo_surface_destroy) {
    cairo_t* cr = cairo_create(surface_.get());
    platform::headless::PaintScene(cr, scene, scale);
    cairo_destroy(cr);
    cairo_surface_flush(surface_.get());
  }
  Rgb At(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
    return Rgb{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
               static_cast<uint8_t>(p)};
  }
  int width() const { return cairo_image_surface_get_width(surface_.get()); }
  int height() const { return cairo_image_surface_get_height(surface_.get()); }

 private:
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface_;
};

Scene OneStroke(Stroke stroke) {
  Scene s;
  s.width = 40;
  s.height = 30;
  s.background = kBack;
  stroke.pen = kPen;
  s.strokes.push_back(std::move(stroke));
  return s;
}

TEST(ScenePainter, OnePixelLineOnAWholeCoordinateCoversOneRow) {
  Stroke st;
  st.lines.push_back(Line{PointF{2, 10}, PointF{30, 10}});
  const Painted img(OneStroke(st), 1.0);
  EXPECT_EQ(img.At(15, 10), kPen);
  EXPECT_EQ(img.At(15, 9), kBack);
  EXPECT_EQ(img.At(15, 11), kBack);
  EXPECT_EQ(img.At(35, 10), kBack);  // beyond the line's end
}

// At scale K the line of scene row y covers exactly device rows K·y .. K·y + K − 1,
// in full colour: the scaled picture is the same scene, only sharper.
TEST(ScenePainter, ScaleMultipliesCoordinatesAndPen) {
  for (const int k : {2, 3}) {
    Stroke st;
    st.lines.push_back(Line{PointF{2, 10}, PointF{30, 10}});
    const Painted img(OneStroke(st), double(k));
    EXPECT_EQ(img.width(), 40 * k);
    EXPECT_EQ(img.height(), 30 * k);
    for (int y = 10 * k; y < 11 * k; ++y) EXPECT_EQ(img.At(15 * k, y), kPen) << "K " << k << " row " << y;
    EXPECT_EQ(img.At(15 * k, 10 * k - 1), kBack) << "K " << k;
    EXPECT_EQ(img.At(15 * k, 11 * k), kBack) << "K " << k;
    EXPECT_EQ(img.At(40 * k - 1, 30 * k - 1), kBack);  // background fills the scaled picture
  }
}

TEST(ScenePainter, LabelIsCentredOnItsPoint) {
  Stroke st;
  st.labels.push_back(Label{"8.0", PointF{20, 15}});
  const Painted img(OneStroke(st), 1.0);
  int minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if (!(img.At(x, y) == kBack)) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  ASSERT_GE(maxX, 0) << "no ink";
  EXPECT_NEAR((minX + maxX) / 2.0, 20, 1.0);
  EXPECT_NEAR((minY + maxY) / 2.0, 15, 1.0);
  // About the size of an 8-pixel em: a few pixels high, not a blot.
  EXPECT_GE(maxY - minY, 4);
  EXPECT_LE(maxY - minY, 9);
}

TEST(ScenePainter, PolylineSurvivesNonFiniteAndFarOffPoints) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Stroke st;
  st.polyline = {{2, 5}, {12, 5}, {nan, 5}, {20, 5}, {30, 5}, {30, 1e12}};
  const Painted img(OneStroke(st), 1.0);
  EXPECT_EQ(img.At(7, 5), kPen);    // before the gap
  EXPECT_EQ(img.At(16, 5), kBack);  // the non-finite point breaks the line
  EXPECT_EQ(img.At(25, 5), kPen);   // after the gap
  EXPECT_EQ(img.At(30, 20), kPen);  // the far-off segment still heads down
}

}  // namespace
