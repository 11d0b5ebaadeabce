// Window, the base of every window object, on Win32.
#include <windows.h>

#include "platform/win32/gdi_count.h"
#include "platform/window.h"
#include "platform/win32/window_registry.h"

namespace platform::win32 {
namespace {
const wchar_t kObjectProperty[] = L"QuorelWindowObject";

// The windows this module has bound, for the lookup of every message: a
// window property read (GetPropW) is a round trip to the Wine server, about
// 12 us, and reading a field's text takes messages. The entries are the
// objects' own records, linked under a reader-writer lock.
SRWLOCK gBoundLock = SRWLOCK_INIT;
WindowState* gBoundFirst = nullptr;

void List(WindowState& st, HWND hwnd, Window& object) {
  AcquireSRWLockExclusive(&gBoundLock);
  // A window destroyed without its last message may have left an entry
  // whose handle a new window now has: the new binding replaces it.
  for (WindowState* e = gBoundFirst; e; e = e->next)
    if (e->hwnd == hwnd) e->hwnd = nullptr;
  st.hwnd = hwnd;
  st.object = &object;
  if (!st.listed) {
    st.next = gBoundFirst;
    gBoundFirst = &st;
    st.listed = true;
  }
  ReleaseSRWLockExclusive(&gBoundLock);
}

void Unlist(WindowState& st) {
  AcquireSRWLockExclusive(&gBoundLock);
  if (st.listed) {
    for (WindowState** link = &gBoundFirst; *link; link = &(*link)->next) {
      if (*link == &st) {
        *link = st.next;
        break;
      }
    }
  }
  st.listed = false;
  st.next = nullptr;
  st.hwnd = nullptr;
  st.object = nullptr;
  ReleaseSRWLockExclusive(&gBoundLock);
}

// The object this module bound to `hwnd`, or nullptr.
Window* ListedObject(HWND hwnd) {
  Window* object = nullptr;
  AcquireSRWLockShared(&gBoundLock);
  for (WindowState* e = gBoundFirst; e; e = e->next) {
    if (e->hwnd == hwnd) {
      object = e->object;
      break;
    }
  }
  ReleaseSRWLockShared(&gBoundLock);
  return object;
}

}  // namespace

WindowState& StateOf(Window& w) {
  void*& backend = WindowAccess::Backend(w);
  if (!backend) backend = new WindowState;
  return *static_cast<WindowState*>(backend);
}

bool Bind(Window& object, HWND hwnd, WNDPROC original, bool subclass) {
  // The record first: when it cannot be made, nothing is bound yet. This
  // runs inside system callbacks, so nothing may be thrown from here.
  WindowState* st = nullptr;
  try {
    st = &StateOf(object);
  } catch (...) {
    return false;
  }
  if (!SetPropW(hwnd, kObjectProperty, &object)) return false;
  WindowAccess::Handle(object) = hwnd;
  List(*st, hwnd, object);
  CountWindowBound();
  st->original = original;
  if (subclass)
    st->original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ObjectProc)));
  return true;
}

void Unbind(Window& object) {
  HWND hwnd = static_cast<HWND>(WindowAccess::Handle(object));
  if (!hwnd) return;
  // A bound object always has its record; none is made here.
  auto* st = static_cast<WindowState*>(WindowAccess::Backend(object));
  if (IsWindow(hwnd)) {
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == &ObjectProc && st &&
        st->original)
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(st->original));
    if (GetPropW(hwnd, kObjectProperty) == &object) RemovePropW(hwnd, kObjectProperty);
  }
  if (st) Unlist(*st);
  WindowAccess::Handle(object) = nullptr;
  CountWindowUnbound();
}

Window* ObjectOf(HWND hwnd) { return static_cast<Window*>(GetPropW(hwnd, kObjectProperty)); }

LRESULT CALLBACK ObjectProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* object = ListedObject(hwnd);
  if (!object) object = ObjectOf(hwnd);
  if (!object) return DefWindowProcW(hwnd, msg, wParam, lParam);
  LRESULT result = 0;
  try {
    result = object->WindowProc(msg, wParam, lParam);
  } catch (...) {
    // Dropped: an exception must never unwind through the system.
    result = 0;
  }
  if (msg == WM_NCDESTROY) Unbind(*object);
  return result;
}

}  // namespace platform::win32

namespace platform {

using win32::StateOf;

bool PostMessageTo(NativeHandle target, unsigned msg, uintptr_t wParam, intptr_t lParam) {
  HWND hwnd = static_cast<HWND>(target);
  return hwnd && IsWindow(hwnd) && PostMessageW(hwnd, msg, wParam, lParam);
}

Window::Window() = default;

Window::~Window() {
  win32::Unbind(*this);
  delete static_cast<win32::WindowState*>(backend_);
  backend_ = nullptr;
}

Rect Window::GetWindowRect() const {
  HWND hwnd = static_cast<HWND>(handle_);
  RECT r{};
  if (!hwnd || !::GetWindowRect(hwnd, &r)) return {};
  if (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) {
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), corners, 2);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  return {r.left, r.top, r.right, r.bottom};
}

Rect Window::GetClientRect() const {
  RECT r{};
  if (!handle_ || !::GetClientRect(static_cast<HWND>(handle_), &r)) return {};
  return {r.left, r.top, r.right, r.bottom};
}

void Window::SetWindowSize(int width, int height) {
  if (handle_)
    SetWindowPos(static_cast<HWND>(handle_), nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::Show(bool show) {
  if (handle_) ShowWindow(static_cast<HWND>(handle_), show ? SW_SHOW : SW_HIDE);
}

bool Window::IsVisible() const {
  return handle_ && (GetWindowLongW(static_cast<HWND>(handle_), GWL_STYLE) & WS_VISIBLE) != 0;
}

void Window::RepaintNow() {
  // A window that is not shown, or whose parent is not, has nothing on the
  // screen to repaint, and it is painted whole when shown; under Wine the
  // redraw would still cost round trips to the server (about 30 us).
  HWND hwnd = static_cast<HWND>(handle_);
  if (!hwnd || !IsWindowVisible(hwnd)) return;
  const auto* st = static_cast<const win32::WindowState*>(backend_);
  if (st && st->paintsDirectly && !GetWindow(hwnd, GW_CHILD)) {
    // The same pixels at once: under Wine the invalidation, the update and
    // the paint's begin and end cost about 200 us for the plot, this path
    // about 45 us (a third of it the question for children). The window
    // has no background brush, so erasing would draw nothing; an update
    // region pending from elsewhere stays, and its WM_PAINT copies the same
    // picture. A window with children of its own is redrawn with them.
    if (HDC dc = GetDC(hwnd)) {
      ::SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
      ReleaseDC(hwnd, dc);
      return;
    }
  }
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

bool Window::PostMessage(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  return PostMessageTo(handle_, msg, wParam, lParam);
}

intptr_t Window::SendMessage(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  return handle_ ? SendMessageW(static_cast<HWND>(handle_), msg, wParam, lParam) : 0;
}

intptr_t Window::WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  return DefaultProc(msg, wParam, lParam);
}

intptr_t Window::DefaultProc(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  HWND hwnd = static_cast<HWND>(handle_);
  if (!hwnd) return 0;
  auto* st = static_cast<win32::WindowState*>(backend_);
  if (st && st->original) return CallWindowProcW(st->original, hwnd, msg, wParam, lParam);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace platform
