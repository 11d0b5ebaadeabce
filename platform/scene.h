// A picture as data: what to draw, in which pen, in which order. Portable
// code builds scenes (the plot, the shape pictures); each back end's painter
// only paints them, so tests can check a picture exactly without pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct PointF {
  double x, y;
  bool operator==(const PointF&) const = default;
};

// A text drawn as glyph outlines (see Stroke), centred horizontally and
// vertically on `centre` (a layout rectangle of size zero).
struct Label {
  std::string text;
  PointF centre;
  bool operator==(const Label&) const = default;
};

struct Line {
  PointF from, to;
  bool operator==(const Line&) const = default;
};

// One stroke call: everything in it is drawn with one opaque pen of the
// given colour and width, anti-aliased. Labels are added to one path in the
// font family at the em size (pixels) and stroked as outlines, or, with
// fillLabels, filled as solid glyphs in the pen colour. Lines are
// stroked as one path. A polyline is a cardinal spline of tension 0, that is
// straight segments from point to point.
struct Stroke {
  Rgb pen;
  double width = 1.0;
  std::string fontFamily = "Arial";
  double emSize = 8.0;
  bool fillLabels = false;
  std::vector<Label> labels;
  std::vector<Line> lines;
  std::vector<PointF> polyline;
};

// Background fill over the whole picture, then the strokes in order.
struct Scene {
  int width = 0;
  int height = 0;
  Rgb background{255, 255, 255};
  std::vector<Stroke> strokes;
};

}  // namespace platform
