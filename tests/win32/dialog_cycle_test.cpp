// A thousand lives of the dialog, each as a user has it: open (the effect
// and its dialog), paint, change the gain as typed (text, Enter: the
// redesign repaints the plot), close. Wine reports no GUI resource
// counts, so the window layer's own counts of its GDI objects and bound
// windows are read; memory is the program's live C++ allocations and the
// process's private bytes. GDI+ starts once while an effect lives and is
// shut down with the last one.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Before <windows.h>: its headers define `cdecl` as a macro, which would
// change the boundary's calling-convention attribute in this file.
#include "module/plugin.h"
#include "tools/quorel-host/loading/host_session.h"

#include <windows.h>
#include <psapi.h>
// The window layer's member names, not the system's A/W macros.
#undef SetWindowText
#undef SendMessage

#include "platform/win32/gdi_count.h"
#include "platform/win32/gdiplus_use.h"
#include "tests/win32/pump_messages.h"

namespace {

std::atomic<long> gLiveAllocations{0};

}  // namespace

void* operator new(size_t bytes) {
  void* p = std::malloc(bytes ? bytes : 1);
  if (!p) throw std::bad_alloc();
  ++gLiveAllocations;
  return p;
}
void* operator new[](size_t bytes) { return operator new(bytes); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
  void* p = std::malloc(bytes ? bytes : 1);
  if (p) ++gLiveAllocations;
  return p;
}
void* operator new[](size_t bytes, const std::nothrow_t& t) noexcept { return operator new(bytes, t); }
void operator delete(void* p) noexcept {
  if (!p) return;
  --gLiveAllocations;
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace {

size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PagefileUsage : 0;
}

struct Counts {
  int gdi, windows;
  long allocations;
  bool operator==(const Counts&) const = default;
};

Counts Now() {
  return {platform::win32::LiveGdiObjects(), platform::win32::LiveBoundWindows(), gLiveAllocations.load()};
}

void OneLife(int life) {
  HostSession host(512, 48000);
  host.SetRecording(false);
  auto* fx = static_cast<PlugIn*>(host.CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); }));
  ASSERT_NE(fx, nullptr);
  // Every life paints the plot's picture (the change below redraws it with
  // GDI+ into its canvas); every 100th also shows the dialog and paints its
  // windows, since Wine waits two seconds for the X server when a shown
  // window is destroyed.
  if (life % 100 == 0) {
    fx->dialog.Show(true);
    RedrawWindow(static_cast<HWND>(fx->dialog.handle()), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  CEditExt& gain = fx->dialog.Field(3018);
  gain.SetWindowText(life % 2 ? "9.5" : "11");
  gain.SendMessage(WM_KEYDOWN, VK_RETURN, 0x001C0001);
  win32test::PumpMessages();
  host.Destroy();  // closes the dialog with the effect
  win32test::PumpMessages();
}

TEST(DialogCycle, AThousandLivesLeaveNoGdiUserOrMemoryGrowth) {
  ASSERT_FALSE(platform::win32::GdiplusRunning());
  {
    // One effect stays open throughout, as in a host with another instance:
    // GDI+ then starts once for all the lives.
    HostSession resident(512, 48000);
    resident.SetRecording(false);
    ASSERT_NE(resident.CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); }), nullptr);
    const int starts = platform::win32::GdiplusStartCount();
    for (int life = 0; life < 20; ++life) OneLife(life);  // caches and first-use allocations settle
    const Counts before = Now();
    const size_t bytesBefore = PrivateBytes();
    for (int life = 0; life < 1000; ++life) {
      OneLife(life);
      if (HasFatalFailure()) return;
    }
    const Counts after = Now();
    EXPECT_EQ(after.gdi, before.gdi) << "GDI objects of the window layer";
    EXPECT_EQ(after.windows, before.windows) << "bound windows";
    EXPECT_EQ(after.allocations, before.allocations) << "live C++ allocations";
    EXPECT_LT(PrivateBytes(), bytesBefore + (1u << 20)) << "private bytes grew by over 1 MiB";
    EXPECT_EQ(platform::win32::GdiplusStartCount(), starts) << "GDI+ started again while an effect lived";
    EXPECT_GT(before.windows, 0) << "the resident effect's windows are counted";
    resident.Destroy();
    win32test::PumpMessages();
  }
  EXPECT_FALSE(platform::win32::GdiplusRunning()) << "shut down with the last effect";
  EXPECT_EQ(platform::win32::LiveGdiObjects(), 0);
  EXPECT_EQ(platform::win32::LiveBoundWindows(), 0);
}

}  // namespace
