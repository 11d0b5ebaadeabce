// Labels painted from kept coverage masks. A glyph's outline, stroked with
// the pen's width (or filled), is rasterised once per font, size, pen width
// and quarter-pixel position into an 8-bit mask; every later label that
// places the glyph there blends the mask in the pen colour. A label text's
// glyphs and their offsets from its centre are laid out once. So a repaint
// whose labels changed costs a few lookups and small blends, not the
// stroking of their outlines.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <string>

#include "platform/scene.h"

namespace platform::headless {

// Positions per pixel at which a glyph's mask is made: a glyph lies at most
// 1/8 pixel from its exact place.
inline constexpr int kGlyphSteps = 4;

// The painter's font: the family at `em` pixels, grey anti-aliasing, no
// hinting of outlines or metrics (glyphs keep their shapes at any place).
void SetLabelFont(cairo_t* cr, const std::string& family, double em);

// Paints the labels of `s` onto the image surface of `cr`, whose matrix is
// the painter's (`scale`, then any shift). False, with nothing painted, when
// the target is no RGB24 or ARGB32 image surface or the matrix is not such
// a one: the caller then strokes the outlines as paths.
bool PaintLabelMasks(cairo_t* cr, const Stroke& s, double scale);

// Masks and layouts kept so far (for tests).
size_t KeptGlyphMasks();
size_t KeptLabelLayouts();

}  // namespace platform::headless
