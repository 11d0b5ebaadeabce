// Paints a platform::Scene onto a Windows device context with GDI+ through
// its flat interface: anti-aliased, opaque pens, glyph outlines stroked.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "platform/scene.h"

namespace platform::win32 {

// Keeps GDI+ running for its lifetime: the first session of the process
// starts it, the last one to end shuts it down (platform/win32/gdiplus_use.h).
class GdiplusSession {
 public:
  GdiplusSession();
  ~GdiplusSession();
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  bool ok() const { return running_; }

 private:
  bool running_ = false;
};

// How labels reach the pixels: their outlines drawn where they belong, or
// blended from blocks kept for the process (label_blocks.h: the same
// drawing, placed to a quarter pixel, made once per text and position).
enum class Labels { kDrawn, kFromKeptBlocks };

// Fills the background of `scene` (scaled size) with a solid GDI brush,
// then strokes its strokes in order with GDI+. Coordinates are multiplied
// by `scale`. Failing GDI+ calls leave their element out.
void PaintScene(HDC dc, const Scene& scene, double scale = 1.0, Labels labels = Labels::kDrawn);

// Strokes first .. last-1 only, after the background fill when asked: a
// canvas that kept its pixels after the leading strokes paints the rest.
void PaintSceneStrokes(HDC dc, const Scene& scene, double scale, size_t first, size_t last, bool background,
                       Labels labels = Labels::kDrawn);

// UTF-8 to UTF-16 for texts handed to Windows.
std::wstring Widen(const std::string& text);

}  // namespace platform::win32
