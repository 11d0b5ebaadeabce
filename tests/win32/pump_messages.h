// Delivering this thread's posted messages, as a host's message loop does
// between the user's actions.
#pragma once

#include <windows.h>

namespace win32test {

// Delivers every posted message of this thread, also those posted meanwhile;
// returns how many. With `dialogManager` the messages first go through
// IsDialogMessage for `dialog`, as a host that runs the dialog manager does.
inline int PumpMessages(HWND dialog = nullptr, bool dialogManager = false) {
  int count = 0;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ++count;
    if (dialogManager && dialog && IsDialogMessageW(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return count;
}

}  // namespace win32test
