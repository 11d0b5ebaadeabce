// Bordered child windows with their own registered window class.
#include <windows.h>

#include "platform/win32/module_instance.h"
#include "platform/win32/paint_message.h"
#include "platform/win32/scene_painter.h"
#include "platform/win32/window_registry.h"
#include "platform/window.h"

namespace platform {
namespace {

const wchar_t kChildClass[] = L"QuorelChildWindow";

// The class procedure: binds the object given at creation, then hands every
// message to it (DefaultProc is the default window procedure).
LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    if (auto* object = static_cast<Window*>(cs->lpCreateParams)) {
      // An unbound window would answer nobody: creation fails instead.
      if (!win32::Bind(*object, hwnd, &DefWindowProcW, false)) return FALSE;
      win32::StateOf(*object).paintsDirectly = true;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    }
  }
  return win32::ObjectProc(hwnd, msg, wParam, lParam);
}

bool RegisterChildClass() {
  HINSTANCE module = win32::ModuleInstance();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(module, kChildClass, &wc)) {
    if (wc.lpfnWndProc == &ChildProc) return true;
    // Left behind by an earlier load of this module at another address.
    UnregisterClassW(kChildClass, module);
  }
  wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &ChildProc;
  wc.hInstance = module;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kChildClass;
  return RegisterClassExW(&wc) != 0;
}

}  // namespace

namespace win32 {
void ReleaseModuleClasses() { UnregisterClassW(kChildClass, ModuleInstance()); }
}  // namespace win32

ChildWindow::ChildWindow() = default;

ChildWindow::~ChildWindow() {
  if (handle_) ::DestroyWindow(static_cast<HWND>(handle_));
}

bool ChildWindow::Create(Window& parent, Rect r, const char* title, int id) {
  if (handle_ || !parent.handle() || !RegisterChildClass()) return false;
  std::wstring wideTitle = win32::Widen(title ? title : "");
  HWND hwnd = CreateWindowExW(0, kChildClass, wideTitle.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER,
                              r.left, r.top, r.width(), r.height(),
                              static_cast<HWND>(parent.handle()),
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                              win32::ModuleInstance(), this);
  if (hwnd != nullptr && handle_ != hwnd) {
    ::DestroyWindow(hwnd);  // a window not bound to this object is not kept
    return false;
  }
  return hwnd != nullptr;
}

intptr_t ChildWindow::WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  switch (msg) {
    case WM_CREATE:
      if (DefaultProc(msg, wParam, lParam) == -1) return -1;
      return OnCreate() == -1 ? -1 : 0;
    case WM_PAINT:
      win32::PaintWindow(handle_, [this](PaintTarget& target) { OnPaint(target); });
      return 0;
    case WM_PRINTCLIENT: {
      PaintTarget target{handle_, reinterpret_cast<HDC>(wParam)};
      OnPaint(target);
      return 0;
    }
    default:
      return DefaultProc(msg, wParam, lParam);
  }
}

int ChildWindow::OnCreate() { return 0; }
void ChildWindow::OnPaint(PaintTarget&) {}

}  // namespace platform
