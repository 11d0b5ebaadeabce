// GDI+ for the whole process: started by its first user (a plot, a painter
// called while nobody holds it, the shape generator) and shut down when the
// last one lets go, so a module opened, painted and closed many times starts
// it once per stretch of use, never inside DllMain. The fonts and string
// format the painter needs are made once while GDI+ runs, and each label
// text is laid out as a path of glyph outlines once.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/gdiplus_flat.h"

namespace platform::win32 {

// True when GDI+ runs (started now or before); every true needs a Release.
bool AcquireGdiplus();
void ReleaseGdiplus();

// For tests: start-ups so far in this process, and whether GDI+ runs now.
int GdiplusStartCount();
bool GdiplusRunning();

// Held while painting with the shared objects below (two dialogs may paint
// from two threads).
std::mutex& GdiplusPaintMutex();

// The font family of that name, or null; made once while GDI+ runs.
gdip::GpFontFamily* SharedFontFamily(const std::string& name);
// A string format centred both ways; made once while GDI+ runs.
gdip::GpStringFormat* SharedCentredFormat();
// A label text's glyph outlines laid out in the family at em pixels with
// the centred format, moved so that the bounds of the glyphs (`ink`) are
// centred on (0, 0).
struct LabelPath {
  gdip::GpPath* path = nullptr;
  gdip::RectF ink{};
};
// Laid out once per text, family and size and kept while GDI+ runs (a
// bounded table); null when the family or the layout fails. Held under
// GdiplusPaintMutex() while used.
const LabelPath* SharedLabelPath(const std::string& family, float em, const std::wstring& text);
// Lays out with one call, on one line, those of `texts` not laid out yet:
// a call costs as much as many glyphs (some 80 µs under Wine). Texts whose
// glyphs cannot be told apart are left to SharedLabelPath.
void PrepareLabelPaths(const std::string& family, float em, const std::vector<std::wstring>& texts);

}  // namespace platform::win32
