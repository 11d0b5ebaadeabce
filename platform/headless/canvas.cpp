// Bitmaps and memory canvases over cairo image surfaces (RGB24).
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/headless/node.h"
#include "platform/headless/scene_painter.h"
#include "platform/paint_reuse.h"
#include "platform/window.h"

namespace platform {

namespace {

// Counts Impl objects, so an empty Bitmap adds nothing while every MemoryCanvas adds one for its
// selected bitmap. The kept surface of a canvas is a bare cairo surface and is not counted.
std::atomic<int> gLiveBitmaps{0};

std::mutex& ProviderMutex() {
  static std::mutex m;
  return m;
}

// Read or replace the returned function only while holding ProviderMutex.
std::function<Bitmap(int)>& Provider() {
  static std::function<Bitmap(int)> provider;
  return provider;
}

// Gives 0x00RRGGBB, the native-endian word of an RGB24 pixel: {255, 128, 0} becomes 0x00FF8000.
uint32_t Pack(Rgb c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b}; }

Rgb Unpack(uint32_t v) {
  return Rgb{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

}  // namespace

struct Bitmap::Impl {
  cairo_surface_t* surface = nullptr;
  int resourceId = 0;

  Impl(int width, int height)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(0, width), std::max(0, height))) {
    ++gLiveBitmaps;
  }
  ~Impl() {
    // Cairo reports a failed creation through an error surface, not null, so there is always
    // something to destroy.
    cairo_surface_destroy(surface);
    --gLiveBitmaps;
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  int width() const { return cairo_image_surface_get_width(surface); }
  int height() const { return cairo_image_surface_get_height(surface); }
};

// --- Bitmap ---

Bitmap::Bitmap() = default;
// Defaulted here, below Impl, because destroying the owned Impl needs its complete type.
Bitmap::~Bitmap() = default;
Bitmap::Bitmap(Bitmap&& other) noexcept = default;
Bitmap& Bitmap::operator=(Bitmap&& other) noexcept = default;

Bitmap Bitmap::LoadFromModule(int resourceId) {
  std::function<Bitmap(int)> provider;
  {
    std::lock_guard<std::mutex> lock(ProviderMutex());
    // Copied under the lock and called after it is released, so a provider may itself load bitmaps
    // or replace the provider without deadlocking on the mutex.
    provider = Provider();
  }
  if (!provider) return Bitmap();
  Bitmap b;
  try {
    b = provider(resourceId);
  } catch (...) {
    return Bitmap();
  }
  if (!b.empty()) b.impl_->resourceId = resourceId;
  return b;
}

Bitmap Bitmap::FromPixels(int width, int height, std::vector<Rgb> pixels) {
  // Any size that does not match the pixel count yields an empty bitmap, which keeps the row loop
  // below inside the vector.
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return Bitmap();
  }
  Bitmap b;
  b.impl_ = std::make_unique<Impl>(width, height);
  cairo_surface_t* s = b.impl_->surface;
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y) {
    // Rows are found by the stride, which cairo gives in bytes, not pixels.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) row[x] = Pack(pixels[static_cast<size_t>(y) * width + x]);
  }
  // Tells cairo that the pixels were changed without its drawing calls.
  cairo_surface_mark_dirty(s);
  return b;
}

bool Bitmap::empty() const { return !impl_; }
int Bitmap::width() const { return impl_ ? impl_->width() : 0; }
int Bitmap::height() const { return impl_ ? impl_->height() : 0; }
int Bitmap::resourceId() const { return impl_ ? impl_->resourceId : 0; }

// --- MemoryCanvas ---

struct MemoryCanvas::Impl {
  Bitmap selected;  // the bitmap the canvas draws on
  PaintReuse reuse;
  // The selected bitmap's pixels after the strokes reuse says are kept.
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> kept{nullptr, &cairo_surface_destroy};
};

namespace {

// Whole-surface pixel copy between two RGB24 surfaces of one size.
void CopyPixels(cairo_surface_t* from, cairo_surface_t* to) {
  cairo_surface_flush(from);
  cairo_surface_flush(to);
  const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(from)) *
                       static_cast<size_t>(cairo_image_surface_get_height(from));
  // Same format and width mean the same stride, so one copy covers all rows: 100 × 50 pixels are
  // 400 × 50 = 20000 bytes. A smaller destination would be overrun.
  std::memcpy(cairo_image_surface_get_data(to), cairo_image_surface_get_data(from), bytes);
  cairo_surface_mark_dirty(to);
}

}  // namespace

MemoryCanvas::MemoryCanvas(const Window* compatibleWith, int width, int height)
    : impl_(std::make_unique<Impl>()) {
  (void)compatibleWith;  // every headless surface is RGB24
  // At least 1 × 1, because FromPixels refuses a zero size and the other methods use the selected
  // bitmap without checking for an empty one.
  std::vector<Rgb> black(static_cast<size_t>(std::max(1, width)) * static_cast<size_t>(std::max(1, height)),
                         Rgb{0, 0, 0});
  impl_->selected = Bitmap::FromPixels(std::max(1, width), std::max(1, height), std::move(black));
}

MemoryCanvas::~MemoryCanvas() = default;

int MemoryCanvas::width() const { return impl_->selected.width(); }
int MemoryCanvas::height() const { return impl_->selected.height(); }

void MemoryCanvas::Fill(Rgb colour) {
  impl_->reuse.Forget();
  cairo_t* cr = cairo_create(impl_->selected.impl()->surface);
  cairo_set_source_rgb(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

// Paints in up to three steps. With 10 strokes, from = 4 and stable = 7, it restores the pixels
// after stroke 4, paints 4 to 6, saves that picture in kept, paints 7 to 9 and remembers 7.
void MemoryCanvas::Paint(const Scene& scene, double scale) {
  cairo_surface_t* surface = impl_->selected.impl()->surface;
  PaintReuse& reuse = impl_->reuse;
  const size_t count = scene.strokes.size();
  // Without a kept surface there is nothing to copy back, so painting starts at the first stroke.
  const size_t from = impl_->kept ? reuse.Restorable(scene, scale, width(), height()) : 0;
  const size_t stable = reuse.Stable(scene, scale);
  // Forgotten first: a paint that throws leaves nothing kept.
  reuse.Forget();
  if (from > 0) CopyPixels(impl_->kept.get(), surface);
  // Must equal the number of strokes that kept's pixels really show; it rises to stable only once
  // the copy has been made.
  size_t kept = from;
  {
    // The painter allocates; the context is released even when it throws.
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface), &cairo_destroy);
    if (stable > from) {
      headless::PaintSceneStrokes(cr.get(), scene, scale, from, stable, from == 0);
      if (!impl_->kept) {
        impl_->kept.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width(), height()));
      }
      // If the surface could not be allocated, the picture is still painted in full and only the
      // saving is skipped.
      if (cairo_surface_status(impl_->kept.get()) == CAIRO_STATUS_SUCCESS) {
        CopyPixels(surface, impl_->kept.get());
        kept = stable;
      }
      headless::PaintSceneStrokes(cr.get(), scene, scale, stable, count, false);
    } else {
      headless::PaintSceneStrokes(cr.get(), scene, scale, from, count, from == 0);
    }
  }
  reuse.Remember(scene, scale, kept);
}

Rgb MemoryCanvas::PixelAt(int x, int y) const {
  cairo_surface_t* s = impl_->selected.impl()->surface;
  // Outside the canvas the answer is black, which a caller cannot tell from a black pixel.
  if (x < 0 || y < 0 || x >= width() || y >= height()) return Rgb{0, 0, 0};
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  return Unpack(reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x]);
}

bool MemoryCanvas::SaveImage(const std::string& path) const {
  return cairo_surface_write_to_png(impl_->selected.impl()->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void MemoryCanvas::CopyTo(PaintTarget& target, int x, int y, int w, int h) const {
  headless::Node* node = headless::FromHandle(target.window);
  // Draws and records nothing unless the target's context belongs to its own window.
  if (!node || node != target.context) return;
  if (w < 0) w = width();
  if (h < 0) h = height();
  // Records the size asked for, while the drawing below is cut to the canvas.
  node->paints.push_back(headless::PaintCopy{x, y, w, h, selectedBitmapId()});
  cairo_t* cr = cairo_create(headless::Screen(node));
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, impl_->selected.impl()->surface, x, y);
  // Under the SOURCE operator, an area beyond the canvas would be overwritten with emptiness. For
  // a canvas 100 wide and w = 150, only 100 columns are touched.
  cairo_rectangle(cr, x, y, std::min(w, width()), std::min(h, height()));
  cairo_fill(cr);
  cairo_destroy(cr);
}

void MemoryCanvas::SelectBitmap(Bitmap&& bitmap) {
  if (bitmap.empty()) return;
  impl_->reuse.Forget();
  // The new bitmap may differ in size, and CopyPixels needs equal sizes; Paint allocates a fitting
  // surface when it next needs one.
  impl_->kept.reset();
  impl_->selected = std::move(bitmap);  // the replaced one is released here
}

int MemoryCanvas::selectedBitmapId() const { return impl_->selected.resourceId(); }

// --- GraphicsSession ---

GraphicsSession::GraphicsSession() : token_(1) {}
GraphicsSession::~GraphicsSession() = default;
bool GraphicsSession::ok() const { return token_ != 0; }

namespace headless {

// A load that has already copied the earlier provider still runs that one; later loads see the new
// one.
void SetBitmapProvider(std::function<Bitmap(int resourceId)> provider) {
  std::lock_guard<std::mutex> lock(ProviderMutex());
  Provider() = std::move(provider);
}

int LiveBitmapCount() { return gLiveBitmaps.load(); }

}  // namespace headless

}  // namespace platform
