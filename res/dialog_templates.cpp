/*
 * Keeps two dialogs as constant data: a control array for each, and a record that points to it and
 * adds size, font, style and row count. The ids come from res/control_ids.h, while rows that need
 * no lookup share kStaticId, so an id search cannot tell them apart. FindDialogTemplate is the
 * lookup by number and hands out pointers to these static records, which callers must not free.
 */
#include "res/dialog_templates.h"

#include <iterator>

#include "res/control_ids.h"

namespace res {

namespace {

// No kTabStop, so the keyboard focus passes labels by. Hidden rows use none of these presets: they
// give 0 or flags without kVisible.
constexpr unsigned kLabel = kVisible;
// Rows add their own flags to the preset: the Filter list is 5 | 32 | 64 = 101, which is visible,
// tab stop, sorted and scrolling.
constexpr unsigned kField = kVisible | kTabStop;
constexpr unsigned kButton = kVisible | kTabStop;

// Template 3000, in template order.
const ControlTemplate kPropControls[] = {
    {kStaticId, ControlKind::Static, "Filter", 19, 17, 19, 10, kLabel},
    {propid::Filter, ControlKind::ComboBox, "", 47, 15, 89, 95, kField | kSorted | kVScroll},
    {propid::Gs, ControlKind::Edit, "", 14, 41, 28, 12, kField},
    {propid::GB, ControlKind::Edit, "", 64, 41, 27, 12, kField},
    {propid::G, ControlKind::Edit, "", 109, 41, 27, 12, kField},
    {propid::N, ControlKind::Edit, "", 20, 67, 14, 12, kField},
    {propid::F0, ControlKind::Edit, "", 64, 67, 27, 12, kField},
    {propid::Df, ControlKind::Edit, "", 109, 67, 27, 12, kField},
    {propid::Fs, ControlKind::Edit, "", 14, 94, 28, 12, kField},
    {propid::Fft, ControlKind::PushButton, "FFT", 7, 140, 32, 14, kButton},
    {propid::Bypass, ControlKind::AutoCheckBox, "bypass", 118, 144, 35, 9, kButton | kTextLeft},
    {propid::Range, ControlKind::Edit, "", 353, 141, 33, 15, kField},
    {propid::G0, ControlKind::Edit, "", 58, 149, 27, 12, 0},
    {kStaticId, ControlKind::Static, "G0", 66, 140, 12, 9, 0},
    {kStaticId, ControlKind::Static, "Gs", 23, 32, 9, 8, kLabel},
    {kStaticId, ControlKind::Static, "GB", 73, 32, 10, 8, kLabel},
    {kStaticId, ControlKind::Static, "G", 119, 32, 8, 8, kLabel},
    {propid::Tolerance, ControlKind::Edit, "", 99, 110, 47, 12, kVisible | kReadOnly},
    {kStaticId, ControlKind::Static, "f0 (kHz)", 65, 57, 25, 8, kLabel},
    {kStaticId, ControlKind::Static, "Df", 118, 57, 10, 8, kLabel},
    {kStaticId, ControlKind::Static, "N", 24, 57, 10, 8, kLabel},
    {kStaticId, ControlKind::Static, "tolerance", 107, 100, 31, 10, kLabel},
    {kStaticId, ControlKind::Static, "Fs (kHz)", 15, 84, 27, 8, kLabel},
    {kStaticId, ControlKind::GroupBox, "", 7, 6, 145, 133, kVisible | kTransparent},
    {propid::Status, ControlKind::Static, "OK!", 12, 125, 135, 10, kVisible | kCentred | kSunken},
    {propid::Hidden5, ControlKind::Static, "5", 70, 95, 17, 10, kCentred | kSunken},
    {kStaticId, ControlKind::Static, "Order", 68, 84, 18, 8, 0},
    {kStaticId, ControlKind::GroupBox, "", 172, 6, 215, 133, kVisible | kTransparent},
    {kStaticId, ControlKind::Static, "Range (+/- dB)", 302, 144, 48, 9, kLabel},
    {propid::Shapes, ControlKind::PushButton, "?", 138, 15, 11, 12, kButton},
};

// Template 3017, in template order.
const ControlTemplate kShapeControls[] = {
    {1, ControlKind::DefPushButton, "Close", 192, 95, 28, 16, kTabStop},
    {shapeid::Butterworth, ControlKind::AutoRadioButton, "Butterworth", 166, 7, 52, 11, kVisible | kGroup | kTabStop},
    {shapeid::Chebyshev1, ControlKind::AutoRadioButton, "Chebyshev I", 166, 18, 52, 11, kVisible},
    {shapeid::Chebyshev2, ControlKind::AutoRadioButton, "Chebyshev II", 166, 29, 54, 11, kVisible},
    {shapeid::Elliptic, ControlKind::AutoRadioButton, "Elliptic", 166, 40, 52, 11, kVisible},
    {kStaticId, ControlKind::GroupBox, "", 7, 3, 154, 108, kVisible},
};

}  // namespace

// A namespace-scope const is private to its source file by default; the extern declaration in the
// included header is what lets other files link to it. std::size takes the row count from the
// array, so a row added above is counted without a change here.
const DialogTemplate kPropDialogTemplate = {
    propid::Template, 395, 162, "", "MS Sans Serif", 8,
    kDlgPopup | kDlgCaption | kDlgSysMenu | kDlgModalFrame | kDlgClipChildren,
    kPropControls, static_cast<int>(std::size(kPropControls))};

// The same frame as the parameter dialog but without kDlgClipChildren.
const DialogTemplate kShapeDialogTemplate = {
    shapeid::Template, 227, 118, "Dialog", "MS Sans Serif", 8,
    kDlgPopup | kDlgCaption | kDlgSysMenu | kDlgModalFrame,
    kShapeControls, static_cast<int>(std::size(kShapeControls))};

// The number must be a template id. Control and bitmap ids overlap with these: 3000 is also
// propid::Filter and 3017 also shapebitmap::Butterworth, so passing one of those finds a dialog
// instead of failing.
const DialogTemplate* FindDialogTemplate(int id) {
  if (id == kPropDialogTemplate.id) return &kPropDialogTemplate;
  if (id == kShapeDialogTemplate.id) return &kShapeDialogTemplate;
  // Reached for 3001, for example, so callers have to test the result before using it.
  return nullptr;
}

}  // namespace res
