#include "platform/win32/gdiplus_use.h"

#include "platform/win32/label_blocks.h"
#include "platform/win32/scene_painter.h"

#include <map>
#include <new>
#include <tuple>

namespace platform::win32::gdip {
struct GpMatrix;
}

extern "C" {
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

const LabelPath* SharedLabelPath(const std::string& family, float em, const std::wstring& text) {
  Shared* shared = SharedObjects();
  if (!shared) return nullptr;
  auto key = std::make_tuple(family, em, text);
  auto found = shared->labels.find(key);
  if (found != shared->labels.end()) return &found->second;
  gdip::GpFontFamily* fontFamily = SharedFontFamily(family);
  gdip::GpStringFormat* format = SharedCentredFormat();
  if (!fontFamily || !format) return nullptr;
  LabelPath label;
  if (GdipCreatePath(gdip::kFillModeAlternate, &label.path) != gdip::kOk) return nullptr;
  const gdip::RectF origin{0.f, 0.f, 0.f, 0.f};
  if (GdipAddPathString(label.path, text.c_str(), static_cast<INT>(text.size()), fontFamily,
                        gdip::kFontStyleRegular, em, &origin, format) != gdip::kOk ||
      GdipGetPathWorldBounds(label.path, &label.ink, nullptr, nullptr) != gdip::kOk) {
    GdipDeletePath(label.path);
    return nullptr;
  }
  if (shared->labels.size() >= kMaxKeptLabels) ClearLabels(*shared);
  return &shared->labels.emplace(std::move(key), label).first->second;
}

}  // namespace platform::win32
