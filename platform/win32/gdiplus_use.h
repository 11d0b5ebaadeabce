// GDI+ for the whole process: started by its first user (a plot, a painter
// called while nobody holds it, the shape generator) and shut down when the
// last one lets go, so a module opened, painted and closed many times starts
// it once per stretch of use, never inside DllMain. The fonts and string
// format the painter needs are made once while GDI+ runs, and the glyph
// bounds of each label text are measured once.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>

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
// The bounds of the glyphs of `text` laid out at (0, 0) in the family at
// em pixels; measured once per text, family and size.
bool SharedInkBounds(const std::string& family, float em, const std::wstring& text, gdip::RectF* bounds);

}  // namespace platform::win32
