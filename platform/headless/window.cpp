// Window, Dialog, EditControl and ChildWindow over in-memory windows.
#include <algorithm>
#include <cctype>
#include <strings.h>

#include "platform/headless/node.h"
#include "platform/window.h"

namespace platform {

using headless::Dispatch;
using headless::FromHandle;
using headless::Node;
using headless::NodeKind;

namespace {

// Keeps windows as in-memory nodes that the window objects reach through handles. Each operation
// looks its handle up again with FromHandle, so a call on a window that is gone does nothing or
// returns a default. Sent messages go through Dispatch and give their result to the caller, while
// posted ones wait in the node's queue. Create builds a node whole, registers it, stores the
// handle and only then sends the first message, whose handler may already use the window or
// destroy it. Destructors unbind the object before its node is destroyed.
Node* Item(NativeHandle dialog, int id) {
  Node* node = FromHandle(dialog);
  return node ? node->Child(id) : nullptr;
}

// The guard matters for negative limits: cast to size_t they would become huge and return the
// whole text. A limit above the length returns all of it; Cut("hello", 3) gives "hel". The count
// is in bytes.
std::string Cut(const std::string& text, int maxChars) {
  if (maxChars <= 0) return std::string();
  return text.substr(0, static_cast<size_t>(maxChars));
}

// With three items, 0 to 2 pass and -1 or 3 fail. The caller must have checked combo for null.
bool ValidIndex(const Node* combo, int index) {
  return index >= 0 && index < static_cast<int>(combo->items.size());
}

// Unbinds a window object from its node; the node stays.
void Unbind(Window* object, NativeHandle handle) {
  // Only the object that is bound may clear the link, so a stale handle cannot cut off another
  // object.
  if (Node* node = FromHandle(handle); node && node->object == object) node->object = nullptr;
}

// WM_PAINT for a window object: its node is the paint target; nothing when
// the node is gone.
template <typename PaintFn>
void PaintNode(NativeHandle handle, PaintFn&& paint) {
  Node* node = FromHandle(handle);
  if (!node) return;
  PaintTarget target{handle, node};
  paint(target);
}

}  // namespace

// True means queued, not handled. A missing window, or one without a queue, gives false.
bool PostMessageTo(NativeHandle target, unsigned msg, uintptr_t wParam, intptr_t lParam) {
  Node* node = FromHandle(target);
  if (!node || !node->queue) return false;
  // Held until return, so the append cannot interleave with other code that takes this mutex.
  std::lock_guard<std::mutex> lock(node->queue->mutex);
  node->queue->messages.push_back(headless::Posted{target, msg, wParam, lParam});
  return true;
}

// --- Window ---

Window::Window() = default;

// EditControl relies on this to leave its node without a dangling object pointer. Dialog and
// ChildWindow have already cleared handle_ by now.
Window::~Window() { Unbind(this, handle_); }

Rect Window::GetWindowRect() const {
  Node* node = FromHandle(handle_);
  return node ? node->rect : Rect{};
}

Rect Window::GetClientRect() const {
  Node* node = FromHandle(handle_);
  return node ? node->ClientRect() : Rect{};
}

// Keeps the top left corner and moves the other two edges. With left at 10, a width of 200 puts
// right at 210, and a width of -5 counts as 0 and puts it at 10.
void Window::SetWindowSize(int width, int height) {
  Node* node = FromHandle(handle_);
  if (!node) return;
  node->rect.right = node->rect.left + std::max(0, width);
  node->rect.bottom = node->rect.top + std::max(0, height);
  headless::Repaint(node);
}

void Window::Show(bool show) {
  Node* node = FromHandle(handle_);
  // Setting the state it already has causes no repaint, and neither does hiding.
  if (!node || node->visible == show) return;
  node->visible = show;
  if (show) headless::Repaint(node);
}

bool Window::IsVisible() const { return headless::IsShown(FromHandle(handle_)); }

void Window::RepaintNow() { headless::Repaint(FromHandle(handle_)); }

bool Window::PostMessage(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  return PostMessageTo(handle_, msg, wParam, lParam);
}

// Returns the handler's result, which ChildWindow::Create needs to learn of a refusal. The handler
// may destroy the window, so look the handle up again afterwards.
intptr_t Window::SendMessage(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  return Dispatch(FromHandle(handle_), msg, wParam, lParam);
}

intptr_t Window::WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  return DefaultProc(msg, wParam, lParam);
}

// Goes to DefaultHandling directly. Sending the message again from here would bring it back to
// WindowProc without end.
intptr_t Window::DefaultProc(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  return headless::DefaultHandling(FromHandle(handle_), msg, wParam, lParam);
}

// --- Dialog ---

Dialog::Dialog() = default;

Dialog::~Dialog() {
  // The derived parts are gone: no more messages to this object.
  Unbind(this, handle_);
  headless::DestroyNode(FromHandle(handle_));
  // ~Window runs next and looks the handle up once more; null leaves it nothing to unbind.
  handle_ = nullptr;
}

bool Dialog::Create(int templateId, Window* parent) {
  // Tests the node, not just the handle, so a dialog whose node is gone can be created again.
  if (FromHandle(handle_)) return false;
  const res::DialogTemplate* t = res::FindDialogTemplate(templateId);
  if (!t) return false;
  (void)parent;  // an owner changes nothing in memory

  // The dialog and its controls are built first and registered together,
  // so a failure part way leaves no window behind.
  std::unique_ptr<Node> built = headless::MakeNode(nullptr);
  Node* node = built.get();
  node->kind = NodeKind::Dialog;
  node->id = templateId;
  node->text = t->caption;
  // The insets add up to exactly what the rect below adds to the template size, so the client area
  // keeps the size the template asks for.
  node->insetLeft = node->insetRight = node->insetBottom = headless::kFrameBorder;
  node->insetTop = headless::kFrameBorder + headless::kCaptionHeight;
  node->rect = Rect{0, 0, headless::DialogUnitsToPixelsX(t->cx) + 2 * headless::kFrameBorder,
                    headless::DialogUnitsToPixelsY(t->cy) + 2 * headless::kFrameBorder +
                        headless::kCaptionHeight};
  // A negative count cast to size_t would ask for an enormous reservation. The loop below simply
  // does not run for one.
  node->children.reserve(static_cast<size_t>(std::max(0, t->controlCount)));
  for (int i = 0; i < t->controlCount; ++i) {
    const res::ControlTemplate& c = t->controls[i];
    std::unique_ptr<Node> item = headless::MakeNode(node);
    item->kind = NodeKind::Control;
    item->control = c.kind;
    item->style = c.style;
    item->id = c.id;
    item->text = c.text;
    item->visible = (c.style & res::kVisible) != 0;
    item->enabled = (c.style & res::kDisabled) == 0;
    int left = headless::DialogUnitsToPixelsX(c.x);
    int top = headless::DialogUnitsToPixelsY(c.y);
    // Width and height are converted on their own and then added, so equal controls get equal
    // pixel sizes wherever they stand. No frame inset is included in the position.
    item->rect = Rect{left, top, left + headless::DialogUnitsToPixelsX(c.cx),
                      top + headless::DialogUnitsToPixelsY(c.cy)};
    node->children.push_back(std::move(item));
  }
  // Binding and handle_ must both be in place before WM_INITDIALOG, because OnInitDialog reaches
  // the controls through them. The raw pointer stays good after the move, which passes on
  // ownership of the same node.
  node->object = this;
  headless::Adopt(std::move(built));
  handle_ = node;
  templateId_ = templateId;
  SendMessage(WM_INITDIALOG, 0, 0);
  // OnInitDialog may have destroyed the dialog, so node is looked up before use, and once more for
  // the result since showing it repaints. The handler's own return value does not affect the
  // result.
  if (FromHandle(node) && (t->style & res::kDlgVisible)) Show(true);
  return FromHandle(node) != nullptr;
}

void Dialog::DestroyWindow() {
  Node* node = FromHandle(handle_);
  if (!node) return;
  // Sent while object and controls are still bound, so a handler can read the controls one last
  // time. The destructor, in contrast, unbinds first.
  SendMessage(WM_DESTROY, 0, 0);
  headless::DestroyNode(node);
  handle_ = nullptr;
}

intptr_t Dialog::WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return OnInitDialog() ? 1 : 0;
    case WM_COMMAND:
      // A wParam of 0x00010005 gives control id 5 and notification code 1.
      OnCommand(LowWord(wParam), HighWord(wParam));
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_PAINT:
      PaintNode(handle_, [this](PaintTarget& target) { OnPaint(target); });
      return 0;
    default:
      return DefaultProc(msg, wParam, lParam);
  }
}

bool Dialog::OnInitDialog() { return true; }

// The code is ignored, so whatever notification comes from a control with id IDOK or IDCANCEL
// counts as that button.
void Dialog::OnCommand(int id, int notifyCode) {
  (void)notifyCode;
  if (id == IDOK) OnOK();
  if (id == IDCANCEL) OnCancel();
}

// Hiding keeps the node, so the control values can still be read after OK or Cancel.
void Dialog::OnOK() { Show(false); }
void Dialog::OnCancel() { Show(false); }
// Uses DefaultProc because sending WM_CLOSE would call OnClose again.
void Dialog::OnClose() { DefaultProc(WM_CLOSE, 0, 0); }
void Dialog::OnPaint(PaintTarget& target) { (void)target; }

std::string Dialog::GetItemText(int id, int maxChars) const {
  Node* item = Item(handle_, id);
  return item ? Cut(item->text, maxChars) : std::string();
}

// Writes straight to the node: no message is sent and no length limit is applied here. Null
// becomes an empty text, as std::string must not be assigned a null pointer.
void Dialog::SetItemText(int id, const char* text) {
  if (Node* item = Item(handle_, id)) item->text = text ? text : "";
}

void Dialog::EnableItem(int id, bool enable) {
  if (Node* item = Item(handle_, id)) item->enabled = enable;
}

bool Dialog::IsItemEnabled(int id) const {
  Node* item = Item(handle_, id);
  return item && item->enabled;
}

void Dialog::ShowItem(int id, bool show) {
  if (Node* item = Item(handle_, id)) item->visible = show;
}

// Reads the control's own flag, so a control of a hidden dialog can still report true.
bool Dialog::IsItemVisible(int id) const {
  Node* item = Item(handle_, id);
  return item && item->visible;
}

bool Dialog::IsChecked(int id) const {
  Node* item = Item(handle_, id);
  return item && item->checked;
}

// Goes through the control's message handling instead of setting the flag that IsChecked reads.
void Dialog::SetChecked(int id, bool checked) {
  if (Node* item = Item(handle_, id)) Dispatch(item, BM_SETCHECK, checked ? BST_CHECKED : 0, 0);
}

// Negative limits become 0, since the unsigned cast would turn them into huge ones.
void Dialog::LimitItemText(int id, int chars) {
  if (Node* item = Item(handle_, id)) Dispatch(item, EM_LIMITTEXT, static_cast<uintptr_t>(std::max(0, chars)), 0);
}

// Returns the index of the new item, or -1 if the control is missing or no combo box. A later
// sorted insertion may shift that index, but item data moves along with its item.
int Dialog::ComboAddString(int id, const char* text) {
  Node* item = Item(handle_, id);
  if (!item || item->control != res::ControlKind::ComboBox) return -1;
  std::string s = text ? text : "";
  size_t at = item->items.size();
  // The scan needs the items to be in order already. Adding "beta" to "alpha", "Delta" stops at
  // index 1; an equal text goes after those present.
  if (item->style & res::kSorted) {
    // Case-blind order, as a sorted list box keeps it.
    at = 0;
    while (at < item->items.size() && strcasecmp(item->items[at].text.c_str(), s.c_str()) <= 0) ++at;
  }
  item->items.insert(item->items.begin() + static_cast<long>(at), headless::ComboItem{s, 0});
  // Keeps the same item selected: if "Delta" at 1 was selected, "beta" pushes it to 2 and curSel
  // follows. With no selection, -1 is below every position and stays.
  if (item->curSel >= static_cast<int>(at)) ++item->curSel;
  return static_cast<int>(at);
}

int Dialog::ComboGetCount(int id) const {
  Node* item = Item(handle_, id);
  return item ? static_cast<int>(item->items.size()) : 0;
}

std::string Dialog::ComboGetString(int id, int index) const {
  Node* item = Item(handle_, id);
  return item && ValidIndex(item, index) ? item->items[static_cast<size_t>(index)].text : std::string();
}

void Dialog::ComboSetItemData(int id, int index, intptr_t data) {
  Node* item = Item(handle_, id);
  if (item && ValidIndex(item, index)) item->items[static_cast<size_t>(index)].data = data;
}

// New items hold 0. A result of -1 means no such item, or an item in which -1 was stored.
intptr_t Dialog::ComboGetItemData(int id, int index) const {
  Node* item = Item(handle_, id);
  return item && ValidIndex(item, index) ? item->items[static_cast<size_t>(index)].data : -1;
}

int Dialog::ComboGetCurSel(int id) const {
  Node* item = Item(handle_, id);
  return item ? item->curSel : -1;
}

// An index out of range clears the selection. No CBN_SELCHANGE is sent from here.
void Dialog::ComboSetCurSel(int id, int index) {
  Node* item = Item(handle_, id);
  if (item) item->curSel = ValidIndex(item, index) ? index : -1;
}

NativeHandle Dialog::GetItemHandle(int id) const { return Item(handle_, id); }

Rect Dialog::GetItemRect(int id) const {
  Node* item = Item(handle_, id);
  return item ? item->rect : Rect{};
}

// --- EditControl ---

EditControl::EditControl() = default;
EditControl::~EditControl() = default;

// Binds this object to an existing edit control, which the dialog keeps. It refuses a control
// bound to another object, and then leaves the current binding alone. No WM_CREATE is sent, so
// attaching does not run OnCreate.
bool EditControl::Attach(Dialog& parent, int id) {
  Node* item = Item(parent.handle(), id);
  if (!item || item->control != res::ControlKind::Edit || (item->object && item->object != this)) return false;
  // Releases the control attached before. For the same control this clears the link, and the next
  // line restores it.
  Unbind(this, handle_);
  item->object = this;
  handle_ = item;
  return true;
}

int EditControl::GetControlId() const {
  Node* node = FromHandle(handle_);
  return node ? node->id : 0;
}

std::string EditControl::GetText(int maxChars) const {
  Node* node = FromHandle(handle_);
  return node ? Cut(node->text, maxChars) : std::string();
}

void EditControl::SetWindowText(const char* text) {
  if (Node* node = FromHandle(handle_)) node->text = text ? text : "";
}

void EditControl::LimitText(int chars) { SendMessage(EM_LIMITTEXT, static_cast<uintptr_t>(std::max(0, chars)), 0); }

NativeHandle EditControl::GetParentHandle() const {
  Node* node = FromHandle(handle_);
  return node ? node->parent : nullptr;
}

intptr_t EditControl::WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  if (msg == WM_CREATE) return OnCreate();
  return DefaultProc(msg, wParam, lParam);
}

int EditControl::OnCreate() { return static_cast<int>(DefaultProc(WM_CREATE, 0, 0)); }

// --- ChildWindow ---

ChildWindow::ChildWindow() = default;

ChildWindow::~ChildWindow() {
  // Must come before DestroyNode: the derived part is gone, so messages must no longer reach this
  // object.
  Unbind(this, handle_);
  headless::DestroyNode(FromHandle(handle_));
  handle_ = nullptr;
}

bool ChildWindow::Create(Window& parent, Rect rect, const char* title, int id) {
  Node* owner = FromHandle(parent.handle());
  if (!owner || FromHandle(handle_)) return false;
  std::unique_ptr<Node> built = headless::MakeNode(owner);
  Node* node = built.get();
  node->kind = NodeKind::Child;
  node->id = id;
  node->text = title ? title : "";
  node->rect = rect;
  // A rect of 100 by 50 leaves 98 by 48 inside.
  node->insetLeft = node->insetTop = node->insetRight = node->insetBottom = 1;  // border
  node->object = this;
  headless::Adopt(std::move(built));  // registered whole or not at all
  handle_ = node;
  // A result of -1 from OnCreate refuses the window. The object is unbound first, so the
  // destruction sends it nothing.
  if (SendMessage(WM_CREATE, 0, 0) == -1) {
    node->object = nullptr;
    headless::DestroyNode(FromHandle(node));
    handle_ = nullptr;
    return false;
  }
  // A handler can accept and yet have destroyed the window. The visible flag and the first repaint
  // wait until both cases are ruled out.
  if (!FromHandle(node)) return false;
  node->visible = true;
  headless::Repaint(node);
  return true;
}

intptr_t ChildWindow::WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  switch (msg) {
    case WM_CREATE:
      return OnCreate();
    case WM_PAINT:
      PaintNode(handle_, [this](PaintTarget& target) { OnPaint(target); });
      return 0;
    default:
      return DefaultProc(msg, wParam, lParam);
  }
}

// An override that returns -1 makes Create fail.
int ChildWindow::OnCreate() { return static_cast<int>(DefaultProc(WM_CREATE, 0, 0)); }
void ChildWindow::OnPaint(PaintTarget& target) { (void)target; }

}  // namespace platform
