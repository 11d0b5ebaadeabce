// The plot control on the headless window layer: geometry, range, data to
// curve, and the off-screen picture that painting copies.
#include "analysis/plot/graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/user.h"

namespace {

using platform::PointF;
using platform::Rgb;

// Stroke indices of the plot's scene.
enum StrokeIndex { kFreqTexts, kFreqLines, kLevelTexts, kLevelLines, kCurve, kFrame };

// The dialog's plot: 308 x 200 outer, client 306 x 198, at 44100 Hz.
class DialogPlot : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.Create(3000, nullptr));
    owner.Show(true);  // a child paints only while its owner is shown
    graph = std::make_unique<Graph>(&owner, 10, 20, 318, 220, 44100.0);
  }
  void TearDown() override {
    graph.reset();
    owner.DestroyWindow();
  }

  std::vector<std::string> LevelTexts() const {
    std::vector<std::string> texts;
    for (const auto& l : graph->scene().strokes.at(kLevelTexts).labels) texts.push_back(l.text);
    return texts;
  }

  platform::Dialog owner;
  std::unique_ptr<Graph> graph;
};

TEST_F(DialogPlot, CreationSizesThePlotFromTheClientArea) {
  EXPECT_EQ(graph->GetClientRect().width(), 306);
  EXPECT_EQ(graph->GetClientRect().height(), 198);
  EXPECT_TRUE(graph->IsVisible());
  EXPECT_EQ(owner.GetItemHandle(Graph::kControlId), graph->handle());
  const GraphState s = graph->State();
  EXPECT_EQ(s.plotWidth, 256);
  EXPECT_EQ(s.plotHeight, 178);
  EXPECT_EQ(s.halfHeight, 89);
  EXPECT_EQ(s.nyquistHz, 22050.0);
  EXPECT_EQ(s.pointCount, 0);
  EXPECT_EQ(graph->GetRange(), 40.0);
  // The canvas starts as the plain background, client-sized.
  EXPECT_EQ(graph->canvas().width(), 306);
  EXPECT_EQ(graph->canvas().height(), 198);
  EXPECT_EQ(graph->canvas().PixelAt(0, 0), (Rgb{130, 130, 130}));
  EXPECT_EQ(graph->canvas().PixelAt(305, 197), (Rgb{130, 130, 130}));
}

TEST_F(DialogPlot, PaintingCopiesTheCanvasUnchanged) {
  std::vector<double> impulse(512, 0.0);
  impulse[0] = 1.0;
  graph->SetData(impulse.data(), 512);
  const auto log = platform::headless::PaintLog(*graph);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().x, 0);
  EXPECT_EQ(log.back().y, 0);
  EXPECT_EQ(log.back().width, 306);
  EXPECT_EQ(log.back().height, 198);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{130, 109}, std::pair{29, 50}, std::pair{300, 5}})
    EXPECT_EQ(platform::headless::ScreenPixel(*graph, x, y), graph->canvas().PixelAt(x, y))
        << x << "," << y;
}

TEST_F(DialogPlot, SetRangeChangesTheScaleOfTheNextData) {
  graph->SetRange(20.0);
  EXPECT_EQ(graph->GetRange(), 20.0);
  std::vector<double> levels(256, 10.0);
  levels[3] = 5.0;
  graph->SetSpectrum(256, levels.data());
  EXPECT_DOUBLE_EQ(graph->State().pixelsPerDb, 178.0 / 40.0);
  EXPECT_EQ(graph->Points()[0].y, 44);  // 10 dB * 4.45 = 44.5 -> 44
  EXPECT_EQ(graph->Points()[3].y, 22);  // 22.25 -> 22
  EXPECT_DOUBLE_EQ(levels[0], 44.5);    // the levels are left as pixel heights
}

TEST_F(DialogPlot, UnitImpulseOf512IsAStraightLineAtZeroDb) {
  std::vector<double> impulse(512, 0.0);
  impulse[0] = 1.0;
  graph->SetData(impulse.data(), 512);
  EXPECT_EQ(graph->GetMaxLevel(), 0.0);
  EXPECT_EQ(graph->GetMinLevel(), 0.0);
  ASSERT_EQ(graph->PointCount(), 256);
  const std::vector<PointF>& curve = graph->scene().strokes.at(kCurve).polyline;
  ASSERT_EQ(curve.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(curve[i], (PointF{30.0 + i, 109.0})) << i;
  EXPECT_EQ(LevelTexts(), std::vector<std::string>{"0.0"});
}

// Transform length and curve layout for impulse-like inputs of length M.
struct LengthCase {
  int count;
  int length;      // transform length L
  int pointCount;  // points of the curve
  int xStep;       // pixels between points
};

void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << c.count << " samples, length " << c.length << ", " << c.pointCount << " points " << c.xStep
      << " px apart";
}

class DialogPlotLengths : public DialogPlot, public ::testing::WithParamInterface<LengthCase> {};

// x = {1, 1, 0, ...}: level k = 20 log10 |2 cos(pi k / L)|, so the lowest
// plotted level (k = L/2 - 1) tells the transform length.
TEST_P(DialogPlotLengths, TransformLengthAndCurveLayout) {
  const LengthCase& c = GetParam();
  std::vector<double> x(c.count, 0.0);
  x[0] = 1.0;
  x[1] = 1.0;
  graph->SetData(x.data(), c.count);
  const double pi = 3.141592653589793;
  const double lowest = 20 * std::log10(2 * std::cos(pi * (c.length / 2 - 1) / c.length));
  EXPECT_NEAR(graph->GetMinLevel(), lowest, 1e-9);
  EXPECT_NEAR(graph->GetMaxLevel(), 20 * std::log10(2.0), 1e-12);
  ASSERT_EQ(graph->PointCount(), c.pointCount);
  for (int i = 0; i < c.pointCount; ++i) EXPECT_EQ(graph->Points()[i].x, i * c.xStep) << i;
}

INSTANTIATE_TEST_SUITE_P(Lengths, DialogPlotLengths,
                         ::testing::Values(LengthCase{100, 512, 256, 1},
                                           LengthCase{256, 256, 128, 2},
                                           LengthCase{512, 512, 256, 1},
                                           LengthCase{1000, 1024, 256, 1},
                                           LengthCase{1024, 1024, 256, 1},
                                           LengthCase{4096, 4096, 256, 1}),
                         [](const ::testing::TestParamInfo<LengthCase>& info) {
                           return std::to_string(info.param.count) + "Samples";
                         });

TEST_F(DialogPlot, ImpulseOf256GivesEveryOtherPixel) {
  std::vector<double> impulse(256, 0.0);
  impulse[0] = 1.0;
  graph->SetData(impulse.data(), 256);
  ASSERT_EQ(graph->PointCount(), 128);
  const std::vector<PointF>& curve = graph->scene().strokes.at(kCurve).polyline;
  ASSERT_EQ(curve.size(), 128u);
  EXPECT_EQ(curve.front().x, 30.0);
  EXPECT_EQ(curve.back().x, 30.0 + 254);
}

// 512 levels thinned onto 256 pixels: mid-range, single level, rounded end.
TEST_F(DialogPlot, ThinnedSpectrumOf1024Samples) {
  std::vector<double> levels(512, 0.0);
  levels[0] = 1.0;               // 2.225 px
  levels[1] = 3.0;               // 6.675 px: pixel 1 shows 4.45 -> 4
  levels[4] = 4.0;               // 8.9 px: pixel 2 -> 8
  levels[511] = 7.6 / 2.225;     // 7.6 px: pixel 255 -> 8 (rounded)
  graph->SetSpectrum(512, levels.data());
  ASSERT_EQ(graph->PointCount(), 256);
  EXPECT_EQ(graph->Points()[0].y, 2);
  EXPECT_EQ(graph->Points()[1].y, 4);
  EXPECT_EQ(graph->Points()[2].y, 8);
  EXPECT_EQ(graph->Points()[255].y, 8);
  EXPECT_EQ(graph->Points()[255].x, 255);
}

TEST_F(DialogPlot, SilenceLiesFarBelowThePlot) {
  std::vector<double> zeros(512, 0.0);
  graph->SetData(zeros.data(), 512);
  EXPECT_NEAR(graph->GetMaxLevel(), -360.0, 1e-9);
  EXPECT_NEAR(graph->GetMinLevel(), -360.0, 1e-9);
  // Far below the bottom edge (-89): about -360 * 2.225, truncated.
  EXPECT_EQ(graph->Points()[17].y, static_cast<int>(graph->GetMinLevel() * 178.0 / 80.0));
  EXPECT_LT(graph->Points()[17].y, -790);
  EXPECT_EQ(LevelTexts(), std::vector<std::string>{"0.0"});
  ASSERT_EQ(graph->scene().strokes.at(kLevelLines).lines.size(), 1u);
  EXPECT_EQ(graph->scene().strokes.at(kLevelLines).lines[0].from.y, 109.0);
}

TEST_F(DialogPlot, LevelAboveTheRangeIsDrawnAtTheTopEdge) {
  std::vector<double> levels(256, 0.0);
  levels[10] = 50.0;
  graph->SetSpectrum(256, levels.data());
  EXPECT_EQ(graph->GetMaxLevel(), 50.0);
  EXPECT_EQ(graph->Points()[10].y, 89);
  EXPECT_EQ(graph->scene().strokes.at(kCurve).polyline[10], (PointF{40, 20}));
  // mn 0 and mx 50: R/d < 10, so both labels; mx printed with its true value.
  const auto& labels = graph->scene().strokes.at(kLevelTexts).labels;
  ASSERT_GE(labels.size(), 2u);
  EXPECT_EQ(labels[0].text, "0.0");
  EXPECT_EQ(labels[1].text, "50.0");
  EXPECT_EQ(labels[1].centre.y, 20.0);
}

TEST_F(DialogPlot, SetNyquistKeepsTheLabelsUntilTheNextRender) {
  std::vector<double> impulse(512, 0.0);
  impulse[0] = 1.0;
  graph->SetData(impulse.data(), 512);
  ASSERT_EQ(graph->scene().strokes.at(kFreqTexts).labels[0].text, "2.0");
  graph->SetNyquist(48001);  // integer division: 24000
  EXPECT_EQ(graph->State().nyquistHz, 24000.0);
  EXPECT_EQ(graph->scene().strokes.at(kFreqTexts).labels[0].text, "2.0");
  graph->SetData(impulse.data(), 512);
  EXPECT_EQ(graph->scene().strokes.at(kFreqTexts).labels[0].text, "2.2");
}

TEST_F(DialogPlot, RenderPaintsTheSceneOnTheCanvas) {
  std::vector<double> impulse(512, 0.0);
  impulse[0] = 1.0;
  graph->SetData(impulse.data(), 512);
  const platform::MemoryCanvas& canvas = graph->canvas();
  // The curve runs along the centre line: white there, background below.
  const Rgb onCurve = canvas.PixelAt(150, 109);
  EXPECT_GT(onCurve.r, 200);
  EXPECT_EQ(canvas.PixelAt(150, 160), (Rgb{130, 130, 130}));
  // The frame's left edge at x = 29 is dark.
  EXPECT_LT(canvas.PixelAt(29, 150).r, 110);
}

}  // namespace
