// Bitmaps, memory canvases and the GDI+ session on Win32.
#include <windows.h>

#include "platform/paint_reuse.h"
#include "platform/win32/gdi_count.h"
#include "platform/win32/gdiplus_flat.h"
#include "platform/win32/gdiplus_use.h"
#include "platform/win32/image_file.h"
#include "platform/win32/module_instance.h"
#include "platform/win32/scene_painter.h"
#include "platform/window.h"

namespace platform {

// Keeps pictures in GDI bitmaps and draws scenes into a memory device context, from which they are
// copied to a window, read or saved. A Bitmap owns one picture and can be moved into a canvas,
// which then shows it in place of its own bitmap. Repeated paints restore a copy of the unchanged
// leading strokes, and PaintReuse decides how many of them still hold. GDI does not delete a
// bitmap that is selected into a context, so the code here deselects before it deletes.
struct Bitmap::Impl {
  HBITMAP bitmap = nullptr;
  int width = 0, height = 0;
  int resourceId = 0;
  ~Impl() {
    if (bitmap) win32::DeleteCountedObject(bitmap);
  }
};

// These are defaulted here because unique_ptr needs the complete Impl to destroy it. A moved-from
// Bitmap has no record and reports itself empty.
Bitmap::Bitmap() = default;
Bitmap::~Bitmap() = default;
Bitmap::Bitmap(Bitmap&& other) noexcept = default;
Bitmap& Bitmap::operator=(Bitmap&& other) noexcept = default;

// Returns an empty Bitmap when the resource cannot be loaded.
Bitmap Bitmap::LoadFromModule(int resourceId) {
  Bitmap result;
  // The record first, so a failed allocation cannot strand a loaded bitmap.
  auto impl = std::make_unique<Impl>();
  HANDLE h = win32::CountedBitmapFromResource(win32::ModuleInstance(), resourceId);
  if (!h) return result;
  BITMAP info{};
  GetObjectW(h, sizeof info, &info);
  result.impl_ = std::move(impl);
  result.impl_->bitmap = static_cast<HBITMAP>(h);
  result.impl_->width = info.bmWidth;
  // Stored without sign, so a reported -32 becomes 32.
  result.impl_->height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  result.impl_->resourceId = resourceId;
  return result;
}

// Expects exactly width times height pixels, row by row from the top; otherwise the result is
// empty. The product is taken in size_t so that large sizes do not overflow int.
Bitmap Bitmap::FromPixels(int width, int height, std::vector<Rgb> pixels) {
  Bitmap result;
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return result;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  // The record first, so a failed allocation cannot strand the section.
  auto impl = std::make_unique<Impl>();
  void* bits = nullptr;
  HBITMAP dib = win32::CountedDibSection(&bi, &bits);
  if (!dib) return result;
  // Rows of a 24-bit section are padded to a multiple of four bytes. A width of 5 needs 15 bytes
  // and takes 16; a width of 4 needs 12 and takes 12.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  auto* row = static_cast<uint8_t*>(bits);
  for (int y = 0; y < height; ++y, row += stride)
    for (int x = 0; x < width; ++x) {
      const Rgb& c = pixels[static_cast<size_t>(y) * width + x];
      // The section stores blue first, then green, then red.
      row[3 * x] = c.b;
      row[3 * x + 1] = c.g;
      row[3 * x + 2] = c.r;
    }
  result.impl_ = std::move(impl);
  result.impl_->bitmap = dib;
  result.impl_->width = width;
  result.impl_->height = height;
  return result;
}

bool Bitmap::empty() const { return !impl_ || !impl_->bitmap; }
int Bitmap::width() const { return impl_ ? impl_->width : 0; }
int Bitmap::height() const { return impl_ ? impl_->height : 0; }
int Bitmap::resourceId() const { return impl_ ? impl_->resourceId : 0; }

// The canvas: a memory device context with its own compatible bitmap
// selected, or a loaded picture selected in its place.
struct MemoryCanvas::Impl {
  // Null if the context could not be created; the drawing and reading methods then do nothing or
  // return a default.
  HDC dc = nullptr;
  HBITMAP own = nullptr;     // the canvas's own bitmap while selected
  HGDIOBJ original = nullptr;  // what the fresh context had selected
  Bitmap picture;            // a selected picture, if any
  // Size of the bitmap now shown. It stays 0 by 0 if the canvas got no bitmap, and follows a
  // selected picture.
  int width = 0, height = 0;
  // The pixels after the strokes that reuse says are kept: a bitmap of the
  // canvas's size selected into a context of its own.
  PaintReuse reuse;
  // Made together by MakeKept and cleared together by DropKept, so a non-null keptDc means a
  // bitmap is there. Whether its pixels still hold is for reuse to say.
  HDC keptDc = nullptr;
  HBITMAP kept = nullptr;
  HGDIOBJ keptOriginal = nullptr;

  void DropKept() {
    reuse.Forget();
    // The kept bitmap must leave its context before it can be deleted.
    if (keptDc && keptOriginal) SelectObject(keptDc, keptOriginal);
    win32::DeleteCountedObject(kept);
    win32::DeleteCountedDC(keptDc);
    keptDc = nullptr;
    kept = nullptr;
    keptOriginal = nullptr;
  }
  bool MakeKept() {
    if (keptDc) return true;
    keptDc = win32::CountedCompatibleDC(dc);
    // Made from dc, since a fresh memory context holds a monochrome bitmap and would yield another
    // one. The size stays right because SelectBitmap, which changes it, drops the copy.
    kept = keptDc ? win32::CountedCompatibleBitmap(dc, width, height) : nullptr;
    keptOriginal = kept ? SelectObject(keptDc, kept) : nullptr;
    if (!keptOriginal) {
      DropKept();
      return false;
    }
    return true;
  }

  ~Impl() {
    DropKept();
    // Frees own for deletion, and also picture, whose destructor runs after this body.
    if (dc && original) SelectObject(dc, original);
    win32::DeleteCountedObject(own);
    win32::DeleteCountedDC(dc);
  }
};

MemoryCanvas::MemoryCanvas(const Window* compatibleWith, int width, int height)
    : impl_(std::make_unique<Impl>()) {
  HWND window = compatibleWith ? static_cast<HWND>(compatibleWith->handle()) : nullptr;
  // A null window gives the context of the screen.
  HDC reference = GetDC(window);
  impl_->dc = win32::CountedCompatibleDC(reference);
  if (impl_->dc && width > 0 && height > 0) {
    // Uses the reference, not the new memory context, to get a colour bitmap.
    impl_->own = win32::CountedCompatibleBitmap(reference, width, height);
    if (impl_->own) {
      impl_->original = SelectObject(impl_->dc, impl_->own);
      impl_->width = width;
      impl_->height = height;
    }
  }
  ReleaseDC(window, reference);
  // The contents of a new bitmap are undefined until something is drawn.
  Fill({0, 0, 0});
}

MemoryCanvas::~MemoryCanvas() = default;

int MemoryCanvas::width() const { return impl_->width; }
int MemoryCanvas::height() const { return impl_->height; }

void MemoryCanvas::Fill(Rgb colour) {
  // The kept strokes no longer describe the canvas once it is filled.
  impl_->reuse.Forget();
  if (!impl_->dc) return;
  RECT all{0, 0, impl_->width, impl_->height};
  HBRUSH brush = win32::CountedSolidBrush(RGB(colour.r, colour.g, colour.b));
  if (!brush) return;
  FillRect(impl_->dc, &all, brush);
  win32::DeleteCountedObject(brush);
}

// A canvas is repainted after every redesign: its labels come from kept
// blocks.
constexpr win32::Labels kLabels = win32::Labels::kFromKeptBlocks;

void MemoryCanvas::Paint(const Scene& scene, double scale) {
  Impl& m = *impl_;
  if (!m.dc) return;
  const size_t count = scene.strokes.size();
  // Both questions must come before Forget, after which each answer is 0. Say 10 strokes are
  // painted three times and the first 6 stay equal. The first paint draws everything. The second
  // finds 6 stable, draws them, copies the pixels and draws the rest. The third restores the copy
  // and draws only strokes 6 to 9.
  const size_t from = m.keptDc ? m.reuse.Restorable(scene, scale, m.width, m.height) : 0;
  const size_t stable = m.reuse.Stable(scene, scale);
  m.reuse.Forget();  // first: a paint that throws leaves nothing kept
  if (from > 0) BitBlt(m.dc, 0, 0, m.width, m.height, m.keptDc, 0, 0, SRCCOPY);
  size_t kept = from;
  if (stable > from) {
    win32::PaintSceneStrokes(m.dc, scene, scale, from, stable, from == 0, kLabels);
    // The copy is taken between the two parts, before changing strokes cover the stable ones. If
    // it fails, kept stays at from.
    if (m.MakeKept() && BitBlt(m.keptDc, 0, 0, m.width, m.height, m.dc, 0, 0, SRCCOPY)) kept = stable;
    win32::PaintSceneStrokes(m.dc, scene, scale, stable, count, false, kLabels);
  } else {
    // Here stable equals from, as Restorable has already compared those strokes, so the copy needs
    // no update. The background is filled only when nothing was restored.
    win32::PaintSceneStrokes(m.dc, scene, scale, from, count, from == 0, kLabels);
  }
  m.reuse.Remember(scene, scale, kept);
}

// Black is also the answer outside the canvas or when the pixel cannot be read.
Rgb MemoryCanvas::PixelAt(int x, int y) const {
  if (!impl_->dc || x < 0 || y < 0 || x >= impl_->width || y >= impl_->height) return {0, 0, 0};
  COLORREF c = GetPixel(impl_->dc, x, y);
  if (c == CLR_INVALID) return {0, 0, 0};
  return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

bool MemoryCanvas::SaveImage(const std::string& path) const {
  const int w = impl_->width, h = impl_->height;
  if (!impl_->dc || w <= 0 || h <= 0) return false;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4);
  // Reads whichever bitmap is selected, the canvas's own or a picture.
  HBITMAP selected = static_cast<HBITMAP>(GetCurrentObject(impl_->dc, OBJ_BITMAP));
  if (GetDIBits(impl_->dc, selected, 0, static_cast<UINT>(h), bgra.data(), &bi, DIB_RGB_COLORS) == 0)
    return false;
  std::vector<Rgb> pixels(static_cast<size_t>(w) * h);
  // Turns blue-first bytes into Rgb and drops the fourth. Rows of 32-bit pixels have no padding,
  // so one index runs through the whole image.
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = {bgra[4 * i + 2], bgra[4 * i + 1], bgra[4 * i]};
  return win32::WriteImageFile(path, w, h, pixels);
}

// A negative width or height stands for the canvas's full size. Pixels are copied from the top
// left corner without scaling.
void MemoryCanvas::CopyTo(PaintTarget& target, int x, int y, int width, int height) const {
  if (!impl_->dc || !target.context) return;
  BitBlt(static_cast<HDC>(target.context), x, y, width < 0 ? impl_->width : width,
         height < 0 ? impl_->height : height, impl_->dc, 0, 0, SRCCOPY);
}

void MemoryCanvas::SelectBitmap(Bitmap&& bitmap) {
  if (bitmap.empty() || !impl_->dc) return;
  impl_->DropKept();
  // On failure the caller still owns the bitmap, because it is moved only at the end.
  HGDIOBJ previous = SelectObject(impl_->dc, bitmap.impl()->bitmap);
  if (!previous) return;
  // Only the first selection yields the context's initial object; later ones return the picture
  // being replaced.
  if (!impl_->original) impl_->original = previous;
  if (impl_->own) {  // the canvas's own bitmap is no longer shown
    win32::DeleteCountedObject(impl_->own);
    impl_->own = nullptr;
  }
  // The size is read before the move, after which bitmap would report 0. By then the old picture
  // is deselected and can be deleted.
  impl_->width = bitmap.width();
  impl_->height = bitmap.height();
  impl_->picture = std::move(bitmap);  // releases the picture it replaces
}

// 0 if no picture is selected or it was made by FromPixels.
int MemoryCanvas::selectedBitmapId() const { return impl_->picture.resourceId(); }

// The process's one GDI+ start-up, counted (platform/win32/gdiplus_use.h).
GraphicsSession::GraphicsSession() : token_(win32::AcquireGdiplus() ? 1 : 0) {}

GraphicsSession::~GraphicsSession() {
  // Released only if acquired, which keeps the shared count balanced.
  if (token_) win32::ReleaseGdiplus();
}

bool GraphicsSession::ok() const { return token_ != 0; }

}  // namespace platform
