// Acting as a user on headless windows, for tests and tools, plus a look at
// what the windows painted. Messages reach the windows as on Windows: focus
// changes send WM_KILLFOCUS/WM_SETFOCUS, keys go to the focused control,
// clicks end in WM_COMMAND to the dialog, posted messages wait in the
// thread's queue until PumpMessages.
#pragma once

#include <string>
#include <vector>

#include "platform/headless/bitmap_provider.h"
#include "platform/window.h"

namespace platform::headless {

// Gives control `id` the focus, then replaces its text (cut to the
// control's text limit).
void TypeText(Dialog& dialog, int id, const std::string& text);

// Gives control `id` the focus (0: the dialog itself) and sends WM_KEYDOWN
// with vk, for VK_RETURN followed by WM_CHAR '\r'. A control consumes the
// key by returning non-zero from WM_KEYDOWN; otherwise Enter reaches the
// dialog as WM_COMMAND IDOK and Escape as WM_COMMAND IDCANCEL.
void PressKey(Dialog& dialog, int id, unsigned vk);

// Moves the focus to control `toId` (0: the dialog itself); the control
// that had it receives WM_KILLFOCUS.
void MoveFocus(Dialog& dialog, int toId);

// WM_MOUSEWHEEL to control `id`, delta in the signed high word (120 a notch).
void Wheel(Dialog& dialog, int id, int delta);

// A mouse click on an enabled, visible button: it takes the focus, an auto
// check box toggles, an auto radio button is checked and the others of its
// group cleared; then WM_COMMAND (id, BN_CLICKED) goes to the dialog.
void Click(Dialog& dialog, int id);

// Picks list item `index` of combo box `id` and sends CBN_SELCHANGE.
void SelectListItem(Dialog& dialog, int id, int index);

// The close box: WM_CLOSE to the dialog.
void CloseWindow(Dialog& dialog);

// Delivers this thread's posted messages until the queue is empty
// (including messages posted meanwhile); returns how many were delivered.
int PumpMessages();
// Messages waiting in this thread's queue.
int PendingMessages();
// Drops this thread's posted messages without delivering them.
void DiscardMessages();

// Control id of the focused control of this thread, 0 when none.
int FocusedControlId();

// One bit-block copy onto a window, as its paint handler made it.
struct PaintCopy {
  int x = 0, y = 0, width = 0, height = 0;
  int bitmapId = 0;  // selectedBitmapId() of the source canvas
};
// The copies onto `window` since it was created or the log was cleared.
std::vector<PaintCopy> PaintLog(const Window& window);
void ClearPaintLog(const Window& window);
// A pixel of the window's client area as painted (black where never painted).
Rgb ScreenPixel(const Window& window, int x, int y);

// Bitmaps alive in the process (including the canvases' own).
int LiveBitmapCount();

}  // namespace platform::headless
