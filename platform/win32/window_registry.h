// How the Win32 back end ties window objects to their windows: the object
// is kept on the window as a property and in the module's own list of bound
// windows, the replaced window procedure in the object's back-end record,
// and every message of a bound window goes through ObjectProc to the
// object's virtual WindowProc.
#pragma once

#include <windows.h>

#include "platform/window.h"

namespace platform::win32 {

// Back-end record of one window object (Window::backend_).
struct WindowState {
  WNDPROC original = nullptr;  // the procedure that DefaultProc calls
  // Entry of the list of bound windows (window.cpp), while bound.
  HWND hwnd = nullptr;
  Window* object = nullptr;
  WindowState* next = nullptr;
  bool listed = false;
  // Set for ChildWindow, whose whole client area is its own painting: while
  // it has no child windows, RepaintNow paints it through a window DC at
  // once (WM_PRINTCLIENT), without the invalidation and WM_PAINT.
  bool paintsDirectly = false;
};

// Reaches the protected members of any Window.
struct WindowAccess : Window {
  static NativeHandle& Handle(Window& w) { return w.*(&WindowAccess::handle_); }
  static void*& Backend(Window& w) { return w.*(&WindowAccess::backend_); }
};

WindowState& StateOf(Window& w);

// Binds `object` to `hwnd`; when `subclass` is set, the window procedure
// is replaced by ObjectProc and the old one kept for DefaultProc. Never
// throws; false (and nothing bound) when the record or the window property
// cannot be made.
bool Bind(Window& object, HWND hwnd, WNDPROC original, bool subclass);
// Undoes Bind (restores the procedure if it is still ours). Never throws.
void Unbind(Window& object);

// The object bound to a window, or nullptr (read from the window property,
// so a window bound by another copy of the module is seen too).
Window* ObjectOf(HWND hwnd);

LRESULT CALLBACK ObjectProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace platform::win32
