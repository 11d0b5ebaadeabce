// WM_PAINT for a window object of the Win32 back end: the paint is begun, its
// context handed to the object's painting, and ended.
#pragma once

#include <windows.h>

#include "platform/window.h"

namespace platform::win32 {

template <typename PaintFn>
void PaintWindow(NativeHandle handle, PaintFn&& paint) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(static_cast<HWND>(handle), &ps);
  PaintTarget target{handle, dc};
  paint(target);
  EndPaint(static_cast<HWND>(handle), &ps);
}

}  // namespace platform::win32
