// The real window layer's binding of objects to windows: every message of a
// bound window reaches its own object while windows come and go (handles
// may be reused), an edit control's text is read as asked, whatever its
// length against the stack buffer of the read, and a plot changed while
// hidden shows its latest picture once shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Before <windows.h>: its headers define `cdecl` as a macro, which would
// change the boundary's calling-convention attribute in this file.
#include "module/plugin.h"
#include "tools/quorel-host/loading/host_session.h"

#include <windows.h>
// The window layer's member names, not the system's A/W macros.
#undef SetWindowText
#undef SendMessage

#include "analysis/plot/graph.h"
#include "platform/win32/gdi_count.h"
#include "tests/win32/pump_messages.h"

namespace {

// Pixels of the plot's window on the screen, every third one in each
// direction of its top 170 rows (the dialog's template lays the plot
// panel's frame and the range field over its lowest rows, and they paint
// over it when the dialog is shown): how many were compared and how many
// differ from the plot's canvas.
struct ShownPixels {
  int compared = 0, off = 0;
};

ShownPixels CompareWithTheCanvas(Graph& plot) {
  HWND hwnd = static_cast<HWND>(plot.handle());
  HDC dc = GetDC(hwnd);
  const platform::Rect r = plot.GetClientRect();
  ShownPixels p;
  for (int y = 0; y < r.height() && y < 170; y += 3) {
    for (int x = 0; x < r.width(); x += 3) {
      const platform::Rgb drawn = plot.canvas().PixelAt(x, y);
      ++p.compared;
      if (GetPixel(dc, x, y) != RGB(drawn.r, drawn.g, drawn.b)) ++p.off;
    }
  }
  ReleaseDC(hwnd, dc);
  return p;
}

constexpr unsigned kWhoAreYou = WM_APP + 21;

// A child window that answers kWhoAreYou with its tag.
class Tagged : public platform::ChildWindow {
 public:
  explicit Tagged(int tag) : tag_(tag) {}
  intptr_t WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) override {
    if (msg == kWhoAreYou) return tag_;
    return platform::ChildWindow::WindowProc(msg, wParam, lParam);
  }
  int tag() const { return tag_; }

 private:
  int tag_;
};

class WindowBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetRecording(false);
    fx = static_cast<PlugIn*>(host.CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); }));
    ASSERT_NE(fx, nullptr);
  }
  void TearDown() override { host.Destroy(); }

  HostSession host{512, 48000};
  PlugIn* fx = nullptr;
};

TEST_F(WindowBindingTest, MessagesReachTheirOwnObjectsWhileWindowsComeAndGo) {
  const int boundBefore = platform::win32::LiveBoundWindows();
  std::vector<std::unique_ptr<Tagged>> windows;
  int nextTag = 1;
  auto make = [&] {
    auto w = std::make_unique<Tagged>(nextTag++);
    ASSERT_TRUE(w->Create(fx->dialog, platform::Rect{0, 0, 20, 20}, "T", 7000 + w->tag()));
    windows.push_back(std::move(w));
  };
  auto check = [&](const char* when) {
    int live = 0;
    for (const auto& w : windows) {
      if (!w || !w->handle()) continue;
      ++live;
      EXPECT_EQ(SendMessageW(static_cast<HWND>(w->handle()), kWhoAreYou, 0, 0), w->tag()) << when;
    }
    EXPECT_EQ(platform::win32::LiveBoundWindows(), boundBefore + live) << when;
  };

  for (int i = 0; i < 40; ++i) make();
  check("after creation");
  // Some objects go with their windows, some windows go under their living
  // objects (the object is unbound by the window's last message).
  for (size_t i = 0; i < windows.size(); i += 3) windows[i].reset();
  for (size_t i = 1; i < windows.size(); i += 3) {
    ::DestroyWindow(static_cast<HWND>(windows[i]->handle()));
    EXPECT_EQ(windows[i]->handle(), nullptr);
  }
  check("after destruction");
  // New windows may get the handles of the destroyed ones.
  for (int i = 0; i < 30; ++i) make();
  check("after new creations");
  windows.clear();
  EXPECT_EQ(platform::win32::LiveBoundWindows(), boundBefore);
}

TEST_F(WindowBindingTest, FieldTextsAreReadUpToTheCharactersAsked) {
  CEditExt& field = fx->dialog.Field(3003);
  for (size_t length : {0u, 1u, 5u, 58u, 59u, 60u, 63u, 64u, 65u, 200u}) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));
    field.SetWindowText(text.c_str());
    for (int asked : {1, 3, 59, 62, 63, 64, 65, 100, 4096}) {
      EXPECT_EQ(field.GetText(asked), text.substr(0, static_cast<size_t>(asked)))
          << length << " characters, " << asked << " asked";
    }
    EXPECT_EQ(field.GetText(0), "");
  }
}

TEST_F(WindowBindingTest, APlotChangedWhileHiddenShowsItsLatestPicture) {
  Graph* plot = fx->dialog.GetPlot(0);
  ASSERT_NE(plot, nullptr);
  auto picture = [&] {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 198; y += 2)
      for (int x = 0; x < 306; x += 2) {
        const platform::Rgb c = plot->canvas().PixelAt(x, y);
        pixels.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
      }
    return pixels;
  };
  const std::vector<uint32_t> before = picture();
  std::vector<double> samples(1022, 0.0);
  samples[0] = 1.0;
  samples[1] = 0.9;
  plot->SetData(samples.data(), 1022);  // while the dialog is hidden
  EXPECT_NE(picture(), before) << "the canvas takes the new curve while hidden";
  fx->dialog.Show(true);
  fx->dialog.OnFft();  // the plot's panel
  win32test::PumpMessages();
  const ShownPixels shown = CompareWithTheCanvas(*plot);
  EXPECT_GT(shown.compared, 1000) << "the plot is on the screen";
  EXPECT_EQ(shown.off, 0) << "shown";
  // Shown, a new curve is on the screen as soon as SetData returns.
  samples[1] = -0.9;
  plot->SetData(samples.data(), 1022);
  const ShownPixels changed = CompareWithTheCanvas(*plot);
  EXPECT_EQ(changed.compared, shown.compared);
  EXPECT_EQ(changed.off, 0) << "after a change while shown";
  fx->dialog.Show(false);
  win32test::PumpMessages();
}

}  // namespace
