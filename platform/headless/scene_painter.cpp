#include "platform/headless/scene_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/headless/glyph_masks.h"

namespace platform::headless {

namespace {

// Cairo keeps coordinates in 24.8 fixed point; far-off points are pulled in
// to a distance that still lies well outside any picture instead of
// wrapping around.
constexpr double kFarAway = 1e6;

bool Finite(const PointF& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

PointF Bounded(const PointF& p) {
  return PointF{std::clamp(p.x, -kFarAway, kFarAway), std::clamp(p.y, -kFarAway, kFarAway)};
}

void SetPen(cairo_t* cr, const Stroke& s) {
  cairo_set_source_rgb(cr, s.pen.r / 255.0, s.pen.g / 255.0, s.pen.b / 255.0);
  cairo_set_line_width(cr, s.width);
}

// On pixels the labels are blended from kept glyph masks (glyph_masks.h).
// Elsewhere (an SVG picture) all labels of the stroke go into one path of
// glyph outlines, each centred on its point by its text extents; the path is
// stroked, or filled as solid glyphs when the stroke asks for filled labels.
void StrokeLabels(cairo_t* cr, const Stroke& s, double scale) {
  if (PaintLabelMasks(cr, s, scale)) return;
  SetLabelFont(cr, s.fontFamily, s.emSize);
  cairo_new_path(cr);
  for (const Label& label : s.labels) {
    if (!Finite(label.centre) || label.text.empty()) continue;
    const PointF c = Bounded(label.centre);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, label.text.c_str(), &ext);
    cairo_move_to(cr, c.x - (ext.x_bearing + ext.width / 2), c.y - (ext.y_bearing + ext.height / 2));
    cairo_text_path(cr, label.text.c_str());
  }
  if (s.fillLabels) {
    cairo_fill(cr);
    return;
  }
  // Round joins: the acute corners of glyphs (the top of a "4") would
  // otherwise grow miter spikes.
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void StrokeLines(cairo_t* cr, const Stroke& s) {
  cairo_new_path(cr);
  for (const Line& line : s.lines) {
    if (!Finite(line.from) || !Finite(line.to)) continue;
    const PointF a = Bounded(line.from);
    const PointF b = Bounded(line.to);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
  }
  cairo_stroke(cr);
}

// Straight segments from point to point; a non-finite point breaks the line.
void StrokePolyline(cairo_t* cr, const Stroke& s) {
  if (s.polyline.size() < 2) return;
  cairo_new_path(cr);
  bool open = false;
  for (const PointF& p : s.polyline) {
    if (!Finite(p)) {
      open = false;
      continue;
    }
    const PointF q = Bounded(p);
    if (open) {
      cairo_line_to(cr, q.x, q.y);
    } else {
      cairo_move_to(cr, q.x, q.y);
      open = true;
    }
  }
  cairo_stroke(cr);
}

}  // namespace

void PaintScene(cairo_t* cr, const platform::Scene& s, double scale) {
  PaintSceneStrokes(cr, s, scale, 0, s.strokes.size(), true);
}

void PaintSceneStrokes(cairo_t* cr, const platform::Scene& s, double scale, size_t first, size_t last,
                       bool background) {
  cairo_save(cr);
  if (background) {
    cairo_set_source_rgb(cr, s.background.r / 255.0, s.background.g / 255.0, s.background.b / 255.0);
    cairo_rectangle(cr, 0, 0, s.width * scale, s.height * scale);
    cairo_fill(cr);
  }

  // Scene coordinates name pixel centres (as the Windows painter's do), so
  // a one-pixel line on a whole coordinate covers exactly one scene pixel:
  // K device rows at scale K. The half-pixel shift is in scene units.
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, 0.5, 0.5);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);

  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  for (size_t i = first; i < last && i < s.strokes.size(); ++i) {
    const Stroke& stroke = s.strokes[i];
    SetPen(cr, stroke);
    if (!stroke.labels.empty()) StrokeLabels(cr, stroke, scale);
    if (!stroke.lines.empty()) StrokeLines(cr, stroke);
    if (!stroke.polyline.empty()) StrokePolyline(cr, stroke);
  }
  cairo_restore(cr);
}

}  // namespace platform::headless
