#include "platform/headless/glyph_masks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace platform::headless {

namespace {

// Same limits as the painter: far-off centres are pulled in.
constexpr double kFarAway = 1e6;

// Bounds of what is kept: a plot's level labels bring new texts with every
// design, so the tables are emptied when they grow this large.
constexpr size_t kMaxLayouts = 1024;
constexpr size_t kMaxMasks = 8192;

// One glyph of a laid-out label: its index and its origin relative to the
// label's centre, in scene units.
struct PlacedGlyph {
  unsigned long index = 0;
  double x = 0.0, y = 0.0;
};

// A glyph's coverage, `width` × `height` bytes, its top-left pixel at
// (left, top) from the pixel that holds the glyph's origin.
struct Mask {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> alpha;
};

using LayoutKey = std::tuple<std::string, double, std::string>;  // family, em, text
using MaskKey = std::tuple<std::string, double, double, bool, unsigned long, int, int>;
// family, device em, device pen width, filled, glyph, x step, y step

struct Kept {
  std::mutex mutex;
  std::map<LayoutKey, std::vector<PlacedGlyph>, std::less<>> layouts;
  std::map<MaskKey, Mask, std::less<>> masks;
};

Kept& KeptTables() {
  static Kept kept;
  return kept;
}

using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;
using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// A context on a surface of its own, for measuring and for making masks.
Context Scratch(int width, int height, Surface& surface) {
  surface.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(1, width), std::max(1, height)));
  return Context(cairo_create(surface.get()), &cairo_destroy);
}

// The glyphs of `text` with their origins relative to the centre of their
// ink extents (the label is centred on its point by them).
std::vector<PlacedGlyph> LayOut(const std::string& family, double em, const std::string& text) {
  Surface surface(nullptr, &cairo_surface_destroy);
  Context cr = Scratch(1, 1, surface);
  SetLabelFont(cr.get(), family, em);
  cairo_text_extents_t ext;
  cairo_text_extents(cr.get(), text.c_str(), &ext);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  std::vector<PlacedGlyph> placed;
  if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr.get()), -(ext.x_bearing + ext.width / 2),
                                       -(ext.y_bearing + ext.height / 2), text.c_str(), -1, &glyphs, &count,
                                       nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS) {
    placed.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) placed.push_back(PlacedGlyph{glyphs[i].index, glyphs[i].x, glyphs[i].y});
  }
  cairo_glyph_free(glyphs);
  return placed;
}

// The glyph's outline at device size, its origin `stepX`, `stepY` quarter
// pixels into its pixel, stroked with the pen's width and round joins (the
// acute corners of glyphs, the top of a "4", would otherwise grow miter
// spikes) or filled.
Mask MakeMask(const MaskKey& key) {
  const auto& [family, em, width, fill, index, stepX, stepY] = key;
  Mask mask;
  Surface measureSurface(nullptr, &cairo_surface_destroy);
  Context measure = Scratch(1, 1, measureSurface);
  SetLabelFont(measure.get(), family, em);
  cairo_glyph_t glyph{index, 0.0, 0.0};
  cairo_text_extents_t ext;
  cairo_glyph_extents(measure.get(), &glyph, 1, &ext);
  if (!(ext.width > 0.0 && ext.height > 0.0)) return mask;  // no ink (a space)
  const int pad = (fill ? 0 : static_cast<int>(std::ceil(width / 2))) + 2;
  mask.left = static_cast<int>(std::floor(ext.x_bearing)) - pad;
  mask.top = static_cast<int>(std::floor(ext.y_bearing)) - pad;
  mask.width = static_cast<int>(std::ceil(ext.x_bearing + ext.width)) + pad + 1 - mask.left;
  mask.height = static_cast<int>(std::ceil(ext.y_bearing + ext.height)) + pad + 1 - mask.top;

  Surface surface(nullptr, &cairo_surface_destroy);
  Context cr = Scratch(mask.width, mask.height, surface);
  SetLabelFont(cr.get(), family, em);
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_GRAY);
  glyph.x = -mask.left + static_cast<double>(stepX) / kGlyphSteps;
  glyph.y = -mask.top + static_cast<double>(stepY) / kGlyphSteps;
  cairo_glyph_path(cr.get(), &glyph, 1);
  if (fill) {
    cairo_fill(cr.get());
  } else {
    cairo_set_line_width(cr.get(), width);
    cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr.get());
  }
  cairo_surface_flush(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return Mask{};
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  mask.alpha.resize(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
  for (int y = 0; y < mask.height; ++y)
    std::memcpy(mask.alpha.data() + static_cast<size_t>(y) * mask.width,
                data + static_cast<ptrdiff_t>(y) * stride, static_cast<size_t>(mask.width));
  return mask;
}

// The pen over the pixels, by coverage: each byte of a pixel (the unused
// one of RGB24 too) moves from its value towards the pen's by a / 255.
void Blend(const Mask& m, int originX, int originY, uint32_t pen, unsigned char* data, int stride, int width,
           int height) {
  const int x0 = originX + m.left, y0 = originY + m.top;
  const int xa = std::max(0, -x0), xb = std::min(m.width, width - x0);
  const int ya = std::max(0, -y0), yb = std::min(m.height, height - y0);
  for (int y = ya; y < yb; ++y) {
    const uint8_t* a = m.alpha.data() + static_cast<size_t>(y) * m.width;
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y0 + y) * stride) + x0;
    for (int x = xa; x < xb; ++x) {
      const uint32_t c = a[x];
      if (c == 0) continue;
      const uint32_t d = row[x];
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t p = (pen >> shift) & 0xFF, q = (d >> shift) & 0xFF;
        out |= ((p * c + q * (255 - c) + 127) / 255) << shift;
      }
      row[x] = out;
    }
  }
}

// The kept mask of a glyph at a place, made when it is new.
const Mask& MaskOf(Kept& kept, MaskKey&& key) {
  auto found = kept.masks.find(key);
  if (found != kept.masks.end()) return found->second;
  if (kept.masks.size() >= kMaxMasks) kept.masks.clear();
  Mask mask = MakeMask(key);
  return kept.masks.emplace(std::move(key), std::move(mask)).first->second;
}

const std::vector<PlacedGlyph>& LayoutOf(Kept& kept, const std::string& family, double em,
                                         const std::string& text) {
  auto found = kept.layouts.find(std::forward_as_tuple(family, em, text));
  if (found != kept.layouts.end()) return found->second;
  if (kept.layouts.size() >= kMaxLayouts) kept.layouts.clear();
  return kept.layouts.emplace(LayoutKey{family, em, text}, LayOut(family, em, text)).first->second;
}

}  // namespace

void SetLabelFont(cairo_t* cr, const std::string& family, double em) {
  cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, em);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

bool PaintLabelMasks(cairo_t* cr, const Stroke& s, double scale) {
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return false;
  double offsetX = 0.0, offsetY = 0.0;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (offsetX != 0.0 || offsetY != 0.0 || m.xx != scale || m.yy != scale || m.xy != 0.0 || m.yx != 0.0 ||
      !(scale > 0.0) || !std::isfinite(scale))
    return false;

  cairo_surface_flush(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  const int width = cairo_image_surface_get_width(target);
  const int height = cairo_image_surface_get_height(target);
  if (data == nullptr) return false;
  const uint32_t pen = 0xFF000000u | (uint32_t{s.pen.r} << 16) | (uint32_t{s.pen.g} << 8) | uint32_t{s.pen.b};
  const double deviceEm = s.emSize * scale, deviceWidth = s.width * scale;

  Kept& kept = KeptTables();
  const std::lock_guard<std::mutex> lock(kept.mutex);
  for (const Label& label : s.labels) {
    if (!std::isfinite(label.centre.x) || !std::isfinite(label.centre.y) || label.text.empty()) continue;
    const double cx = std::clamp(label.centre.x, -kFarAway, kFarAway);
    const double cy = std::clamp(label.centre.y, -kFarAway, kFarAway);
    for (const PlacedGlyph& g : LayoutOf(kept, s.fontFamily, s.emSize, label.text)) {
      // The glyph's origin in device pixels, split into its pixel and the
      // nearest quarter inside it.
      const double dx = (cx + g.x) * scale + m.x0, dy = (cy + g.y) * scale + m.y0;
      double px = std::floor(dx), py = std::floor(dy);
      int stepX = static_cast<int>(std::lround((dx - px) * kGlyphSteps));
      int stepY = static_cast<int>(std::lround((dy - py) * kGlyphSteps));
      if (stepX == kGlyphSteps) stepX = 0, px += 1;
      if (stepY == kGlyphSteps) stepY = 0, py += 1;
      const Mask& mask =
          MaskOf(kept, MaskKey{s.fontFamily, deviceEm, deviceWidth, s.fillLabels, g.index, stepX, stepY});
      if (mask.alpha.empty()) continue;
      Blend(mask, static_cast<int>(px), static_cast<int>(py), pen, data, stride, width, height);
    }
  }
  cairo_surface_mark_dirty(target);
  return true;
}

size_t KeptGlyphMasks() {
  Kept& kept = KeptTables();
  const std::lock_guard<std::mutex> lock(kept.mutex);
  return kept.masks.size();
}

size_t KeptLabelLayouts() {
  Kept& kept = KeptTables();
  const std::lock_guard<std::mutex> lock(kept.mutex);
  return kept.layouts.size();
}

}  // namespace platform::headless
