// The user's side of the headless windows: focus, keys, clicks, the wheel,
// list picks, the close box, and the pump of the posted messages.
#include "platform/headless/user.h"

#include "platform/headless/node.h"

namespace platform::headless {

namespace {

// Looks only among the dialog's direct children; a dialog no longer in the live table yields
// nullptr.
Node* ItemOf(Dialog& dialog, int id) {
  Node* node = FromWindow(dialog);
  return node ? node->Child(id) : nullptr;
}

// Only the item's own flags count, so the controls of a hidden dialog can still be operated.
bool Usable(const Node* item) { return item && item->enabled && item->visible; }

bool IsButton(const Node* item) {
  switch (item->control) {
    case res::ControlKind::PushButton:
    case res::ControlKind::DefPushButton:
    case res::ControlKind::AutoCheckBox:
    case res::ControlKind::AutoRadioButton:
      return true;
    default:
      return false;
  }
}

// The dialog is looked up again here, since a handler run earlier in the same action may have
// destroyed it. `from` travels as lParam and is null for commands that come from keys.
void Command(Dialog& dialog, int id, int notifyCode, Node* from) {
  if (Node* node = FromWindow(dialog)) {
    Dispatch(node, WM_COMMAND, MakeWParam(id, notifyCode), reinterpret_cast<intptr_t>(from));
  }
}

// Caps one pump so that a window that posts to itself on every message
// cannot hang the caller.
constexpr int kMaxPumpedMessages = 1000000;

}  // namespace

void TypeText(Dialog& dialog, int id, const std::string& text) {
  Node* item = ItemOf(dialog, id);
  if (!Usable(item)) return;
  SetFocusTo(item);
  // Focus handlers run inside SetFocusTo and may destroy the control, so its pointer is checked
  // against the live table before it is used.
  if (!FromHandle(item) || item->control != res::ControlKind::Edit || (item->style & res::kReadOnly)) return;
  // Replaces the whole text without sending a message: with a limit of 5, "1234567" leaves
  // "12345".
  item->text = text.substr(0, static_cast<size_t>(item->textLimit));
}

void PressKey(Dialog& dialog, int id, unsigned vk) {
  Node* target = id == 0 ? FromWindow(dialog) : ItemOf(dialog, id);
  if (!target || (id != 0 && !Usable(target))) return;
  SetFocusTo(target);
  // A target destroyed by the focus change counts as having consumed the key, so no command
  // follows.
  intptr_t consumed = FromHandle(target) ? Dispatch(target, WM_KEYDOWN, vk, 0) : 1;
  // Sent even when WM_KEYDOWN was consumed; the target is checked again because that handler may
  // have destroyed it.
  if (vk == VK_RETURN && FromHandle(target)) Dispatch(target, WM_CHAR, '\r', 0);
  if (consumed) return;
  if (vk == VK_RETURN) Command(dialog, IDOK, BN_CLICKED, nullptr);
  if (vk == VK_ESCAPE) Command(dialog, IDCANCEL, BN_CLICKED, nullptr);
}

void MoveFocus(Dialog& dialog, int toId) {
  Node* target = toId == 0 ? FromWindow(dialog) : ItemOf(dialog, toId);
  if (!target || (toId != 0 && !Usable(target))) return;
  SetFocusTo(target);
}

void Wheel(Dialog& dialog, int id, int delta) {
  Node* item = ItemOf(dialog, id);
  if (!Usable(item)) return;
  // The focus stays where it is, unlike with keys and clicks.
  Dispatch(item, WM_MOUSEWHEEL, MakeWParam(0, delta), 0);
}

void Click(Dialog& dialog, int id) {
  Node* item = ItemOf(dialog, id);
  if (!Usable(item) || !IsButton(item)) return;
  SetFocusTo(item);
  if (!FromHandle(item)) return;
  // The check state changes before the command goes out, so the dialog's handler reads the new
  // one.
  if (item->control == res::ControlKind::AutoCheckBox) item->checked = !item->checked;
  if (item->control == res::ControlKind::AutoRadioButton) {
    item->checked = true;
    ClearRadioGroupOf(item);
  }
  Command(dialog, id, BN_CLICKED, item);
}

void SelectListItem(Dialog& dialog, int id, int index) {
  Node* item = ItemOf(dialog, id);
  if (!Usable(item) || item->control != res::ControlKind::ComboBox) return;
  // An index outside the list is ignored and leaves focus and selection alone; picking the current
  // item again still notifies.
  if (index < 0 || index >= static_cast<int>(item->items.size())) return;
  SetFocusTo(item);
  if (!FromHandle(item)) return;
  item->curSel = index;
  Command(dialog, id, CBN_SELCHANGE, item);
}

void CloseWindow(Dialog& dialog) {
  if (Node* node = FromWindow(dialog)) Dispatch(node, WM_CLOSE, 0, 0);
}

int PumpMessages() {
  MessageQueue& queue = ThisThreadQueue();
  int delivered = 0;
  while (delivered < kMaxPumpedMessages) {
    Posted m;
    {
      // The lock covers only the removal. Holding it during Dispatch would deadlock a handler that
      // calls PendingMessages, as the mutex is not recursive.
      std::lock_guard<std::mutex> lock(queue.mutex);
      if (queue.messages.empty()) break;
      m = queue.messages.front();
      queue.messages.pop_front();
    }
    // Messages to windows destroyed meanwhile are dropped and not counted: three queued, one of
    // them for a dead window, return 2.
    if (Node* node = FromHandle(m.target)) {
      Dispatch(node, m.msg, m.wParam, m.lParam);
      ++delivered;
    }
  }
  return delivered;
}

int PendingMessages() {
  MessageQueue& queue = ThisThreadQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  return static_cast<int>(queue.messages.size());
}

void DiscardMessages() {
  MessageQueue& queue = ThisThreadQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  queue.messages.clear();
}

int FocusedControlId() {
  Node* node = Focus();
  // Focus on the dialog itself also gives 0.
  return node && node->kind == NodeKind::Control ? node->id : 0;
}

std::vector<PaintCopy> PaintLog(const Window& window) {
  Node* node = FromWindow(window);
  return node ? node->paints : std::vector<PaintCopy>();
}

void ClearPaintLog(const Window& window) {
  if (Node* node = FromWindow(window)) node->paints.clear();
}

Rgb ScreenPixel(const Window& window, int x, int y) {
  Node* node = FromWindow(window);
  if (!node || !node->screen) return Rgb{0, 0, 0};
  cairo_surface_t* s = node->screen;
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s)) {
    return Rgb{0, 0, 0};
  }
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  // Rows are found by stride, which may exceed the width in bytes. An RGB24 pixel is a native
  // 32-bit word with red in bits 16-23, so 0x00F08010 reads as 240, 128, 16.
  uint32_t v = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(s))[x];
  return Rgb{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

}  // namespace platform::headless
