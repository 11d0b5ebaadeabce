#include "platform/win32/scene_painter.h"

#include <mutex>
#include <vector>

#include "platform/win32/gdi_count.h"
#include "platform/win32/gdiplus_flat.h"
#include "platform/win32/gdiplus_use.h"

// The functions of the flat interface that filled labels use besides those
// of gdiplus_flat.h: a solid brush and a path fill.
namespace platform::win32::gdip {
struct GpBrush;
struct GpSolidFill;
}  // namespace platform::win32::gdip

extern "C" {
gdip::GpStatus WINAPI GdipCreateSolidFill(gdip::ARGB colour, gdip::GpSolidFill** brush);
gdip::GpStatus WINAPI GdipDeleteBrush(gdip::GpBrush* brush);
gdip::GpStatus WINAPI GdipFillPath(gdip::GpGraphics* graphics, gdip::GpBrush* brush,
                                   gdip::GpPath* path);
}

namespace platform::win32 {

GdiplusSession::GdiplusSession() : running_(AcquireGdiplus()) {}

GdiplusSession::~GdiplusSession() {
  if (running_) ReleaseGdiplus();
}

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

namespace {

gdip::ARGB Opaque(Rgb c) {
  return 0xFF000000u | (DWORD(c.r) << 16) | (DWORD(c.g) << 8) | DWORD(c.b);
}

// Owns one GDI+ object and releases it with its delete function.
template <typename T, gdip::GpStatus(WINAPI* Delete)(T*)>
struct Owned {
  T* p = nullptr;
  Owned() = default;
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() {
    if (p) Delete(p);
  }
};

using Pen = Owned<gdip::GpPen, GdipDeletePen>;
using Path = Owned<gdip::GpPath, GdipDeletePath>;
using Graphics = Owned<gdip::GpGraphics, GdipDeleteGraphics>;

void StrokeLabels(gdip::GpGraphics* g, gdip::GpPen* pen, const Stroke& s) {
  gdip::GpFontFamily* family = SharedFontFamily(s.fontFamily);
  gdip::GpStringFormat* format = SharedCentredFormat();
  if (!family || !format) return;
  Path path;
  if (GdipCreatePath(gdip::kFillModeAlternate, &path.p) != gdip::kOk) return;
  const float em = static_cast<float>(s.emSize);

  // Each label is centred on its glyphs' bounds, as the headless painter
  // centres it: implementations differ in how they align a line in an
  // empty layout rectangle (some leave it top-aligned), so each label text
  // is laid out at the origin and measured (once, see gdiplus_use.h), then
  // laid out where it belongs.
  for (const Label& label : s.labels) {
    std::wstring text = Widen(label.text);
    if (text.empty()) continue;
    const INT length = static_cast<INT>(text.size());
    gdip::RectF ink{};
    if (!SharedInkBounds(s.fontFamily, em, text, &ink)) continue;
    gdip::RectF layout{static_cast<float>(label.centre.x) - (ink.X + ink.Width / 2),
                       static_cast<float>(label.centre.y) - (ink.Y + ink.Height / 2), 0.f, 0.f};
    GdipAddPathString(path.p, text.c_str(), length, family, gdip::kFontStyleRegular, em, &layout, format);
  }
  if (!s.fillLabels) {
    GdipDrawPath(g, pen, path.p);
    return;
  }
  // Filled as solid glyphs in the pen colour (a solid fill is a brush).
  gdip::GpSolidFill* fill = nullptr;
  if (GdipCreateSolidFill(Opaque(s.pen), &fill) != gdip::kOk || !fill) return;
  gdip::GpBrush* brush = reinterpret_cast<gdip::GpBrush*>(fill);
  GdipFillPath(g, brush, path.p);
  GdipDeleteBrush(brush);
}

void StrokeLines(gdip::GpGraphics* g, gdip::GpPen* pen, const Stroke& s) {
  Path path;
  if (GdipCreatePath(gdip::kFillModeAlternate, &path.p) != gdip::kOk) return;
  for (const Line& line : s.lines) {
    GdipStartPathFigure(path.p);
    GdipAddPathLine(path.p, static_cast<float>(line.from.x), static_cast<float>(line.from.y),
                    static_cast<float>(line.to.x), static_cast<float>(line.to.y));
  }
  GdipDrawPath(g, pen, path.p);
}

void StrokePolyline(gdip::GpGraphics* g, gdip::GpPen* pen, const Stroke& s) {
  if (s.polyline.size() < 2) return;
  std::vector<gdip::PointF> points;
  points.reserve(s.polyline.size());
  for (const PointF& p : s.polyline)
    points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
  GdipDrawCurve2(g, pen, points.data(), static_cast<INT>(points.size()), 0.0f);
}

}  // namespace

void PaintScene(HDC dc, const Scene& scene, double scale) {
  PaintSceneStrokes(dc, scene, scale, 0, scene.strokes.size(), true);
}

void PaintSceneStrokes(HDC dc, const Scene& scene, double scale, size_t first, size_t last, bool background) {
  if (background) {
    RECT all{0, 0, static_cast<LONG>(scene.width * scale + 0.5), static_cast<LONG>(scene.height * scale + 0.5)};
    HBRUSH brush = CountedSolidBrush(RGB(scene.background.r, scene.background.g, scene.background.b));
    if (brush) {
      FillRect(dc, &all, brush);
      DeleteCountedObject(brush);
    }
  }
  if (first >= last || first >= scene.strokes.size()) return;

  // Starts GDI+ only when nobody holds it (see gdiplus_use.h).
  const GdiplusSession session;
  if (!session.ok()) return;
  const std::lock_guard<std::mutex> lock(GdiplusPaintMutex());
  Graphics graphics;
  if (GdipCreateFromHDC(dc, &graphics.p) != gdip::kOk) return;
  GdipSetSmoothingMode(graphics.p, gdip::kSmoothingModeAntiAlias);
  if (scale != 1.0)
    GdipScaleWorldTransform(graphics.p, static_cast<float>(scale), static_cast<float>(scale), 0);

  for (size_t i = first; i < last && i < scene.strokes.size(); ++i) {
    const Stroke& s = scene.strokes[i];
    Pen pen;
    if (GdipCreatePen1(Opaque(s.pen), static_cast<float>(s.width), gdip::kUnitWorld, &pen.p) !=
        gdip::kOk)
      continue;
    if (!s.labels.empty()) StrokeLabels(graphics.p, pen.p, s);
    if (!s.lines.empty()) StrokeLines(graphics.p, pen.p, s);
    if (!s.polyline.empty()) StrokePolyline(graphics.p, pen.p, s);
  }
}

}  // namespace platform::win32
