// Modeless dialogs from the module's templates, and their controls by id.
#include <windows.h>

#include <vector>

#include "platform/win32/module_instance.h"
#include "platform/win32/paint_message.h"
#include "platform/win32/window_registry.h"
#include "platform/window.h"

namespace platform {
namespace {

// The dialog procedure that the dialog manager calls. At WM_INITDIALOG the
// object (the creation parameter) is kept on the window and the window is
// subclassed, so from then on every message reaches Dialog::WindowProc
// first; afterwards this procedure leaves everything to the dialog manager.
INT_PTR CALLBACK StartDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Some messages, WM_SETFONT among them, arrive before WM_INITDIALOG, when no object is bound
  // yet; FALSE gives them the dialog manager's default handling.
  if (msg != WM_INITDIALOG) return FALSE;
  auto* dialog = reinterpret_cast<Dialog*>(lParam);
  if (!dialog) return FALSE;
  if (!win32::Bind(*dialog, hwnd, nullptr, true)) {
    // Unbound, the dialog would answer nobody: no window is left behind.
    ::DestroyWindow(hwnd);
    return FALSE;
  }
  SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
  try {
    // The subclass is installed while WM_INITDIALOG is already being delivered here, so this one
    // message is passed on by hand; without it OnInitDialog would not run.
    return dialog->WindowProc(WM_INITDIALOG, wParam, lParam) ? TRUE : FALSE;
  } catch (...) {
    // An exception must not unwind through the system's dispatch code. TRUE still lets the dialog
    // manager set the initial focus.
    return TRUE;
  }
}

// The item methods below look their control up here, so before Create, or with an id the template
// lacks, they get null and do nothing or return a fallback.
HWND Item(NativeHandle dialog, int id) {
  return dialog ? GetDlgItem(static_cast<HWND>(dialog), id) : nullptr;
}

// maxChars leaves out the terminator: with 5, the buffer holds 6 bytes and "abcdefg" comes back as
// "abcde".
std::string TextOf(HWND hwnd, int maxChars) {
  if (!hwnd || maxChars <= 0) return {};
  std::vector<char> buffer(static_cast<size_t>(maxChars) + 1, '\0');
  int n = GetWindowTextA(hwnd, buffer.data(), maxChars + 1);
  return std::string(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace

Dialog::Dialog() = default;

// Any derived part is already gone here, so messages that the destruction still routes to this
// object meet Dialog's own handlers, not overrides.
Dialog::~Dialog() { DestroyWindow(); }

bool Dialog::Create(int templateId, Window* parent) {
  if (handle_) return false;
  // Set before the creation call because OnInitDialog runs inside it, before Create returns.
  templateId_ = templateId;
  HWND owner = parent ? static_cast<HWND>(parent->handle()) : nullptr;
  HWND hwnd = CreateDialogParamW(win32::ModuleInstance(), MAKEINTRESOURCEW(templateId), owner,
                                 &StartDialogProc, reinterpret_cast<LPARAM>(this));
  if (hwnd != nullptr && handle_ != hwnd) {
    ::DestroyWindow(hwnd);  // a window not bound to this object is not kept
    return false;
  }
  return hwnd != nullptr;
}

// Windows lets only the thread that created a window destroy it, so this and the destructor belong
// on that thread.
void Dialog::DestroyWindow() {
  if (handle_) ::DestroyWindow(static_cast<HWND>(handle_));
}

intptr_t Dialog::WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return OnInitDialog() ? TRUE : FALSE;
    case WM_COMMAND:
      // The low word is the control id and the high word the notification: wParam 0x03000065 gives
      // id 101 and code 0x300.
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_PAINT:
      win32::PaintWindow(handle_, [this](PaintTarget& target) { OnPaint(target); });
      return 0;
    case WM_PRINTCLIENT: {
      // Painting into a given context (PrintWindow, screenshots).
      intptr_t r = DefaultProc(msg, wParam, lParam);
      PaintTarget target{handle_, reinterpret_cast<HDC>(wParam)};
      OnPaint(target);
      return r;
    }
    default:
      return DefaultProc(msg, wParam, lParam);
  }
}

// True lets the dialog manager focus the first control; an override that sets the focus itself
// returns false.
bool Dialog::OnInitDialog() { return true; }

// The notification code is ignored, so a button press and the dialog manager's Enter or Escape end
// up in the same place. An override has to pass IDOK and IDCANCEL on here to keep OnOK and
// OnCancel working.
void Dialog::OnCommand(int id, int /*notifyCode*/) {
  if (id == IDOK) OnOK();
  else if (id == IDCANCEL) OnCancel();
}

void Dialog::OnOK() { Show(false); }
void Dialog::OnCancel() { Show(false); }

// Closing goes through WM_COMMAND, so an OnCommand override sees it just like a press of Cancel.
// The lParam is null when the template has no such button, and the command is still sent.
void Dialog::OnClose() {
  SendMessageW(static_cast<HWND>(handle_), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(static_cast<HWND>(handle_), IDCANCEL)));
}

void Dialog::OnPaint(PaintTarget&) {}

std::string Dialog::GetItemText(int id, int maxChars) const {
  return TextOf(Item(handle_, id), maxChars);
}

void Dialog::SetItemText(int id, const char* text) {
  if (HWND h = Item(handle_, id)) SetWindowTextA(h, text ? text : "");
}

void Dialog::EnableItem(int id, bool enable) {
  if (HWND h = Item(handle_, id)) EnableWindow(h, enable ? TRUE : FALSE);
}

bool Dialog::IsItemEnabled(int id) const {
  HWND h = Item(handle_, id);
  return h && IsWindowEnabled(h);
}

void Dialog::ShowItem(int id, bool show) {
  if (HWND h = Item(handle_, id)) ShowWindow(h, show ? SW_SHOW : SW_HIDE);
}

// Reads the control's own style bit. IsWindowVisible also asks about the parents and would report
// false for every control while the dialog is hidden.
bool Dialog::IsItemVisible(int id) const {
  HWND h = Item(handle_, id);
  return h && (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The third state of a three-state box, BST_INDETERMINATE, counts as not checked.
bool Dialog::IsChecked(int id) const {
  HWND h = Item(handle_, id);
  return h && SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Dialog::SetChecked(int id, bool checked) {
  if (HWND h = Item(handle_, id))
    SendMessageW(h, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The limit applies to what the user types; SetItemText can still put in a longer text.
void Dialog::LimitItemText(int id, int chars) {
  if (HWND h = Item(handle_, id)) SendMessageW(h, EM_LIMITTEXT, static_cast<WPARAM>(chars), 0);
}

int Dialog::ComboAddString(int id, const char* text) {
  HWND h = Item(handle_, id);
  if (!h) return -1;
  LRESULT r = SendMessageA(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
  // Both CB_ERR (-1) and CB_ERRSPACE (-2) become -1. In a sorted combo the index is the sorted
  // place, so later additions can shift it.
  return r < 0 ? -1 : static_cast<int>(r);
}

int Dialog::ComboGetCount(int id) const {
  HWND h = Item(handle_, id);
  if (!h) return 0;
  LRESULT r = SendMessageW(h, CB_GETCOUNT, 0, 0);
  return r < 0 ? 0 : static_cast<int>(r);
}

std::string Dialog::ComboGetString(int id, int index) const {
  HWND h = Item(handle_, id);
  if (!h) return {};
  LRESULT n = SendMessageA(h, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n < 0) return {};
  std::vector<char> buffer(static_cast<size_t>(n) + 1, '\0');
  LRESULT got = SendMessageA(h, CB_GETLBTEXT, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(buffer.data()));
  if (got < 0) return {};
  return std::string(buffer.data(), static_cast<size_t>(got));
}

void Dialog::ComboSetItemData(int id, int index, intptr_t data) {
  if (HWND h = Item(handle_, id))
    SendMessageW(h, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
}

// CB_ERR is -1, so an item whose stored data is -1 looks the same as a missing control or a bad
// index.
intptr_t Dialog::ComboGetItemData(int id, int index) const {
  HWND h = Item(handle_, id);
  return h ? SendMessageW(h, CB_GETITEMDATA, static_cast<WPARAM>(index), 0) : CB_ERR;
}

int Dialog::ComboGetCurSel(int id) const {
  HWND h = Item(handle_, id);
  if (!h) return -1;
  LRESULT r = SendMessageW(h, CB_GETCURSEL, 0, 0);
  return r < 0 ? -1 : static_cast<int>(r);
}

// Index -1 clears the selection. The message raises no CBN_SELCHANGE, so OnCommand does not hear
// of the change.
void Dialog::ComboSetCurSel(int id, int index) {
  if (HWND h = Item(handle_, id)) SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

NativeHandle Dialog::GetItemHandle(int id) const { return Item(handle_, id); }

Rect Dialog::GetItemRect(int id) const {
  HWND h = Item(handle_, id);
  RECT r{};
  if (!h || !::GetWindowRect(h, &r)) return {};
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  // From screen to the dialog's client coordinates: with the client origin at (100, 200), a
  // control at (110, 230)-(160, 250) becomes (10, 30)-(60, 50).
  MapWindowPoints(HWND_DESKTOP, static_cast<HWND>(handle_), corners, 2);
  return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace platform
