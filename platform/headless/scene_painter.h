// Paints a platform::Scene with cairo: anti-aliased, opaque pens, labels as
// stroked glyph outlines (on image surfaces blended from kept glyph masks,
// glyph_masks.h).
#pragma once

#include <cairo.h>

#include <cstddef>

#include "platform/scene.h"

namespace platform::headless {

// Fills the scene's background, then draws its strokes in order. Every
// coordinate (and with it pen widths and font sizes) is multiplied by
// `scale`, so a larger surface gets a sharper picture of the same scene.
// Elements with non-finite coordinates are left out.
void PaintScene(cairo_t* cr, const platform::Scene& s, double scale = 1.0);

// Strokes first .. last-1 only, after the background fill when asked: a
// canvas that kept its pixels after the leading strokes paints the rest.
void PaintSceneStrokes(cairo_t* cr, const platform::Scene& s, double scale, size_t first, size_t last,
                       bool background);

}  // namespace platform::headless
