#include "platform/win32/label_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/win32/gdi_count.h"
#include "platform/win32/gdiplus_flat.h"

namespace platform::win32 {

namespace {

// Text, font, size, pen colour and width, filled, scale, quarter-pixel
// position (x, y), the bits per pixel it is drawn with.
using Key = std::tuple<std::string, float, std::wstring, uint32_t, double, bool, double, int, int, int>;

// The label's pixels relative to its whole-pixel position: premultiplied
// BGRA rows of `width`.
struct Block {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<uint32_t> bgra;
};

// New level labels come with new designs; the table is emptied when full.
constexpr size_t kMaxBlocks = 512;
// Far enough off that no label can show; beyond it the painter decides.
constexpr double kFarAway = 1e6;
// Larger blocks are not kept (a label of a huge font, painted directly).
constexpr int kMaxBlockPixels = 256 * 256;

std::map<Key, Block>* gBlocks = nullptr;

// A section selected into a memory context of its own, kept between paints
// and grown to the largest block so far: making them costs more under Wine
// than drawing a label.
struct Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ original = nullptr;
  int width = 0, height = 0, bits = 0;
  size_t stride = 0;  // bytes a row, top-down rows
  uint8_t* pixels = nullptr;

  void Drop() {
    if (dc && original) SelectObject(dc, original);
    DeleteCountedObject(bitmap);
    DeleteCountedDC(dc);
    *this = Surface{};
  }
};

// Blocks are blended from a 32-bit section and drawn on one the canvas's
// drawing matches (see DrawingBits).
Surface gSource;
Surface gDrawing;

BITMAPINFO TopDown(int width, int height, int bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = static_cast<WORD>(bits);
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

// GDI+ may draw differently on a 32-bit section than on other bitmaps
// (Wine's takes another way there), so a label for a canvas that is one is
// drawn on one, for any other canvas on a 24-bit section.
int DrawingBits(HDC canvas) {
  DIBSECTION section{};
  const int got = GetObjectW(GetCurrentObject(canvas, OBJ_BITMAP), sizeof section, &section);
  return got == int(sizeof section) && section.dsBm.bmBitsPixel == 32 ? 32 : 24;
}

// At least width x height of `bits` per pixel.
bool Ensure(Surface& s, HDC reference, int width, int height, int bits) {
  if (s.dc && width <= s.width && height <= s.height && bits == s.bits) return true;
  const int w = std::max(width, bits == s.bits ? s.width : 0), h = std::max(height, bits == s.bits ? s.height : 0);
  s.Drop();
  const BITMAPINFO bi = TopDown(w, h, bits);
  void* pixels = nullptr;
  s.dc = CountedCompatibleDC(reference);
  s.bitmap = s.dc ? CountedDibSection(&bi, &pixels) : nullptr;
  s.original = s.bitmap ? SelectObject(s.dc, s.bitmap) : nullptr;
  if (!s.original) {
    s.Drop();
    return false;
  }
  s.width = w;
  s.height = h;
  s.bits = bits;
  s.stride = (static_cast<size_t>(w) * (bits / 8) + 3) / 4 * 4;
  s.pixels = static_cast<uint8_t*>(pixels);
  return true;
}

// Steps of 1/kLabelSteps pixel, split into whole pixels and the steps left.
void Split(double device, int* whole, int* step) {
  const long long q = std::llround(device * kLabelSteps);
  long long w = q / kLabelSteps;
  if (q - w * kLabelSteps < 0) --w;
  *whole = static_cast<int>(w);
  *step = static_cast<int>(q - w * kLabelSteps);
}

// Draws the label white on black into a section GDI+ draws on as on the
// canvas (DrawingBits) and keeps its coverage as the pen colour,
// premultiplied.
bool Render(HDC reference, int bits, const Stroke& s, const LabelPath& laid, double scale, int stepX, int stepY,
            Block* block) {
  const double fx = double(stepX) / kLabelSteps, fy = double(stepY) / kLabelSteps;
  const int pad = 2 + static_cast<int>(std::ceil(s.fillLabels ? 0.0 : s.width * scale));
  const int x0 = static_cast<int>(std::floor(laid.ink.X * scale + fx)) - pad;
  const int y0 = static_cast<int>(std::floor(laid.ink.Y * scale + fy)) - pad;
  const int x1 = static_cast<int>(std::ceil((laid.ink.X + laid.ink.Width) * scale + fx)) + pad;
  const int y1 = static_cast<int>(std::ceil((laid.ink.Y + laid.ink.Height) * scale + fy)) + pad;
  const int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0 || w * h > kMaxBlockPixels) return false;

  if (!Ensure(gDrawing, reference, w, h, bits)) return false;
  HDC dc = gDrawing.dc;
  PatBlt(dc, 0, 0, w, h, BLACKNESS);
  bool drawn = false;
  gdip::GpGraphics* g = nullptr;
  if (GdipCreateFromHDC(dc, &g) == gdip::kOk) {
    GdipSetSmoothingMode(g, gdip::kSmoothingModeAntiAlias);
    // Device = scale * world + the position within the block.
    GdipTranslateWorldTransform(g, static_cast<float>(fx - x0), static_cast<float>(fy - y0), 0);
    GdipScaleWorldTransform(g, static_cast<float>(scale), static_cast<float>(scale), 0);
    if (s.fillLabels) {
      gdip::GpSolidFill* fill = nullptr;
      if (GdipCreateSolidFill(0xFFFFFFFFu, &fill) == gdip::kOk && fill) {
        drawn = GdipFillPath(g, reinterpret_cast<gdip::GpBrush*>(fill), laid.path) == gdip::kOk;
        GdipDeleteBrush(reinterpret_cast<gdip::GpBrush*>(fill));
      }
    } else {
      gdip::GpPen* pen = nullptr;
      if (GdipCreatePen1(0xFFFFFFFFu, static_cast<float>(s.width), gdip::kUnitWorld, &pen) == gdip::kOk) {
        drawn = GdipDrawPath(g, pen, laid.path) == gdip::kOk;
        GdipDeletePen(pen);
      }
    }
    GdipDeleteGraphics(g);
  }
  if (!drawn) return false;
  GdiFlush();  // the section's pixels are read directly
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  const int step = gDrawing.bits / 8;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = gDrawing.pixels + static_cast<size_t>(y) * gDrawing.stride;
    for (int x = 0; x < w; ++x)
      pixels[static_cast<size_t>(y) * w + x] = row[step * x] | (row[step * x + 1] << 8) | (row[step * x + 2] << 16);
  }

  // White drawn over black: each channel is the coverage.
  for (uint32_t& p : pixels) {
    const uint32_t a = std::max({p & 0xFFu, (p >> 8) & 0xFFu, (p >> 16) & 0xFFu});
    const auto times = [a](uint32_t c) { return (c * a + 127) / 255; };
    p = (a << 24) | (times(s.pen.r) << 16) | (times(s.pen.g) << 8) | times(s.pen.b);
  }
  block->x = x0;
  block->y = y0;
  block->width = w;
  block->height = h;
  block->bgra = std::move(pixels);
  return true;
}

}  // namespace

bool PaintLabelBlock(HDC dc, const Stroke& s, const Label& label, const std::wstring& text, const LabelPath& laid,
                     double scale) {
  // Device position of the layout's origin.
  const double ox = (label.centre.x - (laid.ink.X + laid.ink.Width / 2.0)) * scale;
  const double oy = (label.centre.y - (laid.ink.Y + laid.ink.Height / 2.0)) * scale;
  if (!(std::fabs(ox) < kFarAway && std::fabs(oy) < kFarAway)) return false;
  int wholeX, stepX, wholeY, stepY;
  Split(ox, &wholeX, &stepX);
  Split(oy, &wholeY, &stepY);

  if (!gBlocks) gBlocks = new std::map<Key, Block>;
  const uint32_t pen = (uint32_t(s.pen.r) << 16) | (uint32_t(s.pen.g) << 8) | s.pen.b;
  const int bits = DrawingBits(dc);
  Key key{s.fontFamily, static_cast<float>(s.emSize), text, pen, s.width, s.fillLabels, scale, stepX, stepY, bits};
  auto found = gBlocks->find(key);
  if (found == gBlocks->end()) {
    Block block;
    if (!Render(dc, bits, s, laid, scale, stepX, stepY, &block)) return false;
    if (gBlocks->size() >= kMaxBlocks) gBlocks->clear();
    found = gBlocks->emplace(std::move(key), std::move(block)).first;
  }
  const Block& b = found->second;
  if (!Ensure(gSource, dc, b.width, b.height, 32)) return false;
  GdiFlush();  // the section's pixels are written directly
  for (int y = 0; y < b.height; ++y)
    std::memcpy(gSource.pixels + static_cast<size_t>(y) * gSource.stride, b.bgra.data() + static_cast<size_t>(y) * b.width,
                static_cast<size_t>(b.width) * 4);
  const BLENDFUNCTION over{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return GdiAlphaBlend(dc, wholeX + b.x, wholeY + b.y, b.width, b.height, gSource.dc, 0, 0, b.width, b.height,
                       over) != FALSE;
}

void ReleaseLabelBlocks() {
  delete gBlocks;
  gBlocks = nullptr;
  gSource.Drop();
  gDrawing.Drop();
}

size_t KeptLabelBlocks() { return gBlocks ? gBlocks->size() : 0; }

}  // namespace platform::win32
