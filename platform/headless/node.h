// The in-memory window of the headless back end, and the machinery shared by
// its files: the table of live windows, message dispatch, the posted-message
// queues and the focus. Internal to platform/headless.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/headless/user.h"
#include "platform/window.h"
#include "res/dialog_templates.h"

namespace platform::headless {

// Dialog frame: a border on every side and a caption bar above the client.
constexpr int kFrameBorder = 3;
constexpr int kCaptionHeight = 19;
// Pixels of a dialog unit: the base unit of an 8-point dialog font (6 x 13
// pixels at 96 dpi); x * 6 / 4 and y * 13 / 8, rounded as MulDiv rounds.
int DialogUnitsToPixelsX(int x);
int DialogUnitsToPixelsY(int y);
// Default text limit of an edit control.
constexpr int kDefaultTextLimit = 30000;

struct Posted {
  NativeHandle target;
  unsigned msg;
  uintptr_t wParam;
  intptr_t lParam;
};

// Posted messages of one thread.
struct MessageQueue {
  std::mutex mutex;
  std::deque<Posted> messages;
};
MessageQueue& ThisThreadQueue();

enum class NodeKind { Dialog, Control, Child };

struct ComboItem {
  std::string text;
  intptr_t data = 0;
};

struct Node {
  NodeKind kind = NodeKind::Control;
  res::ControlKind control = res::ControlKind::Static;
  unsigned style = 0;  // res::ControlStyle of a control
  int id = 0;
  std::string text;
  bool visible = false;
  bool enabled = true;
  bool checked = false;
  int textLimit = kDefaultTextLimit;
  std::vector<ComboItem> items;
  int curSel = -1;
  Rect rect;  // outer rectangle: screen for a dialog, parent's client area otherwise
  int insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;  // frame or border
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;
  Window* object = nullptr;  // the window object that receives the messages
  MessageQueue* queue = nullptr;  // of the thread that created the window
  cairo_surface_t* screen = nullptr;  // the client area as painted
  std::vector<PaintCopy> paints;

  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node();

  Rect ClientRect() const;
  Node* Child(int id) const;  // first child with this id
};

// The live node behind a handle; nullptr for a dead or foreign handle.
Node* FromHandle(NativeHandle handle);
Node* FromWindow(const Window& window);
// A new node, not yet registered: owned by the caller until Adopt.
std::unique_ptr<Node> MakeNode(Node* parent);
// Registers a node built by MakeNode, with the children it holds, as a
// top-level window (owned by the table) or as the last child of the parent
// it was made for. Either everything is registered or, on failure (the
// exception is passed on), nothing is and the node is freed.
Node* Adopt(std::unique_ptr<Node> node);
// Destroys a node and its children; the focus leaves them.
void DestroyNode(Node* node);

// Delivers a message to the node's window object (its WindowProc) or, when
// none is bound, to the default handling. Exceptions are caught and dropped.
intptr_t Dispatch(Node* node, unsigned msg, uintptr_t wParam, intptr_t lParam);
// What the platform does with a message by itself: the real edit, button or
// combo control, the dialog manager, the default window procedure.
intptr_t DefaultHandling(Node* node, unsigned msg, uintptr_t wParam, intptr_t lParam);

// Sends WM_ERASEBKGND and WM_PAINT when the node is visible.
void Repaint(Node* node);
// Whether the node and all its parents are visible.
bool IsShown(const Node* node);
// The client-size screen surface of a node, (re)made as needed.
cairo_surface_t* Screen(Node* node);

// Clears the other auto radio buttons of the button's group.
void ClearRadioGroupOf(Node* button);

// Focus of this thread.
Node* Focus();
void SetFocusTo(Node* node);

}  // namespace platform::headless
