// The log-frequency view read back from its own scene: the frequency axis
// (range, 1-2-5 tick labels where the log scale puts them), the value axes
// (ticks that cover the curves), the band's marked levels and frequencies
// where the axes put those values, the title, and the measured curves held
// inside their panes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/plot/response_view.h"
#include "engine/design_band.h"

namespace {

namespace colours = response_view_colours;
using platform::Label;
using platform::Line;
using platform::PointF;
using platform::Scene;
using platform::Stroke;

struct Drawn {
  BandSpec spec;
  Cascade cascade;
  std::vector<ResponseRow> rows;
  ResponseView view;
};

Drawn Draw(FilterType type, double fromHz = 10.0, int width = 1200, int height = 800,
           const MeasuredResponse* measured = nullptr) {
  Drawn d;
  d.spec = {.type = type, .N = 6, .Fs = 48.0, .f0 = 5.0, .Df = 2.0, .G = 12.0, .GB = 11.0, .Gs = 1.0};
  const DesignOutcome design = DesignBand(d.spec);
  EXPECT_TRUE(design.ok());
  d.cascade = design.cascade;
  d.rows = BandResponse(RowsOf(d.cascade), 48000.0, LogSpacedHz(fromHz, 24000.0, 2048));
  ResponseViewOptions options;
  options.width = width;
  options.height = height;
  options.fromHz = fromHz;
  d.view = BuildResponseView(d.spec, d.cascade.w0, d.cascade.Dw, d.rows, measured, options);
  return d;
}

std::vector<const Stroke*> StrokesOf(const Scene& s, platform::Rgb pen) {
  std::vector<const Stroke*> out;
  for (const Stroke& st : s.strokes)
    if (st.pen == pen) out.push_back(&st);
  return out;
}

const Label* FindLabel(const Scene& s, const std::string& text) {
  for (const Stroke& st : s.strokes)
    for (const Label& l : st.labels)
      if (l.text == text) return &l;
  return nullptr;
}

// The frames of the panes, top to bottom: each four lines of the frame pen.
struct Box {
  double left, top, right, bottom;
};
std::vector<Box> Frames(const Scene& s) {
  std::vector<Box> boxes;
  for (const Stroke* st : StrokesOf(s, colours::kFrame))
    for (size_t i = 0; i + 3 < st->lines.size(); i += 4) {
      const Line& topEdge = st->lines[i];
      const Line& rightEdge = st->lines[i + 1];
      boxes.push_back(Box{topEdge.from.x, topEdge.from.y, rightEdge.from.x, rightEdge.to.y});
    }
  return boxes;
}

// Numeric labels left of a pane's frame, inside its height: value and y.
std::vector<std::pair<double, double>> ValueTicks(const Scene& s, const Box& b) {
  std::vector<std::pair<double, double>> ticks;
  for (const Stroke* st : StrokesOf(s, colours::kText))
    for (const Label& l : st->labels) {
      char* end = nullptr;
      const double v = std::strtod(l.text.c_str(), &end);
      if (end == l.text.c_str() || *end != '\0') continue;
      if (l.centre.x < b.left && l.centre.y >= b.top - 0.5 && l.centre.y <= b.bottom + 0.5) ticks.emplace_back(v, l.centre.y);
    }
  return ticks;
}

TEST(ResponseView, FrequencyAxisIsLogarithmicWithOneTwoFiveTicks) {
  struct Case {
    double fromHz;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {10.0, {"10 Hz", "20 Hz", "50 Hz", "100 Hz", "200 Hz", "500 Hz", "1 kHz", "2 kHz", "5 kHz", "10 kHz", "20 kHz"}},
      {300.0, {"500 Hz", "1 kHz", "2 kHz", "5 kHz", "10 kHz", "20 kHz"}},
  };
  for (const Case& c : cases) {
    const Drawn d = Draw(Butterworth, c.fromHz);
    const std::vector<Box> frames = Frames(d.view.scene);
    ASSERT_EQ(frames.size(), 3u);
    const Box& bottomPane = frames[2];
    double lastX = -1;
    for (const std::string& text : c.labels) {
      const Label* l = FindLabel(d.view.scene, text);
      ASSERT_NE(l, nullptr) << text;
      const double hz = std::strtod(text.c_str(), nullptr) * (text.find("kHz") != std::string::npos ? 1000.0 : 1.0);
      // Where a log axis from `fromHz` at the left edge to 24 kHz at the
      // right edge puts it, below the bottom pane.
      const double x = bottomPane.left + std::log(hz / c.fromHz) / std::log(24000.0 / c.fromHz) *
                                             (bottomPane.right - bottomPane.left);
      EXPECT_NEAR(l->centre.x, x, 1e-9) << text;
      EXPECT_GT(l->centre.y, bottomPane.bottom) << text;
      EXPECT_GT(l->centre.x, lastX);
      lastX = l->centre.x;
    }
    // Nothing below the axis' start, nothing above half the rate.
    EXPECT_EQ(FindLabel(d.view.scene, c.fromHz == 10.0 ? "5 Hz" : "200 Hz"), nullptr);
    EXPECT_EQ(FindLabel(d.view.scene, "50 kHz"), nullptr);
  }
}

TEST(ResponseView, ValueAxesCoverTheCurvesInEvenSteps) {
  const Drawn d = Draw(Elliptic);
  const std::vector<Box> frames = Frames(d.view.scene);
  ASSERT_EQ(frames.size(), 3u);
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const ResponseRow& r : d.rows) {
    const double v[3] = {r.db, r.degrees, r.samples};
    for (int p = 0; p < 3; ++p) {
      lo[p] = std::fmin(lo[p], v[p]);
      hi[p] = std::fmax(hi[p], v[p]);
    }
  }
  for (int p = 0; p < 3; ++p) {
    const auto ticks = ValueTicks(d.view.scene, frames[p]);
    ASSERT_GE(ticks.size(), 3u) << "pane " << p;
    const double step = ticks[1].first - ticks[0].first;
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 || std::fabs(mantissa - 5) < 1e-9)
        << "pane " << p << " step " << step;
    for (size_t i = 1; i < ticks.size(); ++i) {
      EXPECT_NEAR(ticks[i].first - ticks[i - 1].first, step, 1e-9 * step);
      EXPECT_NEAR(ticks[i].second - ticks[i - 1].second, ticks[1].second - ticks[0].second, 1e-6);
    }
    // The lowest tick on the bottom edge, the highest on the top edge, the
    // curve in between.
    EXPECT_NEAR(ticks.front().second, frames[p].bottom, 1e-6);
    EXPECT_NEAR(ticks.back().second, frames[p].top, 1e-6);
    EXPECT_LE(ticks.front().first, lo[p]);
    EXPECT_GE(ticks.back().first, hi[p]);
  }
  // The ms labels of the group delay at the right name the same scale:
  // v ms where 48 v samples are.
  int msLabels = 0;
  for (const Stroke* st : StrokesOf(d.view.scene, colours::kText))
    for (const Label& l : st->labels) {
      if (l.text.size() < 4 || l.text.compare(l.text.size() - 3, 3, " ms") != 0) continue;
      const double ms = std::strtod(l.text.c_str(), nullptr);
      EXPECT_NEAR(l.centre.y, d.view.delay.Y(ms * 48.0), 1e-9) << l.text;
      EXPECT_GT(l.centre.x, frames[2].right);
      ++msLabels;
    }
  EXPECT_GE(msLabels, 2);
}

TEST(ResponseView, MarksTheBandsLevelsAndFrequencies) {
  for (const FilterType type : {Butterworth, Elliptic}) {
    const Drawn d = Draw(type);
    const Scene& s = d.view.scene;
    const Box m = Frames(s)[0];
    const auto ticks = ValueTicks(s, m);
    ASSERT_GE(ticks.size(), 2u);
    // y of a level by the magnitude pane's own tick labels.
    auto yOf = [&](double db) {
      return ticks[0].second + (db - ticks[0].first) / (ticks[1].first - ticks[0].first) * (ticks[1].second - ticks[0].second);
    };
    const std::vector<const Stroke*> marks = StrokesOf(s, colours::kLevelMark);
    ASSERT_EQ(marks.size(), 1u);
    struct Level {
      const char* text;
      double db;
    };
    std::vector<Level> levels = {{"G0 0 dB", 0.0}, {"G 12 dB", 12.0}, {"GB 11 dB", 11.0}};
    if (type == Elliptic) levels.push_back({"Gs 1 dB", 1.0});
    ASSERT_EQ(marks[0]->labels.size(), levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
      EXPECT_EQ(marks[0]->labels[i].text, levels[i].text);
      EXPECT_NEAR(marks[0]->labels[i].centre.y, yOf(levels[i].db), 1e-6) << levels[i].text;
      EXPECT_GT(marks[0]->labels[i].centre.x, m.right);
      const Line& line = marks[0]->lines[i];
      EXPECT_NEAR(line.from.y, yOf(levels[i].db), 1e-6);
      EXPECT_EQ(line.from.x, m.left);
      EXPECT_EQ(line.to.x, m.right);
    }
    EXPECT_EQ(FindLabel(s, "Gs 1 dB") != nullptr, type == Elliptic);

    // f0 and the two band edges: vertical lines where the frequency axis'
    // own labels put them, labelled with their frequencies.
    const Label* oneK = FindLabel(s, "1 kHz");
    const Label* tenK = FindLabel(s, "10 kHz");
    ASSERT_TRUE(oneK && tenK);
    auto xOf = [&](double hz) { return oneK->centre.x + std::log10(hz / 1000.0) * (tenK->centre.x - oneK->centre.x); };
    const BandEdges edges = BandEdgesHz(d.cascade.w0, d.cascade.Dw, 48000.0);
    const std::vector<const Stroke*> freq = StrokesOf(s, colours::kFrequencyMark);
    ASSERT_EQ(freq.size(), 1u);
    ASSERT_EQ(freq[0]->lines.size(), 3u);
    const double at[3] = {5000.0, edges.lowHz, edges.highHz};
    const std::string texts[3] = {"f0 5 kHz", HzLabel(edges.lowHz), HzLabel(edges.highHz)};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(freq[0]->lines[i].from.x, xOf(at[i]), 1e-6);
      EXPECT_EQ(freq[0]->lines[i].from.y, m.top);
      EXPECT_EQ(freq[0]->lines[i].to.y, m.bottom);
      EXPECT_EQ(freq[0]->labels[i].text, texts[i]);
    }
    EXPECT_EQ(texts[1], "4.085 kHz");
    EXPECT_EQ(texts[2], "6.085 kHz");
  }
}

TEST(ResponseView, TitleStatesTheBandAndTheSizeIsAsAsked) {
  const Drawn e = Draw(Elliptic, 10.0, 640, 480);
  EXPECT_EQ(e.view.scene.width, 640);
  EXPECT_EQ(e.view.scene.height, 480);
  EXPECT_NE(FindLabel(e.view.scene, "Elliptic band, N 6: f0 5 kHz, Df 2 kHz, G 12 dB, GB 11 dB, Gs 1 dB, G0 0 dB, at 48 kHz"),
            nullptr);
  const Drawn c = Draw(ChebyshevI);
  EXPECT_NE(FindLabel(c.view.scene, "Chebyshev I band, N 6: f0 5 kHz, Df 2 kHz, G 12 dB, GB 11 dB, G0 0 dB, at 48 kHz"),
            nullptr);
  // Every element lies inside the picture.
  for (const Stroke& st : e.view.scene.strokes) {
    for (const Line& l : st.lines)
      for (const PointF& p : {l.from, l.to}) {
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, 640);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, 480);
      }
    for (const PointF& p : st.polyline) {
      EXPECT_GE(p.y, 0);
      EXPECT_LE(p.y, 480);
    }
  }
}

TEST(ResponseView, MeasuredCurvesAreHeldInsideTheirPanes) {
  MeasuredResponse measured;
  measured.hz = {5.0, 100.0, 1000.0, 5000.0, 30000.0};
  measured.db = {0.0, 1.0, 500.0, -500.0, 0.0};
  measured.degrees = {0.0, 0.0, 1e6, -1e6, 0.0};
  measured.coherence = {1.0, 0.5, 1.0, 2.0, 1.0};
  const Drawn d = Draw(Butterworth, 10.0, 1200, 800, &measured);
  const std::vector<const Stroke*> mag = StrokesOf(d.view.scene, colours::kMeasured);
  const std::vector<const Stroke*> coh = StrokesOf(d.view.scene, colours::kCoherence);
  // The legend's label and the two curves; 5 Hz and 30 kHz lie outside the axis.
  std::vector<const Stroke*> curves;
  for (const Stroke* st : mag)
    if (!st->polyline.empty()) curves.push_back(st);
  ASSERT_EQ(curves.size(), 2u);
  ASSERT_EQ(curves[0]->polyline.size(), 3u);
  EXPECT_NEAR(curves[0]->polyline[0].y, d.view.magnitude.Y(1.0), 1e-9);
  EXPECT_EQ(curves[0]->polyline[1].y, d.view.magnitude.top);
  EXPECT_EQ(curves[0]->polyline[2].y, d.view.magnitude.bottom);
  EXPECT_EQ(curves[1]->polyline[1].y, d.view.phase.top);
  EXPECT_EQ(curves[1]->polyline[2].y, d.view.phase.bottom);
  const Stroke* cohCurve = nullptr;
  for (const Stroke* st : coh)
    if (!st->polyline.empty()) cohCurve = st;
  ASSERT_NE(cohCurve, nullptr);
  const ResponsePane& m = d.view.magnitude;
  EXPECT_NEAR(cohCurve->polyline[0].y, (m.top + m.bottom) / 2, 1e-9);
  EXPECT_EQ(cohCurve->polyline[2].y, m.top);  // 2 is held at 1
}

}  // namespace
