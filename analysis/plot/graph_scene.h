// The plot's picture as a scene: background, frequency and level labels,
// grid lines, the curve and the frame, built from plain state so that the
// picture can be checked exactly without pixels.
#pragma once

#include <cstdint>

#include "platform/scene.h"

// One curve point: x in pixels from the plot's left edge, y in pixels above
// the 0 dB centre line.
struct GraphPoint {
  int32_t x = 0;
  int32_t y = 0;
};

struct GraphState {
  int clientWidth = 0;    // W
  int clientHeight = 0;   // H
  int plotWidth = 0;      // pw = W - 50
  int plotHeight = 0;     // ph = H - 20
  int halfHeight = 0;     // hh = ph / 2
  double nyquistHz = 0.0;
  double minLevel = 0.0;  // dB
  double maxLevel = 0.0;  // dB
  double pixelsPerDb = 0.0;
  double topDb = 40.0;    // R
  double bottomDb = -40.0;  // -R
  const GraphPoint* points = nullptr;
  int pointCount = 0;
};

namespace graph_colours {
inline constexpr platform::Rgb kBackground{130, 130, 130};
inline constexpr platform::Rgb kText{240, 240, 240};
inline constexpr platform::Rgb kGrid{145, 145, 145};
inline constexpr platform::Rgb kCurve{255, 255, 255};
inline constexpr platform::Rgb kFrame{55, 55, 55};
}  // namespace graph_colours

// The scene of the plot for `state`. Stroke order: frequency labels, vertical
// grid lines, level labels, level lines, curve, frame.
platform::Scene BuildGraphScene(const GraphState& state);

// The same scene built into `scene`, reusing its storage: the strokes, their
// vectors and the label strings keep their capacity, so a scene rebuilt with
// no more elements than before allocates nothing.
void BuildGraphScene(const GraphState& state, platform::Scene& scene);
