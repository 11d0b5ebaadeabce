// The module's dialog templates as portable data: the same controls, texts,
// positions (dialog units) and styles that res/quorel.rc gives Windows. The
// headless back end builds its dialogs from these tables, and a Windows
// test compares the real dialogs against them.
#pragma once

namespace res {

enum class ControlKind {
  Static,           // text label
  Edit,             // single-line edit, border, automatic horizontal scroll
  ComboBox,         // drop-down list
  PushButton,
  DefPushButton,    // the default push button
  AutoCheckBox,
  AutoRadioButton,
  GroupBox,
};

// Control style flags.
enum ControlStyle : unsigned {
  kVisible = 1u << 0,
  kDisabled = 1u << 1,
  kTabStop = 1u << 2,
  kGroup = 1u << 3,        // starts a group (radio buttons)
  kReadOnly = 1u << 4,     // edit
  kSorted = 1u << 5,       // combo box
  kVScroll = 1u << 6,      // combo box list
  kTextLeft = 1u << 7,     // check box: text left of the box
  kCentred = 1u << 8,      // static: centred text (otherwise left)
  kSunken = 1u << 9,       // static: sunken edge
  kTransparent = 1u << 10, // group box: transparent
};

// Dialog style flags.
enum DialogStyle : unsigned {
  kDlgPopup = 1u << 0,
  kDlgCaption = 1u << 1,
  kDlgSysMenu = 1u << 2,
  kDlgModalFrame = 1u << 3,
  kDlgClipChildren = 1u << 4,
  kDlgVisible = 1u << 5,
};

// Control id of controls that nobody addresses (labels, group boxes).
constexpr int kStaticId = -1;

struct ControlTemplate {
  int id;
  ControlKind kind;
  const char* text;
  int x, y, cx, cy;  // dialog units
  unsigned style;    // ControlStyle flags
};

struct DialogTemplate {
  int id;
  int cx, cy;  // dialog units
  const char* caption;
  const char* fontName;
  int fontPoints;
  unsigned style;  // DialogStyle flags
  const ControlTemplate* controls;
  int controlCount;
};

// Template 3000: the parameter dialog. Template 3017: the shape pictures.
extern const DialogTemplate kPropDialogTemplate;
extern const DialogTemplate kShapeDialogTemplate;

// The template with this id, or nullptr.
const DialogTemplate* FindDialogTemplate(int id);

}  // namespace res
