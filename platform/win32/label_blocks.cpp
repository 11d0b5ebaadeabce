#include "platform/win32/label_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/win32/gdi_count.h"
#include "platform/win32/gdiplus_flat.h"

namespace platform::win32::gdip {
struct GpBrush;
struct GpSolidFill;
}  // namespace platform::win32::gdip

extern "C" {
gdip::GpStatus WINAPI GdipCreateSolidFill(gdip::ARGB colour, gdip::GpSolidFill** brush);
gdip::GpStatus WINAPI GdipDeleteBrush(gdip::GpBrush* brush);
gdip::GpStatus WINAPI GdipFillPath(gdip::GpGraphics* graphics, gdip::GpBrush* brush, gdip::GpPath* path);
gdip::GpStatus WINAPI GdipTranslateWorldTransform(gdip::GpGraphics* graphics, float dx, float dy, int order);
}

namespace platform::win32 {

namespace {

// Text, font, size, pen colour and width, filled, scale, quarter-pixel
// position (x, y).
using Key = std::tuple<std::string, float, std::wstring, uint32_t, double, bool, double, int, int>;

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

// The context blocks are blended from: a 32-bit section selected into a
// memory context, grown to the largest block so far.
HDC gSourceDc = nullptr;
HBITMAP gSource = nullptr;
HGDIOBJ gSourceOriginal = nullptr;
uint32_t* gSourceBits = nullptr;
int gSourceWidth = 0, gSourceHeight = 0;

void DropSource() {
  if (gSourceDc && gSourceOriginal) SelectObject(gSourceDc, gSourceOriginal);
  DeleteCountedObject(gSource);
  DeleteCountedDC(gSourceDc);
  gSourceDc = nullptr;
  gSource = nullptr;
  gSourceOriginal = nullptr;
  gSourceBits = nullptr;
  gSourceWidth = gSourceHeight = 0;
}

BITMAPINFO TopDown32(int width, int height) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

bool EnsureSource(HDC reference, int width, int height) {
  if (gSourceDc && width <= gSourceWidth && height <= gSourceHeight) return true;
  const int w = std::max(width, gSourceWidth), h = std::max(height, gSourceHeight);
  DropSource();
  const BITMAPINFO bi = TopDown32(w, h);
  void* bits = nullptr;
  gSourceDc = CountedCompatibleDC(reference);
  gSource = gSourceDc ? CountedDibSection(&bi, &bits) : nullptr;
  gSourceOriginal = gSource ? SelectObject(gSourceDc, gSource) : nullptr;
  if (!gSourceOriginal) {
    DropSource();
    return false;
  }
  gSourceBits = static_cast<uint32_t*>(bits);
  gSourceWidth = w;
  gSourceHeight = h;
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

// Draws the label white on black into a bitmap of the canvas's own kind
// (GDI+ then draws it as it draws on the canvas) and keeps its coverage as
// the pen colour, premultiplied.
bool Render(HDC reference, const Stroke& s, const LabelPath& laid, double scale, int stepX, int stepY,
            Block* block) {
  const double fx = double(stepX) / kLabelSteps, fy = double(stepY) / kLabelSteps;
  const int pad = 2 + static_cast<int>(std::ceil(s.fillLabels ? 0.0 : s.width * scale));
  const int x0 = static_cast<int>(std::floor(laid.ink.X * scale + fx)) - pad;
  const int y0 = static_cast<int>(std::floor(laid.ink.Y * scale + fy)) - pad;
  const int x1 = static_cast<int>(std::ceil((laid.ink.X + laid.ink.Width) * scale + fx)) + pad;
  const int y1 = static_cast<int>(std::ceil((laid.ink.Y + laid.ink.Height) * scale + fy)) + pad;
  const int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0 || w * h > kMaxBlockPixels) return false;

  HDC dc = CountedCompatibleDC(reference);
  HBITMAP bitmap = dc ? CountedCompatibleBitmap(reference, w, h) : nullptr;
  HGDIOBJ original = bitmap ? SelectObject(dc, bitmap) : nullptr;
  bool drawn = false;
  if (original) {
    PatBlt(dc, 0, 0, w, h, BLACKNESS);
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
    SelectObject(dc, original);
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  BITMAPINFO bi = TopDown32(w, h);
  if (drawn && GetDIBits(dc, bitmap, 0, static_cast<UINT>(h), pixels.data(), &bi, DIB_RGB_COLORS) == 0)
    drawn = false;
  DeleteCountedObject(bitmap);
  DeleteCountedDC(dc);
  if (!drawn) return false;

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
  Key key{s.fontFamily, static_cast<float>(s.emSize), text, pen, s.width, s.fillLabels,
          scale, stepX, stepY};
  auto found = gBlocks->find(key);
  if (found == gBlocks->end()) {
    Block block;
    if (!Render(dc, s, laid, scale, stepX, stepY, &block)) return false;
    if (gBlocks->size() >= kMaxBlocks) gBlocks->clear();
    found = gBlocks->emplace(std::move(key), std::move(block)).first;
  }
  const Block& b = found->second;
  if (!EnsureSource(dc, b.width, b.height)) return false;
  GdiFlush();  // the section's pixels are written directly
  for (int y = 0; y < b.height; ++y)
    std::copy_n(b.bgra.data() + static_cast<size_t>(y) * b.width, b.width,
                gSourceBits + static_cast<size_t>(y) * gSourceWidth);
  const BLENDFUNCTION over{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return GdiAlphaBlend(dc, wholeX + b.x, wholeY + b.y, b.width, b.height, gSourceDc, 0, 0, b.width, b.height,
                       over) != FALSE;
}

void ReleaseLabelBlocks() {
  delete gBlocks;
  gBlocks = nullptr;
  DropSource();
}

size_t KeptLabelBlocks() { return gBlocks ? gBlocks->size() : 0; }

}  // namespace platform::win32
