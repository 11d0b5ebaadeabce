// Paints a platform::Scene onto a Windows device context with GDI+ through
// its flat interface: anti-aliased, opaque pens, glyph outlines stroked.
#pragma once

#include <windows.h>

#include <string>

#include "platform/scene.h"

namespace platform::win32 {

// Keeps GDI+ started for its lifetime (start-up and shut-down are counted
// by GDI+, so sessions may nest).
class GdiplusSession {
 public:
  GdiplusSession();
  ~GdiplusSession();
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  bool ok() const { return token_ != 0; }

 private:
  ULONG_PTR token_ = 0;
};

// Fills the background of `scene` (scaled size) with a solid GDI brush,
// then strokes its strokes in order with GDI+. Coordinates are multiplied
// by `scale`. Failing GDI+ calls leave their element out.
void PaintScene(HDC dc, const Scene& scene, double scale = 1.0);

// UTF-8 to UTF-16 for texts handed to Windows.
std::wstring Widen(const std::string& text);

}  // namespace platform::win32
