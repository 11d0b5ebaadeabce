// The cairo painter of scenes: pixel-centre coordinates, scaling, centred
// glyph outlines and robustness against far-off or non-finite points.
#include "platform/headless/scene_painter.h"

#include <gtest/gtest.h>

#include "platform/headless/glyph_masks.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <tuple>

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

// An RGB image surface painted with one scene, or (Painted(scene, scale,
// labels)) with the background and its labels as paths of glyph outlines
// stroked in one call, as a vector surface gets them.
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
  Painted(const Scene& scene, double scale, const Stroke& labels)
      : Painted(Scene{scene.width, scene.height, scene.background, {}}, scale) {
    cairo_t* cr = cairo_create(surface_.get());
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, 0.5, 0.5);
    platform::headless::SetLabelFont(cr, labels.fontFamily, labels.emSize);
    for (const Label& label : labels.labels) {
      cairo_text_extents_t ext;
      cairo_text_extents(cr, label.text.c_str(), &ext);
      cairo_move_to(cr, label.centre.x - (ext.x_bearing + ext.width / 2),
                    label.centre.y - (ext.y_bearing + ext.height / 2));
      cairo_text_path(cr, label.text.c_str());
    }
    cairo_set_source_rgb(cr, labels.pen.r / 255.0, labels.pen.g / 255.0, labels.pen.b / 255.0);
    cairo_set_line_width(cr, labels.width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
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

// Labels on pixels are blended from kept glyph masks, each glyph placed to
// the nearest quarter pixel: the picture is that of their outlines stroked
// as one path, within the small shifts of that rounding; painting the same
// labels again makes no new masks.
TEST(ScenePainter, LabelsFromGlyphMasksLookLikeTheirStrokedOutlines) {
  Stroke st;
  st.pen = kPen;
  for (const auto& [text, x, y] : {std::tuple{"12.5", 14.3, 6.0}, {"-0.7", 12.0, 17.62}, {"kHz", 31.9, 8.37},
                                   {"44.1", 30.13, 21.5}})
    st.labels.push_back(Label{text, PointF{x, y}});
  for (const double scale : {1.0, 3.0}) {
    const Scene scene = OneStroke(st);
    const Painted masks(scene, scale);
    const Painted outlines(scene, scale, st);
    int inkMasks = 0, inkOutlines = 0, worst = 0;
    for (int y = 0; y < masks.height(); ++y)
      for (int x = 0; x < masks.width(); ++x) {
        const Rgb a = masks.At(x, y), b = outlines.At(x, y);
        inkMasks += !(a == kBack);
        inkOutlines += !(b == kBack);
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      }
    EXPECT_GT(inkOutlines, 60 * scale * scale) << "scale " << scale;
    EXPECT_NEAR(inkMasks, inkOutlines, inkOutlines / 10) << "scale " << scale;
    EXPECT_LE(worst, 64) << "scale " << scale;  // of the 125 levels between background and pen
    const size_t kept = platform::headless::KeptGlyphMasks();
    const Painted again(scene, scale);
    EXPECT_EQ(platform::headless::KeptGlyphMasks(), kept) << "scale " << scale;
  }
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
