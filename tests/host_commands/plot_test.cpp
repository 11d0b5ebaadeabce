// quorel-host plot: the PNG is the picture the dialog's own plot shows for
// the same band (the effect linked in, its Graph after Start), at the
// dialog's size or K times it, and its curve lies on the rows the design
// calls for.
#include <cairo.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/plot/graph.h"
#include "analysis/plot/graph_scene.h"
#include "module/plugin.h"
#include "platform/headless/scene_painter.h"
#include "tests/host_commands/commands_fixture.h"
#include "tools/quorel-host/loading/host_session.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace host_commands {
namespace {

constexpr int kWidth = 306, kHeight = 198;
constexpr int kPlotLeft = 30, kCentreRow = 20 + 89;
constexpr double kPixelsPerDb = 178.0 / 80.0;  // +/-40 dB over 178 rows

struct PlotCase {
  const char* name;
  SavedSettings band;
  int rateHz;
  bool viaFile;  // given as --settings FILE rather than design options
};

SavedSettings Band(int type, int N, double f0, double Df, double G, double GB, double Gs) {
  return {.Gs = Gs, .GB = GB, .G = G, .N = N, .f0 = f0, .Df = Df, .type = type};
}

std::string DesignOptions(const SavedSettings& s) {
  char text[512];
  std::snprintf(text, sizeof text, "--type %d --order %d --f0 %.17g --df %.17g --g %.17g --gb %.17g --gs %.17g",
                s.type, s.N, s.f0, s.Df, s.G, s.GB, s.Gs);
  return text;
}

// The dialog's plot of an effect linked into the test, set up as a host
// sets it up for a stream of `rateHz` in blocks of 512.
class DialogPlot {
 public:
  DialogPlot(const SavedSettings& band, int rateHz) : host_(512, rateHz) {
    host_.SetRecording(false);
    fx_ = static_cast<PlugIn*>(host_.CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); }));
    SavedSettings s = band;
    s.Fs = rateHz / 1000.0;
    host_.SetStoredSettings(s.ToBytes());
    fx_->LoadState();
    fx_->ChangeSampleRate(rateHz, 1);
    fx_->Start();
  }
  const Graph& graph() const { return *fx_->dialog.GetPlot(0); }

 private:
  HostSession host_;
  PlugIn* fx_ = nullptr;
};

// The points of the curve stroke of a scene, in client pixels.
std::vector<platform::PointF> CurveOf(const platform::Scene& scene) {
  for (const platform::Stroke& s : scene.strokes)
    if (s.pen == graph_colours::kCurve && !s.polyline.empty()) return s.polyline;
  return {};
}

int Brightness(platform::Rgb c) { return (c.r + c.g + c.b) / 3; }

// The row of the brightest pixel of a column inside the plot area.
int BrightestRow(const Picture& p, int x) {
  int best = 21, bestValue = -1;
  for (int y = 21; y < kHeight; ++y) {
    const int v = Brightness(p.At(x, y));
    if (v > bestValue) {
      bestValue = v;
      best = y;
    }
  }
  return best;
}

void PrintTo(const PlotCase& c, std::ostream* os) { *os << c.name; }

class PlotTest : public CommandTest, public ::testing::WithParamInterface<PlotCase> {};

TEST_P(PlotTest, PictureIsTheDialogsPlotAndFollowsTheDesign) {
  const PlotCase& c = GetParam();
  std::string settingsArgs;
  if (c.viaFile) {
    SavedSettings s = c.band;
    s.Fs = c.rateHz / 1000.0;
    std::string error;
    ASSERT_TRUE(WriteSettingsFile(Path("band.bin"), s, error)) << error;
    settingsArgs = "--settings '" + Path("band.bin") + "'";  // the rate comes from the file
  } else {
    settingsArgs = DesignOptions(c.band) + " --rate " + std::to_string(c.rateHz);
  }
  ASSERT_EQ(Run("plot '" + Module() + "' '" + Path("plot.png") + "' " + settingsArgs), 0) << err;
  EXPECT_EQ(out, "");
  const Picture png(Path("plot.png"));
  ASSERT_EQ(png.width(), kWidth);
  ASSERT_EQ(png.height(), kHeight);

  // Pixel for pixel what the dialog's plot holds.
  const DialogPlot dialog(c.band, c.rateHz);
  const platform::MemoryCanvas& canvas = dialog.graph().canvas();
  ASSERT_EQ(canvas.width(), kWidth);
  int differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (!(png.At(x, y) == canvas.PixelAt(x, y))) ++differing;
  EXPECT_EQ(differing, 0);

  // The background, right of the plot area where nothing is drawn.
  EXPECT_EQ(png.At(295, 150), (platform::Rgb{130, 130, 130}));

  // Where the curve is level, it is the brightest thing in its column and
  // lies on the row of its point (a 1-pixel line on a pixel boundary
  // lights the rows on both sides).
  const std::vector<platform::PointF> curve = CurveOf(dialog.graph().scene());
  ASSERT_GE(curve.size(), 250u);
  int checked = 0;
  for (size_t i = 1; i + 1 < curve.size(); ++i) {
    const int x = static_cast<int>(curve[i].x), y = static_cast<int>(curve[i].y);
    if (curve[i - 1].y != curve[i].y || curve[i + 1].y != curve[i].y) continue;
    if (x <= kPlotLeft || x >= kPlotLeft + 256 || y <= 21 || y >= kHeight - 1) continue;
    const int row = BrightestRow(png, x);
    EXPECT_TRUE(row == y || row == y - 1) << "column " << x << ": brightest row " << row << ", curve at " << y;
    EXPECT_GE(Brightness(png.At(x, row)), 180) << "column " << x;
    ++checked;
  }
  EXPECT_GE(checked, 100);

  // Independently of the plot's code: at the column of f0 the curve shows
  // the centre gain, between GB and G.
  const int column = kPlotLeft + static_cast<int>(std::lround(c.band.f0 / (c.rateHz / 2000.0) * 256));
  const double hi = std::max(c.band.G, c.band.GB), lo = std::min(c.band.G, c.band.GB);
  const int row = BrightestRow(png, column);
  EXPECT_GE(row, kCentreRow - static_cast<int>(std::ceil(hi * kPixelsPerDb)) - 2) << "column " << column;
  EXPECT_LE(row, kCentreRow - static_cast<int>(std::floor(lo * kPixelsPerDb)) + 1) << "column " << column;
}

INSTANTIATE_TEST_SUITE_P(
    Bands, PlotTest,
    ::testing::Values(PlotCase{"EllipticBoostAt44k1", Band(4, 6, 5.0, 2.0, 12.0, 11.0, 1.0), 44100, false},
                      PlotCase{"ButterworthCutAt48k", Band(1, 5, 8.0, 3.0, -15.0, -12.0, -1.0), 48000, false},
                      PlotCase{"ChebyshevIFromAFile", Band(2, 4, 3.0, 1.5, 9.0, 8.0, 0.01), 32000, true}),
    [](const ::testing::TestParamInfo<PlotCase>& info) { return std::string(info.param.name); });

TEST_F(CommandTest, PlotScaleTwoIsTheSameSceneTwiceAsSharp) {
  const SavedSettings band = Band(4, 6, 5.0, 2.0, 12.0, 11.0, 1.0);
  ASSERT_EQ(Run("plot '" + Module() + "' '" + Path("x2.png") + "' " + DesignOptions(band) + " --scale 2"), 0)
      << err;
  const Picture png(Path("x2.png"));
  ASSERT_EQ(png.width(), 2 * kWidth);
  ASSERT_EQ(png.height(), 2 * kHeight);
  EXPECT_EQ(png.At(590, 300), (platform::Rgb{130, 130, 130}));

  // The dialog's scene painted at twice the size.
  const DialogPlot dialog(band, 44100);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2 * kWidth, 2 * kHeight);
  cairo_t* cr = cairo_create(surface);
  platform::headless::PaintScene(cr, dialog.graph().scene(), 2.0);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  int differing = 0;
  for (int y = 0; y < 2 * kHeight; ++y)
    for (int x = 0; x < 2 * kWidth; ++x) {
      const uint32_t v = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x];
      const platform::Rgb expected{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                                   static_cast<uint8_t>(v)};
      if (!(png.At(x, y) == expected)) ++differing;
    }
  cairo_surface_destroy(surface);
  EXPECT_EQ(differing, 0);
}

TEST_F(CommandTest, PlotOfABypassedBandShowsTheBand) {
  // Bypass passes the audio through; the dialog still plots the band.
  SavedSettings band = Band(1, 3, 4.0, 2.0, 10.0, 7.0, 0.01);
  band.Fs = 44.1;
  std::string error;
  ASSERT_TRUE(WriteSettingsFile(Path("plain.bin"), band, error)) << error;
  band.bypass = 1;
  ASSERT_TRUE(WriteSettingsFile(Path("bypassed.bin"), band, error)) << error;
  ASSERT_EQ(Run("plot '" + Module() + "' '" + Path("plain.png") + "' --settings '" + Path("plain.bin") + "'"), 0)
      << err;
  ASSERT_EQ(Run("plot '" + Module() + "' '" + Path("bypassed.png") + "' --settings '" + Path("bypassed.bin") + "'"),
            0)
      << err;
  EXPECT_EQ(Slurp(Path("plain.png")), Slurp(Path("bypassed.png")));
}

}  // namespace
}  // namespace host_commands
