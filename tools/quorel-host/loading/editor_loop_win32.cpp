#include <windows.h>

#include "tools/quorel-host/loading/editor_loop.h"

namespace {

// Dialog keys (Tab, Enter, Escape) go to the top-level dialog of the window
// that has the message: the editor or the module's shape window.
void Deliver(MSG& msg) {
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (root && IsDialogMessageA(root, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

}  // namespace

bool RunEditorWindow(void* window, const char*& error) {
  HWND hwnd = static_cast<HWND>(window);
  if (!hwnd || !IsWindow(hwnd)) {
    error = "the module gave no editor window";
    return false;
  }
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  MSG msg;
  while (IsWindow(hwnd) && IsWindowVisible(hwnd)) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;  // WM_QUIT or an error
    Deliver(msg);
  }
  // Messages posted before the close (a field's commit) are still handled.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) break;
    Deliver(msg);
  }
  return true;
}
