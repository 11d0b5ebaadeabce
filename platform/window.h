// The project's own thin window layer: window objects, modeless dialogs
// built from the module's templates, edit controls bound by control id,
// bordered child windows, memory canvases and bitmaps. One interface, two
// back ends chosen at build time: platform/win32 (real USER/GDI windows)
// and platform/headless (windows in memory, driven by platform/headless/user.h).
//
// Every message to a window object goes through its virtual WindowProc; the
// default routes to the virtual handlers and then to DefaultProc, the back
// end's own handling (for a bound control: the real control). No exception
// leaves a back end's message dispatch: it is caught and dropped there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/scene.h"

// <windows.h> maps these names to their ...A/...W variants with macros. The
// methods below keep the plain names in every translation unit, so the
// macros are removed here; Win32 code calls the A/W functions by name.
#ifdef PostMessage
#undef PostMessage
#endif
#ifdef SendMessage
#undef SendMessage
#endif
#ifdef SetWindowText
#undef SetWindowText
#endif

namespace platform {

// The HWND on Windows; the in-memory window object of the headless back end.
using NativeHandle = void*;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

// Where a paint handler draws: the window being painted and the back end's
// drawing context for it (the paint HDC on Windows; the window's screen
// record headless). Only MemoryCanvas::CopyTo draws into it.
struct PaintTarget {
  NativeHandle window = nullptr;
  void* context = nullptr;
};

// Posts a message to any window by handle; false when the handle is dead.
bool PostMessageTo(NativeHandle target, unsigned msg, uintptr_t wParam, intptr_t lParam);

class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  NativeHandle handle() const { return handle_; }
  // Outer rectangle in pixels (screen, or the parent's client area for a
  // child); client rectangle with origin (0, 0).
  Rect GetWindowRect() const;
  Rect GetClientRect() const;
  // New outer size; position and z-order stay.
  void SetWindowSize(int width, int height);
  void Show(bool show);
  bool IsVisible() const;
  // Invalidate the whole client area with erase and paint it now; nothing
  // while the window or a parent is hidden (it is painted when shown).
  void RepaintNow();

  bool PostMessage(unsigned msg, uintptr_t wParam, intptr_t lParam);
  intptr_t SendMessage(unsigned msg, uintptr_t wParam, intptr_t lParam);

  virtual intptr_t WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam);

 protected:
  // The platform's own handling of a message (the real control, the
  // dialog manager, the default window procedure).
  intptr_t DefaultProc(unsigned msg, uintptr_t wParam, intptr_t lParam);

  NativeHandle handle_ = nullptr;
  // Back-end bookkeeping for this object (e.g. a replaced window procedure).
  void* backend_ = nullptr;
};

// A modeless dialog made from one of the module's dialog templates.
class Dialog : public Window {
 public:
  Dialog();
  ~Dialog() override;

  // Creates the window and its controls; hidden unless the template says
  // visible. OnInitDialog runs during the call. False on failure.
  bool Create(int templateId, Window* parent);
  void DestroyWindow();

  // Routes WM_INITDIALOG, WM_COMMAND, WM_CLOSE and WM_PAINT to the handlers
  // below, everything else to DefaultProc.
  intptr_t WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) override;

  virtual bool OnInitDialog();
  // Default: IDOK -> OnOK(), IDCANCEL -> OnCancel().
  virtual void OnCommand(int id, int notifyCode);
  // Defaults hide the window: the end of a modeless dialog.
  virtual void OnOK();
  virtual void OnCancel();
  // Default: turns the close command into IDCANCEL, as the dialog manager does.
  virtual void OnClose();
  // Note: takes the paint target (like ChildWindow::OnPaint) so a dialog
  // can copy a canvas into its client area. Default draws nothing.
  virtual void OnPaint(PaintTarget& target);

  // Controls by id. Texts are read up to maxChars characters; the visible
  // state of an item is its own, whether or not the dialog is shown.
  std::string GetItemText(int id, int maxChars) const;
  void SetItemText(int id, const char* text);
  void EnableItem(int id, bool enable);
  bool IsItemEnabled(int id) const;
  void ShowItem(int id, bool show);
  bool IsItemVisible(int id) const;
  bool IsChecked(int id) const;
  void SetChecked(int id, bool checked);
  void LimitItemText(int id, int chars);
  // Combo box (list) items; indices from 0, -1 for "none".
  int ComboAddString(int id, const char* text);  // index of the new item
  int ComboGetCount(int id) const;
  std::string ComboGetString(int id, int index) const;
  void ComboSetItemData(int id, int index, intptr_t data);
  intptr_t ComboGetItemData(int id, int index) const;
  int ComboGetCurSel(int id) const;
  void ComboSetCurSel(int id, int index);
  NativeHandle GetItemHandle(int id) const;
  // Outer rectangle of a control in the dialog's client area, in pixels.
  Rect GetItemRect(int id) const;

  int templateId() const { return templateId_; }

 private:
  int templateId_ = 0;
};

// An edit control of a dialog, bound by id: its messages reach WindowProc
// first; DefaultProc runs the real edit control.
class EditControl : public Window {
 public:
  EditControl();
  ~EditControl() override;

  bool Attach(Dialog& parent, int id);
  int GetControlId() const;
  std::string GetText(int maxChars) const;  // up to maxChars characters
  void SetWindowText(const char* text);
  void LimitText(int chars);
  NativeHandle GetParentHandle() const;

  // Routes WM_CREATE to OnCreate, everything else to DefaultProc.
  intptr_t WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) override;
  // Only for a control that creates its own window; -1 fails the creation.
  virtual int OnCreate();
};

// A visible bordered child window (1-pixel border) with its own painting.
class ChildWindow : public Window {
 public:
  ChildWindow();
  ~ChildWindow() override;

  // rectInParentClient is the outer rectangle; OnCreate runs during the call.
  bool Create(Window& parent, Rect rectInParentClient, const char* title, int id);

  // Routes WM_CREATE to OnCreate and WM_PAINT to OnPaint.
  intptr_t WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) override;
  virtual int OnCreate();  // -1 fails the creation
  virtual void OnPaint(PaintTarget& target);
};

// A picture in memory. Move-only; released when replaced or destroyed.
class Bitmap {
 public:
  Bitmap();
  ~Bitmap();
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // From the module's own resources (never the host's); empty when missing.
  // Headless: served by the provider of platform/headless/bitmap_provider.h.
  static Bitmap LoadFromModule(int resourceId);
  // Rows from top to bottom, width*height entries; empty on a size mismatch.
  static Bitmap FromPixels(int width, int height, std::vector<Rgb> pixels);

  bool empty() const;
  int width() const;
  int height() const;
  // The resource id it was loaded under; 0 for other bitmaps.
  int resourceId() const;

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
};

// A memory drawing surface (memory device context with a compatible bitmap
// selected) of a given size, initially black.
class MemoryCanvas {
 public:
  MemoryCanvas(const Window* compatibleWith, int width, int height);
  ~MemoryCanvas();
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;

  // Size of the bitmap currently selected.
  int width() const;
  int height() const;

  void Fill(Rgb colour);
  // Paints the scene anti-aliased, every coordinate multiplied by scale.
  void Paint(const Scene& scene, double scale = 1.0);
  Rgb PixelAt(int x, int y) const;  // black outside the surface
  bool SaveImage(const std::string& path) const;  // PNG (BMP or PNG on Windows)
  // Bit-block copy of the top-left width x height pixels (whole canvas for
  // -1) to (x, y) of the target.
  void CopyTo(PaintTarget& target, int x, int y, int width = -1, int height = -1) const;
  // Shows a loaded picture: the canvas now draws on it and the bitmap it
  // replaces is released. An empty bitmap changes nothing.
  void SelectBitmap(Bitmap&& bitmap);
  // resourceId() of the selected bitmap; 0 for the canvas's own.
  int selectedBitmapId() const;

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
};

// Start-up and shut-down of the anti-aliased drawing library for its
// lifetime (GDI+ on Windows; nothing headless). Sessions may nest.
class GraphicsSession {
 public:
  GraphicsSession();
  ~GraphicsSession();
  GraphicsSession(const GraphicsSession&) = delete;
  GraphicsSession& operator=(const GraphicsSession&) = delete;
  bool ok() const;

 private:
  uintptr_t token_ = 0;
};

}  // namespace platform
