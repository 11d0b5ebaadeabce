// Edit controls of a dialog bound by id: the control is subclassed, so its
// messages reach EditControl::WindowProc first and DefaultProc runs the
// real edit control.
#include <windows.h>

#include <vector>

#include "platform/win32/window_registry.h"
#include "platform/window.h"

namespace platform {

EditControl::EditControl() = default;
EditControl::~EditControl() = default;  // Window's destructor unbinds

bool EditControl::Attach(Dialog& parent, int id) {
  HWND hwnd = static_cast<HWND>(parent.GetItemHandle(id));
  if (!hwnd || handle_ || win32::ObjectOf(hwnd)) return false;
  return win32::Bind(*this, hwnd, nullptr, true);
}

int EditControl::GetControlId() const {
  return handle_ ? GetDlgCtrlID(static_cast<HWND>(handle_)) : 0;
}

std::string EditControl::GetText(int maxChars) const {
  if (!handle_ || maxChars <= 0) return {};
  HWND hwnd = static_cast<HWND>(handle_);
  // A field's usual few characters are read through the stack, so that a
  // redesign's field reads do not touch the heap. When no more characters
  // are asked for than the stack holds, one read does (each message costs
  // microseconds under Wine); otherwise the length decides.
  char small[64];
  if (maxChars < static_cast<int>(sizeof small)) {
    const int n = GetWindowTextA(hwnd, small, maxChars + 1);
    return std::string(small, n > 0 ? static_cast<size_t>(n) : 0);
  }
  const int length = GetWindowTextLengthA(hwnd);
  if (length >= 0 && length < static_cast<int>(sizeof small)) {
    const int n = GetWindowTextA(hwnd, small, static_cast<int>(sizeof small));
    return std::string(small, n > 0 ? static_cast<size_t>(n) : 0);
  }
  std::vector<char> buffer(static_cast<size_t>(maxChars) + 1, '\0');
  int n = GetWindowTextA(hwnd, buffer.data(), maxChars + 1);
  return std::string(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

void EditControl::SetWindowText(const char* text) {
  if (handle_) SetWindowTextA(static_cast<HWND>(handle_), text ? text : "");
}

void EditControl::LimitText(int chars) {
  if (handle_) SendMessageW(static_cast<HWND>(handle_), EM_LIMITTEXT, static_cast<WPARAM>(chars), 0);
}

NativeHandle EditControl::GetParentHandle() const {
  return handle_ ? GetParent(static_cast<HWND>(handle_)) : nullptr;
}

intptr_t EditControl::WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  if (msg == WM_CREATE) {
    intptr_t r = DefaultProc(msg, wParam, lParam);
    if (r == -1) return -1;
    return OnCreate();
  }
  if (msg == WM_GETDLGCODE) {
    // A host that runs the dialog manager (IsDialogMessage) would turn
    // Enter into the dialog's IDOK; the field asks for it, so Enter commits
    // the field in every host.
    intptr_t code = DefaultProc(msg, wParam, lParam);
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    if (m && ((m->message == WM_KEYDOWN && m->wParam == VK_RETURN) ||
              (m->message == WM_CHAR && m->wParam == '\r')))
      code |= DLGC_WANTALLKEYS;
    return code;
  }
  return DefaultProc(msg, wParam, lParam);
}

int EditControl::OnCreate() { return 0; }

}  // namespace platform
