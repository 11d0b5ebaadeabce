// Labels painted from kept pixels. A label, drawn by GDI+ as the painter
// draws it (its text's glyph outlines stroked with the pen's width, or
// filled) at a quarter-pixel position, is rendered once as coverage into a
// small block; every later label with the same text, font, size, pen, scale
// and quarter-pixel position blends the block in the pen colour
// (GdiAlphaBlend). Laying out and drawing glyph outlines is the costly part
// of a paint (some 75 µs a label under Wine); a blend costs a few µs.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "platform/scene.h"
#include "platform/win32/gdiplus_use.h"

namespace platform::win32 {

// Positions per pixel at which a label's block is made: a label lies at most
// 1/8 pixel from its exact place.
inline constexpr int kLabelSteps = 4;

// Paints `label` of `s` onto `dc`, whose scene coordinates are multiplied by
// `scale`; `text` is the label's text as Windows takes it and `laid` its
// layout at the origin. False, with
// nothing painted, when the label lies too far off or its block cannot be
// made: the caller then draws the outlines itself. Called with
// GdiplusPaintMutex() held and GDI+ running.
bool PaintLabelBlock(HDC dc, const Stroke& s, const Label& label, const std::wstring& text, const LabelPath& laid,
                     double scale);

// Drops every kept block and the blending context (before GDI+ shuts down).
void ReleaseLabelBlocks();

// Blocks kept so far (for tests).
size_t KeptLabelBlocks();

}  // namespace platform::win32
