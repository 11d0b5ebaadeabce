#include "platform/paint_reuse.h"

#include <algorithm>

namespace platform {

bool operator==(const Stroke& a, const Stroke& b) {
  return a.pen == b.pen && a.width == b.width && a.emSize == b.emSize && a.fillLabels == b.fillLabels &&
         a.fontFamily == b.fontFamily && a.labels == b.labels && a.lines == b.lines && a.polyline == b.polyline;
}

bool PaintReuse::SameFrame(const Scene& scene, double scale) const {
  return havePrevious_ && scale == scale_ && scene.width == previous_.width &&
         scene.height == previous_.height && scene.background == previous_.background;
}

size_t PaintReuse::Stable(const Scene& scene, double scale) const {
  if (!SameFrame(scene, scale)) return 0;
  const size_t n = std::min(scene.strokes.size(), previous_.strokes.size());
  size_t i = 0;
  while (i < n && scene.strokes[i] == previous_.strokes[i]) ++i;
  return i;
}

size_t PaintReuse::Restorable(const Scene& scene, double scale, int canvasWidth, int canvasHeight) const {
  if (kept_ == 0 || !SameFrame(scene, scale)) return 0;
  // The background fill must cover the canvas, or a fresh paint would keep
  // pixels outside it that the copy does not know about.
  if (scene.width * scale < canvasWidth || scene.height * scale < canvasHeight) return 0;
  if (scene.strokes.size() < kept_) return 0;
  for (size_t i = 0; i < kept_; ++i) {
    if (!(scene.strokes[i] == previous_.strokes[i])) return 0;
  }
  return kept_;
}

void PaintReuse::Remember(const Scene& scene, double scale, size_t kept) {
  // A scene that is replaced element by element keeps the vectors' and
  // strings' storage, so a repaint of the same size allocates nothing here.
  previous_.width = scene.width;
  previous_.height = scene.height;
  previous_.background = scene.background;
  previous_.strokes.resize(scene.strokes.size());
  for (size_t i = 0; i < scene.strokes.size(); ++i) previous_.strokes[i] = scene.strokes[i];
  scale_ = scale;
  havePrevious_ = true;
  kept_ = kept;
}

void PaintReuse::Forget() {
  havePrevious_ = false;
  kept_ = 0;
}

}  // namespace platform
