#include "tools/shapes/shape_scenes.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "engine/band_rules.h"

namespace shapes {
namespace {

using platform::Label;
using platform::Line;
using platform::PointF;
using platform::Scene;
using platform::Stroke;

// A designed cascade with its own storage.
struct Designed {
  int rows = 0;
  std::vector<double> analogNum, analogDen, protoNum, protoDen, num, den;

  explicit Designed(FilterType type) {
    ShapeDesign d = DesignFor(type);
    rows = sectionCount(d.order) + 1;
    analogNum.assign(3 * rows, 0.0);
    analogDen.assign(3 * rows, 0.0);
    protoNum.assign(3 * rows, 0.0);
    protoDen.assign(3 * rows, 0.0);
    num.assign(5 * rows, 0.0);
    den.assign(5 * rows, 0.0);
    SectionCascade c{analogNum.data(), analogDen.data(), protoNum.data(),
                     protoDen.data(),  num.data(),       den.data()};
    switch (type) {
      case Butterworth: designButterworth(d.order, d.G0, d.G, d.GB, d.w0, d.Dw, c); break;
      case ChebyshevI: designChebyshev1(d.order, d.G0, d.G, d.GB, d.w0, d.Dw, c); break;
      case ChebyshevII: designChebyshev2(d.order, d.G0, d.G, d.GB, d.w0, d.Dw, c); break;
      case Elliptic:
        designElliptic(d.order, d.G0, d.G, d.GB, d.w0, d.Dw, d.Gs, kDesignTolerance, c);
        break;
    }
  }

  double Db(double w) const {
    const std::complex<double> zinv = std::polar(1.0, -w);
    std::complex<double> h = 1.0;
    for (int i = 0; i < rows; ++i) {
      std::complex<double> n = 0.0, m = 0.0, p = 1.0;
      for (int k = 0; k < 5; ++k) {
        n += num[5 * i + k] * p;
        m += den[5 * i + k] * p;
        p *= zinv;
      }
      h *= n / m;
    }
    return 20.0 * std::log10(std::abs(h));
  }
};

constexpr int kGrid = 4000;

// First grid frequency, walking from `from` towards `to`, where the level
// passes `level` in the given direction (rising: from below to at-or-above).
double Crossing(const Designed& d, double from, double to, double level, bool rising) {
  double prevW = from, prev = d.Db(from);
  for (int i = 1; i <= kGrid; ++i) {
    double w = from + (to - from) * i / kGrid;
    double v = d.Db(w);
    bool crossed = rising ? (prev < level && v >= level) : (prev > level && v <= level);
    if (crossed) return prevW + (w - prevW) * (level - prev) / (v - prev);
    prevW = w;
    prev = v;
  }
  return to;
}

// Where the level reaches `top` nearest `from`, walking towards 0: `from`
// itself when the level is already there (a flat top may differ from its
// neighbours by rounding alone), else the top of the first ripple on the
// way, refined on a finer grid.
double PeakBelow(const Designed& d, double from, double top) {
  const double step = kPi / kGrid;
  double w = from, v = d.Db(from);
  if (v >= top - 1e-6) return from;
  while (w - step > 0) {
    double next = d.Db(w - step);
    if (next <= v) break;
    w -= step;
    v = next;
  }
  double best = w, bestV = v;
  for (int i = -50; i <= 50; ++i) {
    double u = std::clamp(w + step * i / 50.0, 0.0, from);
    double uv = d.Db(u);
    if (uv > bestV) {
      best = u;
      bestV = uv;
    }
  }
  return best;
}

// Picture geometry in pixels. The shape window's group box frame covers
// the picture's outer rows (about 14 at the bottom), so the lowest labels
// stay above them.
constexpr double kAxisX = 28, kAxisY = 126, kTopY = 8;
constexpr double kPlotLeft = 30, kPlotRight = 218;
constexpr double kLevelTop = 16, kLevelBottom = 114;
// Labels are filled glyphs at this em size, large enough that their stems
// stay whole where the painter does not anti-alias (stroked outlines at a
// small size run together).
constexpr double kLabelEm = 13;
// A dash that passes a label stops and restarts this far from its centre.
constexpr double kLabelClearance = kLabelEm / 2 + 2;

struct Frame {
  double dbLow, dbHigh;
  double X(double w) const { return kPlotLeft + (kPlotRight - kPlotLeft) * w / kPi; }
  double Y(double db) const {
    return kLevelBottom - (kLevelBottom - kLevelTop) * (db - dbLow) / (dbHigh - dbLow);
  }
};

// Dashed straight line, split into dashes of 3 pixels with gaps of 2.
void Dashed(std::vector<Line>& out, PointF a, PointF b) {
  double len = std::hypot(b.x - a.x, b.y - a.y);
  if (len <= 0) return;
  double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
  for (double s = 0; s < len; s += 5) {
    double e = std::min(s + 3, len);
    out.push_back({{a.x + ux * s, a.y + uy * s}, {a.x + ux * e, a.y + uy * e}});
  }
}

// A double-headed arrow along a horizontal line at y from x1 to x2.
void Arrow(std::vector<Line>& out, double x1, double x2, double y) {
  out.push_back({{x1, y}, {x2, y}});
  out.push_back({{x1, y}, {x1 + 4, y - 2.5}});
  out.push_back({{x1, y}, {x1 + 4, y + 2.5}});
  out.push_back({{x2, y}, {x2 - 4, y - 2.5}});
  out.push_back({{x2, y}, {x2 - 4, y + 2.5}});
}

const char* const kDelta = "\xCE\x94";  // U+0394, the capital delta

}  // namespace

ShapeDesign DesignFor(FilterType type) {
  const double w0 = 0.45 * kPi, Dw = 0.25 * kPi;
  switch (type) {
    case Butterworth: return {4, 0.0, 12.0, 6.0, 0.0, w0, Dw};
    case ChebyshevI: return {5, 0.0, 12.0, 10.0, 0.0, w0, Dw};
    case ChebyshevII: return {5, 0.0, 12.0, 3.0, 0.0, w0, Dw};
    case Elliptic: return {2, 0.0, 12.0, 10.0, 3.0, w0, Dw};
  }
  return {4, 0.0, 12.0, 6.0, 0.0, w0, Dw};
}

double ResponseDb(FilterType type, double w) { return Designed(type).Db(w); }

BandEdges FindEdges(FilterType type) {
  Designed d(type);
  ShapeDesign v = DesignFor(type);
  BandEdges e;
  // Chebyshev II ripples up to GB outside the band, so its edges are found
  // walking outwards from the centre; the others ripple down to GB inside
  // the band, so theirs are found walking inwards from 0 and from pi.
  if (type == ChebyshevII || type == Butterworth) {
    e.w1 = Crossing(d, v.w0, 0.0, v.GB, false);
    e.w2 = Crossing(d, v.w0, kPi, v.GB, false);
  } else {
    e.w1 = Crossing(d, 0.0, v.w0, v.GB, true);
    e.w2 = Crossing(d, kPi, v.w0, v.GB, true);
  }
  if (type == Elliptic) {
    // The stop band ripples up to Gs: walk outwards from the GB edges.
    e.ws1 = Crossing(d, e.w1, 0.0, v.Gs, false);
    e.ws2 = Crossing(d, e.w2, kPi, v.Gs, false);
  }
  e.wG = PeakBelow(d, v.w0, v.G);
  return e;
}

Scene BuildShapeScene(FilterType type) {
  Designed d(type);
  ShapeDesign v = DesignFor(type);
  BandEdges e = FindEdges(type);
  Frame f{v.G0 - 1.5, v.G + 1.5};

  Scene scene;
  scene.width = kPictureWidth;
  scene.height = kPictureHeight;
  scene.background = {255, 255, 255};
  const platform::Rgb black{0, 0, 0};

  // Axes with arrow heads.
  Stroke axes;
  axes.pen = black;
  axes.lines = {{{kAxisX, kAxisY}, {kPlotRight + 8, kAxisY}},
                {{kPlotRight + 8, kAxisY}, {kPlotRight + 4, kAxisY - 2.5}},
                {{kPlotRight + 8, kAxisY}, {kPlotRight + 4, kAxisY + 2.5}},
                {{kAxisX, kAxisY}, {kAxisX, kTopY}},
                {{kAxisX, kTopY}, {kAxisX - 2.5, kTopY + 4}},
                {{kAxisX, kTopY}, {kAxisX + 2.5, kTopY + 4}}};
  scene.strokes.push_back(axes);

  // The response itself, one point per pixel column.
  Stroke curve;
  curve.pen = black;
  for (double x = kPlotLeft; x <= kPlotRight; x += 1.0) {
    double w = (x - kPlotLeft) / (kPlotRight - kPlotLeft) * kPi;
    curve.polyline.push_back({x, f.Y(d.Db(w))});
  }
  scene.strokes.push_back(curve);

  // Marks: levels on the left, frequencies below the axis. They sit on
  // whole pixels, so every dash and every copy of a glyph is painted alike
  // even where the painter does not anti-alias.
  const double x0 = std::round(f.X(v.w0)), x1 = std::round(f.X(e.w1)),
               x2 = std::round(f.X(e.w2));
  const double yG = std::round(f.Y(v.G)), yGB = std::round(f.Y(v.GB)),
               yG0 = std::round(f.Y(v.G0));
  const double rowF = kAxisY + 9, rowFs = kAxisY + 21;
  const double labelX = 14;

  Stroke marks;
  marks.pen = black;
  Stroke labels;
  labels.pen = black;
  labels.emSize = kLabelEm;
  labels.fillLabels = true;
  auto label = [&labels](std::string text, double x, double y) {
    labels.labels.push_back({std::move(text), {std::round(x), std::round(y)}});
  };
  labels.labels.push_back({"|H|", {kAxisX + 14, kTopY + 2}});
  labels.labels.push_back({"f", {kPlotRight + 4, kAxisY - 13}});
  label("G0", labelX, yG0);
  label("G", labelX, yG);
  label("GB", labelX, yGB);

  // The G line runs to where the curve reaches G nearest the centre.
  Dashed(marks.lines, {kAxisX, yG}, {std::round(f.X(e.wG)), yG});
  Dashed(marks.lines, {kAxisX, yGB}, {x1, yGB});
  Dashed(marks.lines, {x1, yGB}, {x1, kAxisY});
  Dashed(marks.lines, {x2, yGB}, {x2, kAxisY});
  label("f1", x1, rowF);
  label("f0", x0, rowF);
  label("f2", x2, rowF);

  // The bandwidth arrow at GB with its label under the middle; the centre
  // line starts on the curve and leaves a gap for that label.
  Arrow(marks.lines, x1, x2, yGB);
  const double dfY = yGB + 8;
  label(std::string(kDelta) + "f", (x1 + x2) / 2, dfY);
  const double yCentre = f.Y(d.Db(v.w0));
  if (yCentre < yGB - 1) Dashed(marks.lines, {x0, yCentre}, {x0, yGB - 1});

  if (type == Elliptic) {
    const double xs1 = std::round(f.X(e.ws1)), xs2 = std::round(f.X(e.ws2)),
                 yGs = std::round(f.Y(v.Gs));
    label("Gs", labelX, yGs);
    Dashed(marks.lines, {kAxisX, yGs}, {xs1, yGs});
    Dashed(marks.lines, {xs1, yGs}, {xs1, kAxisY});
    Dashed(marks.lines, {xs2, yGs}, {xs2, kAxisY});
    Arrow(marks.lines, xs1, xs2, yGs);
    const double dfsY = yGs + 8;
    label(std::string(kDelta) + "fs", (xs1 + xs2) / 2, dfsY);
    label("fs1", xs1, rowFs);
    label("fs2", xs2, rowFs);
    Dashed(marks.lines, {x0, dfY + kLabelClearance}, {x0, yGs - 1});
    Dashed(marks.lines, {x0, dfsY + kLabelClearance}, {x0, kAxisY});
  } else {
    Dashed(marks.lines, {x0, dfY + kLabelClearance}, {x0, kAxisY});
  }
  scene.strokes.push_back(marks);
  scene.strokes.push_back(labels);
  return scene;
}

Scene BuildShapeSceneForResource(int resourceId) {
  for (const ShapePicture& p : kShapePictures)
    if (p.resourceId == resourceId) return BuildShapeScene(p.type);
  return {};
}

}  // namespace shapes
