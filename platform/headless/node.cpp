#include "platform/headless/node.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace platform::headless {

namespace {

// Every live node, and the top-level ones with their ownership. Windows may
// be looked up from any thread (a redesign on the host's thread repaints
// the plot), so the table is guarded.
struct NodeTable {
  std::mutex mutex;
  std::unordered_set<Node*> live;
  std::unordered_map<Node*, std::unique_ptr<Node>> topLevel;
};

NodeTable& Table() {
  static NodeTable table;
  return table;
}

thread_local Node* tFocus = nullptr;

void Forget(NodeTable& table, Node* node) {
  table.live.erase(node);
  for (auto& child : node->children) Forget(table, child.get());
  if (tFocus == node) tFocus = nullptr;
}

// MulDiv(v, num, den) with rounding half away from zero.
int MulDivRounded(int v, int num, int den) {
  long long p = static_cast<long long>(v) * num;
  long long half = den / 2;
  return static_cast<int>(p >= 0 ? (p + half) / den : -((-p + half) / den));
}

void EraseScreen(Node* node) {
  cairo_surface_t* s = Screen(node);
  cairo_t* cr = cairo_create(s);
  if (node->kind == NodeKind::Dialog) {
    cairo_set_source_rgb(cr, 240 / 255.0, 240 / 255.0, 240 / 255.0);
  } else {
    cairo_set_source_rgb(cr, 1, 1, 1);
  }
  cairo_paint(cr);
  cairo_destroy(cr);
}

// The others of an auto radio button's group: the run of radio buttons from
// the one that starts the group up to the next group start or non-radio.
void ClearRadioGroup(Node* button) {
  Node* parent = button->parent;
  if (!parent) return;
  auto& kids = parent->children;
  auto it = std::find_if(kids.begin(), kids.end(), [&](const auto& k) { return k.get() == button; });
  if (it == kids.end()) return;
  size_t self = static_cast<size_t>(it - kids.begin());
  auto isRadio = [](const Node* n) { return n->control == res::ControlKind::AutoRadioButton; };
  size_t first = self;
  while (first > 0 && !(kids[first]->style & res::kGroup) && isRadio(kids[first - 1].get())) --first;
  for (size_t i = first; i < kids.size() && isRadio(kids[i].get()); ++i) {
    if (i != first && (kids[i]->style & res::kGroup)) break;
    if (i != self) kids[i]->checked = false;
  }
}

}  // namespace

int DialogUnitsToPixelsX(int x) { return MulDivRounded(x, 6, 4); }
int DialogUnitsToPixelsY(int y) { return MulDivRounded(y, 13, 8); }

MessageQueue& ThisThreadQueue() {
  thread_local MessageQueue queue;
  return queue;
}

Node::~Node() {
  if (screen) cairo_surface_destroy(screen);
}

Rect Node::ClientRect() const {
  int w = std::max(0, rect.width() - insetLeft - insetRight);
  int h = std::max(0, rect.height() - insetTop - insetBottom);
  return Rect{0, 0, w, h};
}

Node* Node::Child(int childId) const {
  for (const auto& c : children) {
    if (c->id == childId) return c.get();
  }
  return nullptr;
}

Node* FromHandle(NativeHandle handle) {
  if (!handle) return nullptr;
  NodeTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  Node* node = static_cast<Node*>(handle);
  return table.live.count(node) ? node : nullptr;
}

Node* FromWindow(const Window& window) { return FromHandle(window.handle()); }

std::unique_ptr<Node> MakeNode(Node* parent) {
  auto node = std::make_unique<Node>();
  node->parent = parent;
  node->queue = parent ? parent->queue : &ThisThreadQueue();
  return node;
}

namespace {

void CollectTree(Node* node, std::vector<Node*>& out) {
  out.push_back(node);
  for (auto& child : node->children) CollectTree(child.get(), out);
}

}  // namespace

Node* Adopt(std::unique_ptr<Node> owned) {
  Node* node = owned.get();
  std::vector<Node*> tree;
  CollectTree(node, tree);  // may throw: nothing registered yet
  NodeTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  size_t registered = 0;
  try {
    for (Node* n : tree) {
      table.live.insert(n);
      ++registered;
    }
    if (node->parent) {
      node->parent->children.push_back(std::move(owned));
    } else {
      table.topLevel.emplace(node, std::move(owned));
    }
  } catch (...) {
    // Undo the registrations made; `owned` (if not moved) frees the tree.
    for (size_t i = 0; i < registered; ++i) table.live.erase(tree[i]);
    throw;
  }
  return node;
}

void DestroyNode(Node* node) {
  if (!node) return;
  std::unique_ptr<Node> doomed;
  {
    NodeTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (!table.live.count(node)) return;
    Forget(table, node);
    if (node->parent) {
      auto& kids = node->parent->children;
      auto it = std::find_if(kids.begin(), kids.end(), [&](const auto& k) { return k.get() == node; });
      if (it != kids.end()) {
        doomed = std::move(*it);
        kids.erase(it);
      }
    } else {
      auto it = table.topLevel.find(node);
      if (it != table.topLevel.end()) {
        doomed = std::move(it->second);
        table.topLevel.erase(it);
      }
    }
  }
  // Freed outside the lock; the nodes are no longer reachable.
}

intptr_t Dispatch(Node* node, unsigned msg, uintptr_t wParam, intptr_t lParam) {
  if (!node) return 0;
  try {
    if (node->object) return node->object->WindowProc(msg, wParam, lParam);
    return DefaultHandling(node, msg, wParam, lParam);
  } catch (...) {
    return 0;  // nothing leaves a message dispatch
  }
}

intptr_t DefaultHandling(Node* node, unsigned msg, uintptr_t wParam, intptr_t lParam) {
  (void)lParam;
  if (!node) return 0;
  switch (msg) {
    case WM_INITDIALOG:
      return 1;  // default focus
    case WM_CLOSE:
      // The dialog manager turns the close box into a cancel command.
      if (node->kind == NodeKind::Dialog) {
        return Dispatch(node, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
      }
      DestroyNode(node);
      return 0;
    case WM_ERASEBKGND:
      EraseScreen(node);
      return 1;
    case EM_LIMITTEXT:
      if (node->control == res::ControlKind::Edit) {
        int chars = static_cast<int>(wParam);
        node->textLimit = chars <= 0 ? 0x7FFFFFFE : chars;
      }
      return 0;
    case BM_SETCHECK:
      node->checked = (wParam == BST_CHECKED);
      return 0;
    case WM_CHAR:
      // A single-line edit takes printable characters and backspace; Enter
      // and other control characters only beep.
      if (node->control == res::ControlKind::Edit && node->kind == NodeKind::Control &&
          !(node->style & res::kReadOnly)) {
        if (wParam == 8) {
          if (!node->text.empty()) node->text.pop_back();
        } else if (wParam >= 32 && wParam < 256 &&
                   static_cast<int>(node->text.size()) < node->textLimit) {
          node->text.push_back(static_cast<char>(wParam));
        }
      }
      return 0;
    default:
      return 0;
  }
}

bool IsShown(const Node* node) {
  for (const Node* n = node; n; n = n->parent) {
    if (!n->visible) return false;
  }
  return node != nullptr;
}

cairo_surface_t* Screen(Node* node) {
  Rect c = node->ClientRect();
  if (node->screen && (cairo_image_surface_get_width(node->screen) != c.width() ||
                       cairo_image_surface_get_height(node->screen) != c.height())) {
    cairo_surface_destroy(node->screen);
    node->screen = nullptr;
  }
  if (!node->screen) node->screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.width(), c.height());
  return node->screen;
}

void Repaint(Node* node) {
  if (!IsShown(node)) return;
  Dispatch(node, WM_ERASEBKGND, 0, 0);
  if (FromHandle(node)) Dispatch(node, WM_PAINT, 0, 0);
}

Node* Focus() { return FromHandle(tFocus); }

void SetFocusTo(Node* node) {
  Node* old = Focus();
  if (old == node) return;
  tFocus = node;
  if (old) Dispatch(old, WM_KILLFOCUS, reinterpret_cast<uintptr_t>(node), 0);
  if (node && FromHandle(node)) Dispatch(node, WM_SETFOCUS, reinterpret_cast<uintptr_t>(old), 0);
}

// Used by the user API for auto radio buttons.
void ClearRadioGroupOf(Node* button) { ClearRadioGroup(button); }

}  // namespace platform::headless
