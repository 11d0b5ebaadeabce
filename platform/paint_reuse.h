// What a canvas may keep from one paint to the next. A plot is repainted
// after every redesign, and most of its picture (the frequency labels and
// their grid lines, the costliest strokes to paint) does not change. The
// canvas keeps a copy of its pixels after the leading strokes that stayed
// the same in two paints in a row; the next paint whose scene starts with
// those strokes restores the copy and paints only the strokes after them.
//
// The pixels are those of a full paint: strokes are painted in order over
// what lies beneath, so the picture after the same leading strokes on the
// same background is the same, and the copy covers the whole canvas (it is
// only used when the scene's background covers every pixel).
#pragma once

#include <cstddef>

#include "platform/scene.h"

namespace platform {

class PaintReuse {
 public:
  // Strokes of `scene` that the kept copy already shows (0: none, paint the
  // background and everything).
  size_t Restorable(const Scene& scene, double scale, int canvasWidth, int canvasHeight) const;
  // Leading strokes of `scene` that equal those of the previous paint: worth
  // keeping a copy after.
  size_t Stable(const Scene& scene, double scale) const;
  // After a paint: the scene painted, and how many of its strokes the kept
  // copy now shows.
  void Remember(const Scene& scene, double scale, size_t kept);
  // The canvas was drawn on otherwise: nothing kept is valid any more.
  void Forget();

 private:
  bool SameFrame(const Scene& scene, double scale) const;

  Scene previous_;  // copy-assigned, so its storage is reused
  double scale_ = 0.0;
  bool havePrevious_ = false;
  size_t kept_ = 0;
};

bool operator==(const Stroke& a, const Stroke& b);

}  // namespace platform
