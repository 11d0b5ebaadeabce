// Builds the plot's picture: background, frequency axis, level axis, curve
// and frame, in the order they are painted.
#include "analysis/plot/graph_scene.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

using platform::Label;
using platform::Line;
using platform::PointF;
using platform::Rgb;
using platform::Stroke;

// "%1.1f" of any double, written with '.' whatever the process locale:
// 1e308 has 309 digits, so the buffer holds the sign, 309 digits, the
// point, one decimal and the terminator with room over.
struct OneDecimal {
  explicit OneDecimal(double v) {
    const auto r = std::to_chars(text, text + sizeof text - 1, v, std::chars_format::fixed, 1);
    *(r.ec == std::errc() ? r.ptr : text) = '\0';
  }
  char text[330];
};

// Empties a stroke for reuse (the vectors keep their capacity) and sets its pen.
void ResetStroke(Stroke& s, Rgb pen) {
  s.pen = pen;
  s.width = 1.0;
  s.fontFamily = "Arial";
  s.emSize = 8.0;
  s.lines.clear();
  s.polyline.clear();
}

// Labels are written over the stroke's existing ones, so their strings keep
// their storage; Finish drops those left over from a longer scene.
class LabelWriter {
 public:
  explicit LabelWriter(Stroke& s) : labels_(s.labels) {}
  void Add(const char* text, PointF centre) {
    if (count_ < labels_.size()) {
      labels_[count_].text.assign(text);
      labels_[count_].centre = centre;
    } else {
      labels_.push_back(Label{text, centre});
    }
    ++count_;
  }
  void Finish() { labels_.resize(count_, Label{std::string(), PointF{0.0, 0.0}}); }

 private:
  std::vector<Label>& labels_;
  size_t count_ = 0;
};

// Divisions of the level axis for a span of d dB (1 also for NaN).
int LevelDivisions(double d) {
  if (d > 21) return 5;
  if (d >= 12 && d <= 21) return 3;
  if (d >= 8 && d < 12) return 2;
  return 1;
}

}  // namespace

platform::Scene BuildGraphScene(const GraphState& st) {
  platform::Scene scene;
  BuildGraphScene(st, scene);
  return scene;
}

void BuildGraphScene(const GraphState& st, platform::Scene& scene) {
  scene.width = st.clientWidth;
  scene.height = st.clientHeight;
  scene.background = graph_colours::kBackground;
  // Frequency texts and lines, level texts and lines, curve, frame.
  scene.strokes.resize(6);
  Stroke& freqTexts = scene.strokes[0];
  Stroke& freqLines = scene.strokes[1];
  Stroke& levelTexts = scene.strokes[2];
  Stroke& levelLines = scene.strokes[3];
  Stroke& curve = scene.strokes[4];
  Stroke& frame = scene.strokes[5];
  ResetStroke(freqTexts, graph_colours::kText);
  ResetStroke(freqLines, graph_colours::kGrid);
  ResetStroke(levelTexts, graph_colours::kText);
  ResetStroke(levelLines, graph_colours::kGrid);
  ResetStroke(curve, graph_colours::kCurve);
  ResetStroke(frame, graph_colours::kFrame);
  for (Stroke* s : {&freqLines, &levelLines, &curve, &frame}) s->labels.clear();

  const int pw = st.plotWidth;
  const int ph = st.plotHeight;
  const int hh = st.halfHeight;
  const double top = 20.0;

  // Frequency axis: ten labels in kHz with their vertical grid lines.
  {
    LabelWriter texts(freqTexts);
    const int step = pw / 11;
    for (int i = 1; i <= 10; ++i) {
      const double x = 30.0 + i * step;
      texts.Add(OneDecimal(i * st.nyquistHz / 11000).text, PointF{x, 7.0});
      freqLines.lines.push_back(Line{PointF{x, 21.0}, PointF{x, top + ph}});
    }
    texts.Add("kHz", PointF{st.clientWidth - 10.0, 7.0});
    texts.Add("dB", PointF{12.0, 5.0});
    texts.Finish();
  }

  // Level axis: labels at positions P (pixels above the centre line), each
  // with a horizontal grid line across the plot.
  {
    LabelWriter texts(levelTexts);
    auto level = [&](const char* text, double p) {
      const double y = top + hh - p;
      texts.Add(text, PointF{12.0, y});
      levelLines.lines.push_back(Line{PointF{30.0, y}, PointF{30.0 + pw, y}});
    };

    const double s = st.pixelsPerDb;
    const double mx = st.maxLevel;
    const double mn = st.minLevel;
    const double d = mx - mn;
    const double range = st.topDb;
    const int l = LevelDivisions(d);
    const double q = std::fabs(d * s / l);
    const double e = d / l;
    double base = 0.0;
    if (d > 0) {
      if (range / d < 10) level(OneDecimal(mn).text, mn * s);
      level(OneDecimal(mx).text, std::fmin(mx * s, static_cast<double>(hh)));
      base = mn * s;
    } else if (d == 0 || std::isnan(d)) {
      level("0.0", 0.0);
      base = 0.0;
    }
    for (int i = 1; i <= l - 1; ++i) {
      const double p = i * q + base;
      if (p < hh) level(OneDecimal(i * e + mn).text, p);
    }
    texts.Finish();
  }

  // Curve: straight segments through the points.
  for (int i = 0; i < st.pointCount && st.points != nullptr; ++i) {
    curve.polyline.push_back(
        PointF{30.0 + st.points[i].x, top + hh - static_cast<double>(st.points[i].y)});
  }

  // Frame: the top edge and the two vertical edges of the plot area.
  {
    const double w = st.clientWidth;
    const double h = st.clientHeight;
    frame.lines.push_back(Line{PointF{30.0, top}, PointF{30.0 + w, top}});
    frame.lines.push_back(Line{PointF{29.0, 0.0}, PointF{29.0, top + h}});
    frame.lines.push_back(Line{PointF{30.0 + pw, top}, PointF{30.0 + pw, top + h}});
  }
}
