/*
 * Wraps the GDI calls that create and delete objects, so that one process-wide atomic count rises
 * with each non-null handle and falls with each successful delete. An object made here has to be
 * released here too, or the count drifts. A second count, of bound windows, moves only when its
 * callers report a change.
 */
#include "platform/win32/gdi_count.h"

#include <atomic>

namespace platform::win32 {

namespace {

std::atomic<int> gGdi{0};
std::atomic<int> gWindows{0};

template <typename H>
H Counted(H h) {
  if (h) ++gGdi;
  return h;
}

}  // namespace

int LiveGdiObjects() { return gGdi.load(); }
int LiveBoundWindows() { return gWindows.load(); }

HDC CountedCompatibleDC(HDC reference) { return Counted(CreateCompatibleDC(reference)); }

HBITMAP CountedCompatibleBitmap(HDC reference, int width, int height) {
  return Counted(CreateCompatibleBitmap(reference, width, height));
}

HBITMAP CountedDibSection(const BITMAPINFO* info, void** bits) {
  return Counted(CreateDIBSection(nullptr, info, DIB_RGB_COLORS, bits, nullptr, 0));
}

HANDLE CountedBitmapFromResource(HINSTANCE module, int resourceId) {
  return Counted(LoadImageW(module, MAKEINTRESOURCEW(resourceId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

HBRUSH CountedSolidBrush(COLORREF colour) { return Counted(CreateSolidBrush(colour)); }

void DeleteCountedObject(HGDIOBJ object) {
  // When the delete fails the object stays counted.
  if (object && DeleteObject(object)) --gGdi;
}

void DeleteCountedDC(HDC dc) {
  if (dc && DeleteDC(dc)) --gGdi;
}

void CountWindowBound() { ++gWindows; }
void CountWindowUnbound() { --gWindows; }

}  // namespace platform::win32
