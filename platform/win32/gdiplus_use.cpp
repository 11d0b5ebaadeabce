#include "platform/win32/gdiplus_use.h"

#include "platform/win32/scene_painter.h"

#include <map>
#include <new>
#include <tuple>

namespace platform::win32::gdip {
struct GpMatrix;
}

extern "C" {
gdip::GpStatus WINAPI GdipResetPath(gdip::GpPath* path);
gdip::GpStatus WINAPI GdipGetPathWorldBounds(gdip::GpPath* path, gdip::RectF* bounds,
                                             const gdip::GpMatrix* matrix, const gdip::GpPen* pen);
}

namespace platform::win32 {

namespace {

// Everything made while GDI+ runs; released before it shuts down.
struct Shared {
  std::map<std::string, gdip::GpFontFamily*> families;
  gdip::GpStringFormat* centred = nullptr;
  gdip::GpPath* measure = nullptr;
  std::map<std::tuple<std::string, float, std::wstring>, gdip::RectF> inkBounds;
};

std::mutex gLifeMutex;  // users, token, start count
int gUsers = 0;
ULONG_PTR gToken = 0;
int gStarts = 0;
Shared* gShared = nullptr;

// A label text not seen before is measured and kept; a plot's level labels
// change with every design, so the table is emptied when it grows large.
constexpr size_t kMaxKeptBounds = 512;

void ReleaseShared() {
  std::lock_guard<std::mutex> paint(GdiplusPaintMutex());
  if (!gShared) return;
  for (auto& entry : gShared->families) {
    if (entry.second) GdipDeleteFontFamily(entry.second);
  }
  if (gShared->centred) GdipDeleteStringFormat(gShared->centred);
  if (gShared->measure) GdipDeletePath(gShared->measure);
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

bool SharedInkBounds(const std::string& family, float em, const std::wstring& text, gdip::RectF* bounds) {
  Shared* shared = SharedObjects();
  if (!shared) return false;
  auto key = std::make_tuple(family, em, text);
  auto found = shared->inkBounds.find(key);
  if (found != shared->inkBounds.end()) {
    *bounds = found->second;
    return true;
  }
  gdip::GpFontFamily* fontFamily = SharedFontFamily(family);
  gdip::GpStringFormat* format = SharedCentredFormat();
  if (!fontFamily || !format) return false;
  if (!shared->measure && GdipCreatePath(gdip::kFillModeAlternate, &shared->measure) != gdip::kOk) {
    shared->measure = nullptr;
    return false;
  }
  const gdip::RectF origin{0.f, 0.f, 0.f, 0.f};
  GdipResetPath(shared->measure);
  if (GdipAddPathString(shared->measure, text.c_str(), static_cast<INT>(text.size()), fontFamily,
                        gdip::kFontStyleRegular, em, &origin, format) != gdip::kOk)
    return false;
  gdip::RectF ink{};
  if (GdipGetPathWorldBounds(shared->measure, &ink, nullptr, nullptr) != gdip::kOk) return false;
  if (shared->inkBounds.size() >= kMaxKeptBounds) shared->inkBounds.clear();
  shared->inkBounds.emplace(std::move(key), ink);
  *bounds = ink;
  return true;
}

}  // namespace platform::win32
