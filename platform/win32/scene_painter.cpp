#include "platform/win32/scene_painter.h"

#include <mutex>
#include <vector>

#include "platform/win32/gdi_count.h"
#include "platform/win32/gdiplus_flat.h"
#include "platform/win32/gdiplus_use.h"
#include "platform/win32/label_blocks.h"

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

// Each label is centred on its glyphs' bounds, as the headless painter
// centres it: implementations differ in how they align a line in an empty
// layout rectangle (some leave it top-aligned), so each label text is laid
// out once (gdiplus_use.h: the stroke's new texts together) and drawn
// shifted to its place by the world transform; laying out the glyphs is the
// costly part.
void StrokeLabels(HDC dc, gdip::GpGraphics* g, gdip::GpPen* pen, const Stroke& s, double scale, Labels how) {
  // Filled as solid glyphs in the pen colour (a solid fill is a brush).
  gdip::GpSolidFill* fill = nullptr;
  if (s.fillLabels && (GdipCreateSolidFill(Opaque(s.pen), &fill) != gdip::kOk || !fill)) return;
  gdip::GpBrush* brush = reinterpret_cast<gdip::GpBrush*>(fill);
  const float em = static_cast<float>(s.emSize);
  std::vector<std::wstring> texts;
  texts.reserve(s.labels.size());
  for (const Label& label : s.labels) texts.push_back(Widen(label.text));
  PrepareLabelPaths(s.fontFamily, em, texts);
  for (size_t i = 0; i < s.labels.size(); ++i) {
    const Label& label = s.labels[i];
    const std::wstring& text = texts[i];
    if (text.empty()) continue;
    const LabelPath* laid = SharedLabelPath(s.fontFamily, em, text);
    if (!laid) continue;
    if (how == Labels::kFromKeptBlocks && PaintLabelBlock(dc, s, label, text, *laid, scale)) continue;
    const float dx = static_cast<float>(label.centre.x) - (laid->ink.X + laid->ink.Width / 2);
    const float dy = static_cast<float>(label.centre.y) - (laid->ink.Y + laid->ink.Height / 2);
    GdipTranslateWorldTransform(g, dx, dy, gdip::kMatrixOrderPrepend);
    if (brush)
      GdipFillPath(g, brush, laid->path);
    else
      GdipDrawPath(g, pen, laid->path);
    GdipResetWorldTransform(g);
    if (scale != 1.0) GdipScaleWorldTransform(g, static_cast<float>(scale), static_cast<float>(scale), 0);
  }
  if (brush) GdipDeleteBrush(brush);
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

// Straight segments from point to point (a cardinal spline of tension 0).
// A point inside a run on one horizontal line, between its neighbours, adds
// nothing to the drawing and is left out: a plot's flat stretches are runs
// of one pixel row, and every point costs a segment to draw.
void StrokePolyline(gdip::GpGraphics* g, gdip::GpPen* pen, const Stroke& s) {
  const std::vector<PointF>& p = s.polyline;
  if (p.size() < 2) return;
  std::vector<gdip::PointF> points;
  points.reserve(p.size());
  for (size_t i = 0; i < p.size(); ++i) {
    const gdip::PointF q{static_cast<float>(p[i].x), static_cast<float>(p[i].y)};
    if (i > 0 && i + 1 < p.size()) {
      const float before = static_cast<float>(p[i - 1].y), after = static_cast<float>(p[i + 1].y);
      const double in = p[i].x - p[i - 1].x, out = p[i + 1].x - p[i].x;
      if (q.Y == before && q.Y == after && in * out > 0) continue;
    }
    points.push_back(q);
  }
  GdipDrawCurve2(g, pen, points.data(), static_cast<INT>(points.size()), 0.0f);
}

}  // namespace

void PaintScene(HDC dc, const Scene& scene, double scale, Labels labels) {
  PaintSceneStrokes(dc, scene, scale, 0, scene.strokes.size(), true, labels);
}

void PaintSceneStrokes(HDC dc, const Scene& scene, double scale, size_t first, size_t last, bool background,
                       Labels labels) {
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
    if (!s.labels.empty()) StrokeLabels(dc, graphics.p, pen.p, s, scale, labels);
    if (!s.lines.empty()) StrokeLines(graphics.p, pen.p, s);
    if (!s.polyline.empty()) StrokePolyline(graphics.p, pen.p, s);
  }
}

}  // namespace platform::win32
