// What the window layer holds of the system, counted by the layer itself:
// the GDI objects it made (device contexts, bitmaps, brushes) and not yet
// released, and the windows bound to its objects. Wine reports no GUI
// resource counts (GetGuiResources gives 0), so a test of many dialog lives
// reads these instead.
#pragma once

#include <windows.h>

namespace platform::win32 {

int LiveGdiObjects();
int LiveBoundWindows();

// The layer's GDI calls that make and release objects, counted.
HDC CountedCompatibleDC(HDC reference);
HBITMAP CountedCompatibleBitmap(HDC reference, int width, int height);
HBITMAP CountedDibSection(const BITMAPINFO* info, void** bits);
HANDLE CountedBitmapFromResource(HINSTANCE module, int resourceId);
HBRUSH CountedSolidBrush(COLORREF colour);
void DeleteCountedObject(HGDIOBJ object);
void DeleteCountedDC(HDC dc);

// Called by Bind and Unbind.
void CountWindowBound();
void CountWindowUnbound();

}  // namespace platform::win32
