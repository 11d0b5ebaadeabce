// Window message numbers, key codes and command ids that portable code
// uses. The values are the Win32 ones, so one control class handles the
// messages of both back ends; when <windows.h> comes first its definitions
// win and these are skipped.
#pragma once

#include <cstdint>

#ifndef WM_CREATE
#define WM_CREATE 0x0001
#endif
#ifndef WM_DESTROY
#define WM_DESTROY 0x0002
#endif
#ifndef WM_SETFOCUS
#define WM_SETFOCUS 0x0007
#endif
#ifndef WM_KILLFOCUS
#define WM_KILLFOCUS 0x0008
#endif
#ifndef WM_PAINT
#define WM_PAINT 0x000F
#endif
#ifndef WM_CLOSE
#define WM_CLOSE 0x0010
#endif
#ifndef WM_ERASEBKGND
#define WM_ERASEBKGND 0x0014
#endif
#ifndef WM_KEYDOWN
#define WM_KEYDOWN 0x0100
#endif
#ifndef WM_CHAR
#define WM_CHAR 0x0102
#endif
#ifndef WM_INITDIALOG
#define WM_INITDIALOG 0x0110
#endif
#ifndef WM_COMMAND
#define WM_COMMAND 0x0111
#endif
#ifndef WM_MOUSEWHEEL
#define WM_MOUSEWHEEL 0x020A
#endif
#ifndef WM_APP
#define WM_APP 0x8000
#endif

#ifndef VK_RETURN
#define VK_RETURN 0x0D
#endif
#ifndef VK_ESCAPE
#define VK_ESCAPE 0x1B
#endif

#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif

#ifndef BN_CLICKED
#define BN_CLICKED 0
#endif
#ifndef CBN_SELCHANGE
#define CBN_SELCHANGE 1
#endif

#ifndef EM_LIMITTEXT
#define EM_LIMITTEXT 0x00C5
#endif
#ifndef BM_SETCHECK
#define BM_SETCHECK 0x00F1
#endif
#ifndef BST_CHECKED
#define BST_CHECKED 1
#endif

// Posted by a numeric field to its parent after a commit or a wheel step;
// wParam is the field's control id, lParam 0.
constexpr unsigned WM_FIELD_COMMITTED = WM_APP + 1;

namespace platform {

// The parts of a WM_COMMAND wParam / WM_MOUSEWHEEL wParam.
constexpr int LowWord(uintptr_t v) { return static_cast<int>(v & 0xFFFFu); }
constexpr int HighWord(uintptr_t v) { return static_cast<int>((v >> 16) & 0xFFFFu); }
constexpr int SignedHighWord(uintptr_t v) {
  return static_cast<int>(static_cast<short>(static_cast<unsigned short>((v >> 16) & 0xFFFFu)));
}
constexpr uintptr_t MakeWParam(int low, int high) {
  return (static_cast<uintptr_t>(static_cast<unsigned>(high) & 0xFFFFu) << 16) |
         (static_cast<uintptr_t>(static_cast<unsigned>(low) & 0xFFFFu));
}

}  // namespace platform
