// The plot's scene: frequency axis, level axis divisions, curve and frame.
#include "analysis/plot/graph_scene.h"
#include "tests/support/decimal_comma_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::Label;
using platform::Line;
using platform::PointF;
using platform::Rgb;
using platform::Scene;

// Stroke indices in paint order.
enum StrokeIndex { kFreqTexts, kFreqLines, kLevelTexts, kLevelLines, kCurve, kFrame, kStrokes };

// The dialog's plot: client 306 x 198, pw 256, ph 178, hh 89, range +/-40 dB.
GraphState DialogPlot(double minLevel = 0, double maxLevel = 0, double nyquistHz = 22050) {
  // Fields not set here, the curve's points among them, keep GraphState's defaults;
  // NoPointsNoCurve relies on that.
  GraphState s;
  s.clientWidth = 306;
  s.clientHeight = 198;
  // The client less its margins: 306 - 30 left - 20 right = 256, and below it 198 - 20 top = 178.
  s.plotWidth = 256;
  s.plotHeight = 178;
  s.halfHeight = 89;
  s.nyquistHz = nyquistHz;
  s.minLevel = minLevel;
  s.maxLevel = maxLevel;
  s.topDb = 40;
  // The plot height covers 80 dB, from -40 to +40, which gives 2.225 pixels per dB; 40 dB is then
  // 89 pixels, exactly halfHeight.
  s.pixelsPerDb = 178.0 / 80.0;
  return s;
}

TEST(GraphSceneLayout, StrokesInPaintOrderWithTheirPens) {
  const Scene scene = BuildGraphScene(DialogPlot());
  EXPECT_EQ(scene.width, 306);
  EXPECT_EQ(scene.height, 198);
  EXPECT_EQ(scene.background, (Rgb{130, 130, 130}));
  // Fatal on a mismatch, because the loop and the checks below index strokes up to kStrokes - 1.
  ASSERT_EQ(scene.strokes.size(), static_cast<size_t>(kStrokes));
  const Rgb expected[kStrokes] = {{240, 240, 240}, {145, 145, 145}, {240, 240, 240},
                                  {145, 145, 145}, {255, 255, 255}, {55, 55, 55}};
  for (int i = 0; i < kStrokes; ++i) {
    const platform::Stroke& s = scene.strokes[i];
    EXPECT_EQ(s.pen, expected[i]) << "stroke " << i;
    EXPECT_EQ(s.width, 1.0);
    EXPECT_EQ(s.fontFamily, "Arial");
    EXPECT_EQ(s.emSize, 8.0);
  }
  // Texts and lines never share a stroke: texts are stroked first.
  EXPECT_TRUE(scene.strokes[kFreqTexts].lines.empty());
  EXPECT_TRUE(scene.strokes[kFreqLines].labels.empty());
  EXPECT_TRUE(scene.strokes[kLevelTexts].lines.empty());
  EXPECT_TRUE(scene.strokes[kLevelLines].labels.empty());
}

// With a Nyquist frequency of 22050 Hz label i is i * 2.0045 kHz. Even the tenth, 20.045, still
// rounds to 20.0, so whole even numbers can be expected.
TEST(GraphSceneFrequencyAxis, DialogPlotAt44100Hz) {
  const Scene scene = BuildGraphScene(DialogPlot());
  std::vector<Label> labels;
  std::vector<Line> lines;
  for (int i = 1; i <= 10; ++i) {
    // The step is the whole-number quotient 256 / 11 = 23, not 23.27, so the last line stands at
    // 260, short of the plot's right edge at 286.
    const double x = 30 + 23 * i;  // step pw/11 = 23: x = 53, 76, ... 260
    char text[8];
    std::snprintf(text, sizeof text, "%d.0", 2 * i);
    labels.push_back(Label{text, PointF{x, 7}});
    lines.push_back(Line{PointF{x, 21}, PointF{x, 198}});
  }
  // The unit labels come after the ten numbers, and the vector comparison below also checks that
  // order. 296 is the middle of the right margin, 286 to 306.
  labels.push_back(Label{"kHz", PointF{296, 7}});
  labels.push_back(Label{"dB", PointF{12, 5}});
  EXPECT_EQ(scene.strokes[kFreqTexts].labels, labels);
  EXPECT_EQ(scene.strokes[kFreqLines].lines, lines);
  // Fixed numbers that anchor the loop's own formula.
  EXPECT_EQ(labels.front().centre.x, 53);
  EXPECT_EQ(labels[9].centre.x, 260);
}

TEST(GraphSceneFrequencyAxis, LabelsFollowTheNyquistFrequency) {
  const Scene scene = BuildGraphScene(DialogPlot(0, 0, 24000));
  const std::vector<Label>& labels = scene.strokes[kFreqTexts].labels;
  // Ten frequencies plus the two units, kHz and dB.
  ASSERT_EQ(labels.size(), 12u);
  EXPECT_EQ(labels[0].text, "2.2");   // 24000/11000
  EXPECT_EQ(labels[4].text, "10.9");  // 5 * 24000/11000 = 10.909
  EXPECT_EQ(labels[9].text, "21.8");
}

// The same labels in a decimal-comma C locale.
TEST(GraphSceneFrequencyAxis, LabelsIgnoreADecimalCommaLocale) {
  // Must exist before the scene is built, so that the labels are formatted under the comma locale.
  // Where it could not be set, the test skips instead of passing without having checked anything.
  test_support::DecimalCommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << comma.why();
  const Scene scene = BuildGraphScene(DialogPlot(-12.5, 6.25, 24000));
  for (int stroke : {kFreqTexts, kLevelTexts})
    for (const Label& label : scene.strokes[stroke].labels) EXPECT_EQ(label.text.find(','), std::string::npos) << label.text;
  // The loop only rules out commas; this also proves that the decimal point is still there.
  EXPECT_EQ(scene.strokes[kFreqTexts].labels[4].text, "10.9");
}

// One expected level label: its text and position P above the centre line.
struct Level {
  std::string text;
  // In pixels, positive upwards, while the picture's y grows downwards.
  double p;
};

struct LevelCase {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  std::string name;
  double mn, mx;
  std::vector<Level> levels;  // in drawing order
};

// GoogleTest finds this by argument lookup and prints it for a case in place of the raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << "levels " << c.mn << " to " << c.mx << ", " << c.levels.size() << (c.levels.size() == 1 ? " label" : " labels");
}

// Has to equal pixelsPerDb in DialogPlot, since the expected positions are level * kS: 5 dB is
// 11.125 pixels.
constexpr double kS = 178.0 / 80.0;

// Labels are expected in the order minimum, maximum, then the intermediate ones upwards. The span
// sets the number of divisions: -20 to 10 is 30 dB in five steps of 6, giving -14, -8, -2 and 4.
// The minimum's label drops out once 40 / span reaches 10, so a 4 dB span loses it and a 7.9 dB
// span keeps it.
std::vector<LevelCase> LevelCases() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return {
      // d = 0: the single "0.0" on the centre line, whatever the level.
      {"FlatSpectrum", -6, -6, {{"0.0", 0}}},
      {"FlatFarBelow", -360, -360, {{"0.0", 0}}},
      {"SpanNotANumber", nan, nan, {{"0.0", 0}}},
      // 10 dB: two divisions, mn + 5 in between.
      {"TenDbSpan", -5, 5, {{"-5.0", -5 * kS}, {"5.0", 5 * kS}, {"0.0", 0}}},
      // mx above the range: drawn at the top edge (hh) with its true value;
      // mn + 5 would lie above hh and is left out.
      {"TenDbSpanAboveRange", 38, 48, {{"38.0", 38 * kS}, {"48.0", 89}}},
      // R/d >= 10: no mn label.
      {"ThreeDbSpan", 0, 3, {{"3.0", 3 * kS}}},
      {"FourDbSpan", -2, 2, {{"2.0", 2 * kS}}},
      // Division boundaries.
      {"JustBelowEight", -7.9, 0, {{"-7.9", -7.9 * kS}, {"0.0", 0}}},
      {"EightIsTwo", -8, 0, {{"-8.0", -8 * kS}, {"0.0", 0}, {"-4.0", -4 * kS}}},
      {"TwelveIsThree",
       -12,
       0,
       {{"-12.0", -12 * kS}, {"0.0", 0}, {"-8.0", -8 * kS}, {"-4.0", -4 * kS}}},
      {"TwentyOneIsThree",
       -21,
       0,
       {{"-21.0", -21 * kS}, {"0.0", 0}, {"-14.0", -14 * kS}, {"-7.0", -7 * kS}}},
      {"AboveTwentyOneIsFive",
       -20,
       10,
       {{"-20.0", -20 * kS},
        {"10.0", 10 * kS},
        {"-14.0", -14 * kS},
        {"-8.0", -8 * kS},
        {"-2.0", -2 * kS},
        {"4.0", 4 * kS}}},
      // Large span with the maximum far above the range: intermediate labels
      // stop below the top edge.
      {"WideSpanClippedAtTop",
       -50,
       200,
       {{"-50.0", -50 * kS}, {"200.0", 89}, {"0.0", 0}}},
  };
}

// Instances run under the prefix Spans/, which keeps them apart from the plain tests of the same
// name below.
class GraphSceneLevelAxis : public ::testing::TestWithParam<LevelCase> {};

TEST_P(GraphSceneLevelAxis, LabelsAndLinesFollowTheDivisionRules) {
  const LevelCase& c = GetParam();
  const Scene scene = BuildGraphScene(DialogPlot(c.mn, c.mx));
  const std::vector<Label>& labels = scene.strokes[kLevelTexts].labels;
  const std::vector<Line>& lines = scene.strokes[kLevelLines].lines;
  // Both sizes are fatal checks, as the loop reads labels and lines by the index of the expected
  // level.
  ASSERT_EQ(labels.size(), c.levels.size());
  ASSERT_EQ(lines.size(), c.levels.size());
  for (size_t i = 0; i < c.levels.size(); ++i) {
    // 20 is the top margin and 89 the half height, so the centre line is at 109. A level of -8 dB
    // has p = -17.8 and lies at 126.8; p = 89 lies at 20, the top edge.
    const double y = 20 + 89 - c.levels[i].p;
    EXPECT_EQ(labels[i].text, c.levels[i].text) << i;
    EXPECT_EQ(labels[i].centre.x, 12.0);
    EXPECT_NEAR(labels[i].centre.y, y, 1e-9) << i;
    EXPECT_EQ(lines[i].from.x, 30.0);
    EXPECT_EQ(lines[i].to.x, 286.0);
    EXPECT_NEAR(lines[i].from.y, y, 1e-9) << i;
    // Exact, unlike the position itself: both ends must share one y for the line to be level.
    EXPECT_EQ(lines[i].to.y, lines[i].from.y);
  }
}

INSTANTIATE_TEST_SUITE_P(Spans, GraphSceneLevelAxis, ::testing::ValuesIn(LevelCases()),
                         [](const auto& info) { return info.param.name; });

// A level of -6 dB would lie at 122.35 if it were drawn to scale; a zero span puts the line at 109
// instead.
TEST(GraphSceneLevelAxis, FlatLineLiesOnTheCentreLine) {
  const Scene scene = BuildGraphScene(DialogPlot(-6, -6));
  ASSERT_EQ(scene.strokes[kLevelLines].lines.size(), 1u);
  EXPECT_EQ(scene.strokes[kLevelLines].lines[0], (Line{PointF{30, 109}, PointF{286, 109}}));
}

// 1e308 - (-1e308) exceeds the range of a double and becomes infinity.
TEST(GraphSceneLevelAxis, ExtremeLevelsPrintInFullWithoutOverflow) {
  const Scene scene = BuildGraphScene(DialogPlot(-1e308, 1e308));
  const std::vector<Label>& labels = scene.strokes[kLevelTexts].labels;
  ASSERT_EQ(labels.size(), 2u);  // the span is infinite: no intermediate labels
  std::string big(400, '\0');
  std::snprintf(big.data(), big.size(), "%1.1f", 1e308);
  // Cuts the buffer at the terminator, since a std::string comparison would count the unused zero
  // characters. What remains is 309 digits plus ".0", 311 characters.
  big.resize(std::strlen(big.c_str()));
  EXPECT_EQ(big.size(), 311u);
  EXPECT_EQ(labels[0].text, "-" + big);
  EXPECT_EQ(labels[1].text, big);
  EXPECT_EQ(labels[1].centre.y, 20.0);  // clipped to the top edge
}

TEST(GraphSceneCurve, PointsAreOffsetFromThePlotOrigin) {
  GraphState state = DialogPlot(-3, 2);
  const GraphPoint points[] = {{0, 0}, {1, 5}, {2, -3}, {255, 89}};
  // The state refers to this local array, which therefore has to stay alive until the scene is
  // built.
  state.points = points;
  state.pointCount = 4;
  const Scene scene = BuildGraphScene(state);
  // x gains 30 and y is subtracted from 109: (2, -3) becomes (32, 112). The last column, 255, ends
  // at 285, one pixel before the frame line at 286.
  const std::vector<PointF> expected = {{30, 109}, {31, 104}, {32, 112}, {285, 20}};
  EXPECT_EQ(scene.strokes[kCurve].polyline, expected);
  EXPECT_TRUE(scene.strokes[kCurve].labels.empty());
  EXPECT_TRUE(scene.strokes[kCurve].lines.empty());
}

TEST(GraphSceneCurve, NoPointsNoCurve) {
  const Scene scene = BuildGraphScene(DialogPlot());
  // The stroke itself is still present, only empty, so the frame keeps its index.
  EXPECT_TRUE(scene.strokes[kCurve].polyline.empty());
}

TEST(GraphSceneFrame, ThreeLinesAsDrawn) {
  const Scene scene = BuildGraphScene(DialogPlot());
  // The ends are the plot origin plus the whole client size, 30 + 306 = 336 and 20 + 198 = 218, so
  // the lines run past the picture's edges. The left line stands at 29, one pixel before the first
  // curve column.
  const std::vector<Line> expected = {
      {PointF{30, 20}, PointF{336, 20}},
      {PointF{29, 0}, PointF{29, 218}},
      {PointF{286, 20}, PointF{286, 218}},
  };
  EXPECT_EQ(scene.strokes[kFrame].lines, expected);
  EXPECT_TRUE(scene.strokes[kFrame].labels.empty());
}

}  // namespace
