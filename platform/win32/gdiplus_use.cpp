#include "platform/win32/gdiplus_use.h"

#include "platform/win32/label_blocks.h"
#include "platform/win32/scene_painter.h"

#include <algorithm>
#include <map>
#include <new>
#include <tuple>
#include <vector>

namespace platform::win32::gdip {
struct GpMatrix;
}

extern "C" {
gdip::GpStatus WINAPI GdipCreatePath2(const gdip::PointF* points, const BYTE* types, INT count, int fillMode,
                                      gdip::GpPath** path);
gdip::GpStatus WINAPI GdipGetPointCount(gdip::GpPath* path, INT* count);
gdip::GpStatus WINAPI GdipGetPathPoints(gdip::GpPath* path, gdip::PointF* points, INT count);
gdip::GpStatus WINAPI GdipGetPathTypes(gdip::GpPath* path, BYTE* types, INT count);
gdip::GpStatus WINAPI GdipGetPathWorldBounds(gdip::GpPath* path, gdip::RectF* bounds,
                                             const gdip::GpMatrix* matrix, const gdip::GpPen* pen);
}

namespace platform::win32 {

namespace {

// Everything made while GDI+ runs; released before it shuts down.
struct Shared {
  std::map<std::string, gdip::GpFontFamily*> families;
  gdip::GpStringFormat* centred = nullptr;
  std::map<std::tuple<std::string, float, std::wstring>, LabelPath> labels;
};

std::mutex gLifeMutex;  // users, token, start count
int gUsers = 0;
ULONG_PTR gToken = 0;
int gStarts = 0;
Shared* gShared = nullptr;

// A label text not seen before is laid out and kept; a plot's level labels
// change with every design, so the table is emptied when it grows large.
constexpr size_t kMaxKeptLabels = 512;

void ClearLabels(Shared& shared) {
  for (auto& entry : shared.labels) GdipDeletePath(entry.second.path);
  shared.labels.clear();
}

void ReleaseShared() {
  std::lock_guard<std::mutex> paint(GdiplusPaintMutex());
  if (!gShared) return;
  for (auto& entry : gShared->families) {
    if (entry.second) GdipDeleteFontFamily(entry.second);
  }
  if (gShared->centred) GdipDeleteStringFormat(gShared->centred);
  ClearLabels(*gShared);
  ReleaseLabelBlocks();
  delete gShared;
  gShared = nullptr;
}

Shared* SharedObjects() {
  if (!gShared) gShared = new (std::nothrow) Shared;
  return gShared;
}

}  // namespace

bool AcquireGdiplus() {
  std::lock_guard<std::mutex> lock(gLifeMutex);
  if (gUsers == 0) {
    gdip::StartupInput input;
    ULONG_PTR token = 0;
    if (GdiplusStartup(&token, &input, nullptr) != gdip::kOk) return false;
    gToken = token;
    ++gStarts;
  }
  ++gUsers;
  return true;
}

void ReleaseGdiplus() {
  std::lock_guard<std::mutex> lock(gLifeMutex);
  if (gUsers == 0) return;
  if (--gUsers > 0) return;
  ReleaseShared();
  GdiplusShutdown(gToken);
  gToken = 0;
}

int GdiplusStartCount() {
  std::lock_guard<std::mutex> lock(gLifeMutex);
  return gStarts;
}

bool GdiplusRunning() {
  std::lock_guard<std::mutex> lock(gLifeMutex);
  return gUsers > 0;
}

std::mutex& GdiplusPaintMutex() {
  static std::mutex m;
  return m;
}

gdip::GpFontFamily* SharedFontFamily(const std::string& name) {
  Shared* shared = SharedObjects();
  if (!shared) return nullptr;
  auto found = shared->families.find(name);
  if (found != shared->families.end()) return found->second;
  gdip::GpFontFamily* family = nullptr;
  const std::wstring wide = Widen(name);
  if (GdipCreateFontFamilyFromName(wide.c_str(), nullptr, &family) != gdip::kOk) family = nullptr;
  shared->families.emplace(name, family);  // a missing family is not looked up again
  return family;
}

gdip::GpStringFormat* SharedCentredFormat() {
  Shared* shared = SharedObjects();
  if (!shared) return nullptr;
  if (!shared->centred) {
    gdip::GpStringFormat* format = nullptr;
    if (GdipCreateStringFormat(0, 0, &format) != gdip::kOk) return nullptr;
    GdipSetStringFormatAlign(format, gdip::kStringAlignmentCenter);
    GdipSetStringFormatLineAlign(format, gdip::kStringAlignmentCenter);
    shared->centred = format;
  }
  return shared->centred;
}

namespace {

// A path's points and their types.
struct Outline {
  std::vector<gdip::PointF> points;
  std::vector<BYTE> types;
};

bool ReadOutline(gdip::GpPath* path, Outline* out) {
  INT n = 0;
  if (GdipGetPointCount(path, &n) != gdip::kOk || n <= 0) return false;
  out->points.resize(static_cast<size_t>(n));
  out->types.resize(static_cast<size_t>(n));
  return GdipGetPathPoints(path, out->points.data(), n) == gdip::kOk &&
         GdipGetPathTypes(path, out->types.data(), n) == gdip::kOk;
}

// Lays `text` out centred on the origin into `out`.
bool LayOut(const std::string& family, float em, const std::wstring& text, Outline* out) {
  gdip::GpFontFamily* fontFamily = SharedFontFamily(family);
  gdip::GpStringFormat* format = SharedCentredFormat();
  gdip::GpPath* path = nullptr;
  if (!fontFamily || !format || GdipCreatePath(gdip::kFillModeAlternate, &path) != gdip::kOk) return false;
  const gdip::RectF layout{0.f, 0.f, 0.f, 0.f};
  const bool ok = GdipAddPathString(path, text.c_str(), static_cast<INT>(text.size()), fontFamily,
                                    gdip::kFontStyleRegular, em, &layout, format) == gdip::kOk &&
                  ReadOutline(path, out);
  GdipDeletePath(path);
  return ok;
}

// Keeps the outline as the text's path, moved so that its glyphs' bounds
// are centred on the origin: the same path whichever layout it came from.
const LabelPath* Keep(Shared& shared, std::tuple<std::string, float, std::wstring> key, Outline& outline) {
  if (outline.points.empty()) return nullptr;
  LabelPath label;
  if (GdipCreatePath2(outline.points.data(), outline.types.data(), static_cast<INT>(outline.points.size()),
                      gdip::kFillModeAlternate, &label.path) != gdip::kOk)
    return nullptr;
  gdip::RectF ink{};
  if (GdipGetPathWorldBounds(label.path, &ink, nullptr, nullptr) != gdip::kOk) {
    GdipDeletePath(label.path);
    return nullptr;
  }
  GdipDeletePath(label.path);
  const float cx = ink.X + ink.Width / 2, cy = ink.Y + ink.Height / 2;
  for (gdip::PointF& p : outline.points) p = {p.X - cx, p.Y - cy};
  if (GdipCreatePath2(outline.points.data(), outline.types.data(), static_cast<INT>(outline.points.size()),
                      gdip::kFillModeAlternate, &label.path) != gdip::kOk)
    return nullptr;
  label.ink = {ink.X - cx, ink.Y - cy, ink.Width, ink.Height};
  if (shared.labels.size() >= kMaxKeptLabels) ClearLabels(shared);
  return &shared.labels.emplace(std::move(key), label).first->second;
}

}  // namespace

const LabelPath* SharedLabelPath(const std::string& family, float em, const std::wstring& text) {
  Shared* shared = SharedObjects();
  if (!shared) return nullptr;
  auto key = std::make_tuple(family, em, text);
  auto found = shared->labels.find(key);
  if (found != shared->labels.end()) return &found->second;
  Outline outline;
  if (!LayOut(family, em, text, &outline)) return nullptr;
  return Keep(*shared, std::move(key), outline);
}

void PrepareLabelPaths(const std::string& family, float em, const std::vector<std::wstring>& texts) {
  Shared* shared = SharedObjects();
  if (!shared) return;
  // The new texts, once each; one with a space or a control character is
  // laid out alone (its glyphs could not be told from the next text's).
  std::vector<const std::wstring*> fresh;
  for (const std::wstring& text : texts) {
    if (text.empty() || std::any_of(text.begin(), text.end(), [](wchar_t c) { return c <= L' '; })) continue;
    if (shared->labels.count(std::make_tuple(family, em, text))) continue;
    if (std::none_of(fresh.begin(), fresh.end(), [&](const std::wstring* t) { return *t == text; }))
      fresh.push_back(&text);
  }
  if (fresh.size() < 2) return;
  if (shared->labels.size() + fresh.size() > kMaxKeptLabels) ClearLabels(*shared);
  // One line, the texts four spaces apart: over an em between texts, while
  // the glyphs of a text lie well within one of each other.
  std::wstring line;
  for (const std::wstring* t : fresh) (line += *t) += L"    ";
  line.resize(line.size() - 4);
  Outline all;
  if (!LayOut(family, em, line, &all)) return;

  // The figures (each starts at a point of type 0), grouped into texts by
  // their horizontal extents.
  struct Figure {
    size_t start, end;
    float left, right;
  };
  std::vector<Figure> figures;
  for (size_t i = 0; i < all.points.size(); ++i) {
    if ((all.types[i] & 0x07) == 0) {
      if (!figures.empty()) figures.back().end = i;
      figures.push_back({i, all.points.size(), all.points[i].X, all.points[i].X});
    }
    if (figures.empty()) return;
    figures.back().left = std::min(figures.back().left, all.points[i].X);
    figures.back().right = std::max(figures.back().right, all.points[i].X);
  }
  std::vector<size_t> order(figures.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return figures[a].left < figures[b].left; });
  std::vector<size_t> group(figures.size());
  size_t groups = 0;
  float right = 0.f;
  for (size_t k = 0; k < order.size(); ++k) {
    const Figure& f = figures[order[k]];
    if (k == 0 || f.left > right + 0.6f * em) ++groups;
    right = k == 0 ? f.right : std::max(right, f.right);
    group[order[k]] = groups - 1;
  }
  // A text without glyphs, or glyphs far apart: each is laid out alone.
  if (groups != fresh.size()) return;
  for (size_t g = 0; g < fresh.size(); ++g) {
    Outline one;
    for (size_t i = 0; i < figures.size(); ++i) {
      if (group[i] != g) continue;
      one.points.insert(one.points.end(), all.points.begin() + figures[i].start, all.points.begin() + figures[i].end);
      one.types.insert(one.types.end(), all.types.begin() + figures[i].start, all.types.begin() + figures[i].end);
    }
    Keep(*shared, std::make_tuple(family, em, *fresh[g]), one);
  }
}

}  // namespace platform::win32
