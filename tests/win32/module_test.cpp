// Drives the real Quorel.dll as a host and a user would: loaded with
// LoadLibrary, reached only through its exports and its table, its real
// dialogs acted on with window messages, its pictures read back as pixels.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/win32/module_fixture.h"

using namespace win32test;

namespace {

TEST_F(ModuleTest, TypingGAndEnterFitsGbAndTheEffectFilters) {
  ShowDialog();
  EXPECT_NEAR(GainAt(5000), 1.0, 1e-6) << "default design passes the signal";
  Type(3018, "6");
  PressEnter(3018);
  EXPECT_EQ(TextOf(Item(3018)), "6");
  EXPECT_EQ(TextOf(Item(3003)), "1.00");
  EXPECT_NEAR(20 * std::log10(GainAt(5000)), 6.0, 0.1) << "peak gain at f0";
  EXPECT_NEAR(20 * std::log10(GainAt(200)), 0.0, 0.1) << "reference level far from the band";
}

// Fields are read through a short stack buffer; a text longer than that
// (set by a program, not typed: typing stops at 16 characters) is read whole.
TEST_F(ModuleTest, AFieldTextLongerThanTheShortBufferIsReadWhole) {
  ShowDialog();
  const std::string text = std::string(69, '0') + "6";
  SetWindowTextA(Item(3018), text.c_str());
  SetFocus(Item(3018));
  PressEnter(3018);
  EXPECT_EQ(TextOf(Item(3018)), "6");
  EXPECT_NEAR(20 * std::log10(GainAt(5000)), 6.0, 0.1);
}

TEST_F(ModuleTest, MovingTheFocusCommitsTheField) {
  ShowDialog();
  Type(3018, "3");
  SetFocus(Item(3006));
  PumpMessages();
  EXPECT_EQ(TextOf(Item(3003)), "1.00");
}

TEST_F(ModuleTest, WheelStepsAField) {
  ShowDialog();
  SendMessageW(Item(3008), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  PumpMessages();
  EXPECT_EQ(TextOf(Item(3008)), "6");
  SendMessageW(Item(3007), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  PumpMessages();
  EXPECT_EQ(TextOf(Item(3007)), "1.1");
  SendMessageW(Item(3006), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  PumpMessages();
  EXPECT_EQ(TextOf(Item(3006)), "4.9");
}

// The filter list stepped with the keyboard, as a user does with the focus
// on it: only Elliptic (the last item, type 4) enables Gs and the tolerance.
TEST_F(ModuleTest, PickingEllipticEnablesGsAndTolerance) {
  ShowDialog();
  HWND list = Item(3000);
  int elliptic = static_cast<int>(SendMessageA(list, CB_FINDSTRINGEXACT, -1,
                                               reinterpret_cast<LPARAM>("Elliptic")));
  ASSERT_EQ(elliptic, 3);
  EXPECT_EQ(SendMessageW(list, CB_GETITEMDATA, elliptic, 0), 4);
  SetFocus(list);
  PumpMessages();
  ASSERT_EQ(GetFocus(), list);
  struct Step {
    WPARAM key;
    int item;
    bool ellipticFields;
  };
  for (const Step& step : {Step{VK_END, 3, true}, Step{VK_UP, 2, false}, Step{VK_DOWN, 3, true},
                           Step{VK_HOME, 0, false}}) {
    SCOPED_TRACE("key " + std::to_string(step.key));
    PostMessageW(list, WM_KEYDOWN, step.key, 0x00000001);
    PostMessageW(list, WM_KEYUP, step.key, 0xC0000001);
    PumpMessages();
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), step.item);
    EXPECT_EQ(IsWindowEnabled(Item(3002)) != FALSE, step.ellipticFields) << "Gs";
    EXPECT_EQ(IsWindowEnabled(Item(3009)) != FALSE, step.ellipticFields) << "tolerance";
  }
}

TEST_F(ModuleTest, BypassBoxBypassesTheFilter) {
  ShowDialog();
  Type(3018, "12");
  PressEnter(3018);
  ASSERT_GT(GainAt(5000), 3.0);
  Click(Item(3011));
  EXPECT_EQ(SendMessageW(Item(3011), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_NEAR(GainAt(5000), 1.0, 1e-9);
  Click(Item(3011));
  EXPECT_GT(GainAt(5000), 3.0);
}

TEST_F(ModuleTest, FftWidensBy353AndBack) {
  ShowDialog();
  Type(3018, "6");
  PressEnter(3018);
  // On to the button, as a user going to press it: no caret in the pictures.
  SetFocus(Item(3015));
  PumpMessages();
  RECT narrow{};
  GetWindowRect(dialog, &narrow);
  EXPECT_TRUE(SavePng(CaptureWindow(dialog, false), ScreenshotFolder() + "\\dialog-narrow.png"));
  Click(Item(3015));
  RECT wide{};
  GetWindowRect(dialog, &wide);
  EXPECT_EQ(wide.right - wide.left, narrow.right - narrow.left + 353);
  EXPECT_EQ(wide.bottom - wide.top, narrow.bottom - narrow.top);
  EXPECT_EQ(wide.left, narrow.left);
  EXPECT_TRUE(SavePng(CaptureWindow(dialog, false), ScreenshotFolder() + "\\dialog-plot.png"));
  Click(Item(3015));
  RECT back{};
  GetWindowRect(dialog, &back);
  EXPECT_TRUE(EqualRect(&back, &narrow));
}

TEST_F(ModuleTest, PlotShowsBackgroundAndTheCurveOfTheDesign) {
  const Capture c = PlotOfA6DbBoost();
  ASSERT_EQ(c.width, 306);
  ASSERT_EQ(c.height, 198);
  EXPECT_EQ(c.at(303, 100), RGB(130, 130, 130)) << "background right of the frame";
  EXPECT_EQ(c.at(295, 150), RGB(130, 130, 130));
  // The curve (the only white) of G 6 dB at 5 kHz over 0 dB: its peak row is
  // 20 + 89 - 6 * 178 / 80 = 95.65 and its far rows lie on the 0 dB line.
  int topRow = c.height, topColumn = -1;
  std::vector<int> lowColumnsRows;
  for (int x = 31; x < 30 + 256; ++x)
    for (int y = 21; y < c.height; ++y)
      if (c.at(x, y) == RGB(255, 255, 255)) {
        if (y < topRow) {
          topRow = y;
          topColumn = x;
        }
        if (x < 45) lowColumnsRows.push_back(y);
      }
  EXPECT_NEAR(topRow, 96, 2);
  EXPECT_NEAR(topColumn, 30 + 256 * 5000.0 / 22050.0, 4);
  ASSERT_FALSE(lowColumnsRows.empty());
  for (int y : lowColumnsRows) EXPECT_NEAR(y, 109, 1);
}

// Each label's ink (every pixel off the background) is centred on its point:
// the frequency labels on (30 + i * 23, 7), "kHz" on (W - 10, 7), "dB" on
// (12, 5), and the level labels of G 6 dB over 0 dB on their rows, 6.0 at
// 20 + 89 - 6 * 178 / 80 and -0.0 on the 0 dB line.
TEST_F(ModuleTest, PlotLabelsAreCentredOnTheirPoints) {
  const Capture c = PlotOfA6DbBoost();
  ASSERT_EQ(c.width, 306);
  ASSERT_EQ(c.height, 198);
  struct Case {
    std::string text;
    double x, y;
  };
  std::vector<Case> cases;
  for (int i = 1; i <= 10; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%1.1f", i * (kSampleRateHz / 2) / 11000.0);
    cases.push_back({text, 30.0 + i * 23, 7.0});
  }
  cases.push_back({"kHz", c.width - 10.0, 7.0});
  cases.push_back({"dB", 12.0, 5.0});
  cases.push_back({"6.0", 12.0, 20 + 89 - 6 * 178.0 / 80});
  cases.push_back({"-0.0", 12.0, 109.0});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    // A box around the point, kept off the frame (column 29, row 20 on)
    // and, for the top labels, off the plot area.
    const bool left = k.x < 29;
    const bool topRow = k.y < 19;
    const int x0 = std::max(left ? 0 : 30, static_cast<int>(k.x) - 11);
    const int x1 = std::min(left ? 28 : 305, static_cast<int>(k.x) + 11);
    const int y0 = topRow ? 0 : static_cast<int>(k.y) - 6;
    const int y1 = topRow ? 18 : static_cast<int>(k.y) + 6;
    int minX = c.width, maxX = -1, minY = c.height, maxY = -1;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (x != 286 && c.at(x, y) != RGB(130, 130, 130)) {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
    ASSERT_GE(maxX, 0) << "no ink";
    EXPECT_NEAR((minX + maxX) / 2.0, k.x, 1.0) << minX << ".." << maxX;
    EXPECT_NEAR((minY + maxY) / 2.0, k.y, 1.0) << minY << ".." << maxY;
  }
}

TEST_F(ModuleTest, ShapeWindowShowsThePicturesOfTheModule) {
  ShowDialog();
  Click(Item(3019));
  HWND shapes = FindShapeWindow();
  ASSERT_NE(shapes, nullptr);
  EXPECT_TRUE(IsWindowVisible(shapes));
  auto expectPicture = [&](int bitmapId) {
    HBITMAP bitmap = LoadBitmapW(TheModule().handle, MAKEINTRESOURCEW(bitmapId));
    ASSERT_NE(bitmap, nullptr);
    Capture picture = CaptureBitmap(bitmap);
    DeleteObject(bitmap);
    ASSERT_EQ(picture.width, 230);
    ASSERT_EQ(picture.height, 169);
    Capture shown = CaptureWindow(shapes, true);
    // The group box frames the picture and covers the pixels under its
    // frame (where the frame lies depends on the dialog font's size).
    RECT frame{};
    for (HWND h = GetWindow(shapes, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
      if ((GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) {
        GetWindowRect(h, &frame);
        MapWindowPoints(HWND_DESKTOP, shapes, reinterpret_cast<POINT*>(&frame), 2);
      }
    ASSERT_GT(frame.right, 0);
    int differing = 0, compared = 0;
    for (int y = 0; y < 169; ++y)
      for (int x = 0; x < 230; ++x) {
        if (10 + x <= frame.left + 2 || 10 + x >= frame.right - 3 || 10 + y <= frame.top + 8 ||
            10 + y >= frame.bottom - 3)
          continue;
        ++compared;
        if (shown.at(10 + x, 10 + y) != picture.at(x, y)) {
          if (differing++ < 5)
            ADD_FAILURE() << "(" << x << "," << y << ") shown " << std::hex << shown.at(10 + x, 10 + y)
                          << " picture " << picture.at(x, y);
        }
      }
    EXPECT_GT(compared, 220 * 140);
    EXPECT_EQ(differing, 0) << "bitmap " << bitmapId << " at (10, 10)";
  };
  expectPicture(3017);
  EXPECT_TRUE(SavePng(CaptureWindow(shapes, false), ScreenshotFolder() + "\\shape-window.png"));
  Click(GetDlgItem(shapes, 3023));
  EXPECT_EQ(SendMessageW(GetDlgItem(shapes, 3023), BM_GETCHECK, 0, 0), BST_CHECKED);
  expectPicture(3013);
  EXPECT_EQ(SendMessageW(Item(3000), CB_GETCURSEL, 0, 0), 0) << "the filter list stays";
}

TEST_F(ModuleTest, ClosingHidesTheDialogAndTheShapeWindow) {
  ShowDialog();
  Click(Item(3019));
  HWND shapes = FindShapeWindow();
  ASSERT_TRUE(shapes && IsWindowVisible(shapes));
  SendMessageW(dialog, WM_CLOSE, 0, 0);
  PumpMessages();
  EXPECT_FALSE(IsWindowVisible(dialog));
  EXPECT_FALSE(IsWindowVisible(shapes));
  EXPECT_TRUE(IsWindow(dialog)) << "hidden, not destroyed";
}

// The shape window under a host that runs the dialog manager for it: Enter
// (its hidden "Close" button) keeps it shown; Escape and the close box hide
// it, and "?" shows it again.
TEST_F(ModuleTest, ShapeWindowKeepsEnterAndHidesOnEscapeAndItsCloseBox) {
  ShowDialog();
  HWND shapes = FindShapeWindow();
  ASSERT_NE(shapes, nullptr);
  HWND radio = GetDlgItem(shapes, 3020);
  auto pressKey = [&](WPARAM key, WPARAM character, LPARAM scan) {
    PostMessageW(radio, WM_KEYDOWN, key, scan);
    PostMessageW(radio, WM_CHAR, character, scan);
    PostMessageW(radio, WM_KEYUP, key, scan | 0xC0000000);
    PumpMessages(shapes, true);
  };
  struct Case {
    const char* name;
    std::function<void()> act;
    bool staysShown;
  };
  const Case cases[] = {
      {"Enter", [&] { pressKey(VK_RETURN, '\r', 0x001C0001); }, true},
      {"Escape", [&] { pressKey(VK_ESCAPE, 0x1B, 0x00010001); }, false},
      {"WM_CLOSE", [&] { SendMessageW(shapes, WM_CLOSE, 0, 0); }, false},
      {"close box", [&] { SendMessageW(shapes, WM_SYSCOMMAND, SC_CLOSE, 0); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Click(Item(3019));
    ASSERT_TRUE(IsWindowVisible(shapes));
    SetFocus(radio);
    PumpMessages();
    ASSERT_EQ(GetFocus(), radio);
    k.act();
    PumpMessages(shapes, true);
    EXPECT_EQ(IsWindowVisible(shapes) != FALSE, k.staysShown);
    EXPECT_TRUE(IsWindow(shapes)) << "hidden, not destroyed";
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the parameter dialog stays";
  }
}

TEST_F(ModuleTest, EnterAndEscapeInAFieldLeaveTheDialogOpen) {
  ShowDialog();
  for (bool dialogManager : {false, true}) {
    SCOPED_TRACE(dialogManager ? "host runs the dialog manager" : "plain message loop");
    SetFocus(Item(3007));
    PressEnter(3007, dialogManager);
    EXPECT_TRUE(IsWindowVisible(dialog));
    PostMessageW(Item(3007), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(Item(3007), WM_CHAR, 0x1B, 0x00010001);
    PumpMessages(dialog, dialogManager);
    EXPECT_TRUE(IsWindowVisible(dialog));
  }
  // The dialog manager's own Enter and Escape commands leave it open too.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  PumpMessages();
  EXPECT_TRUE(IsWindowVisible(dialog));
}

TEST_F(ModuleTest, EnterInAFieldCommitsWhenTheHostRunsTheDialogManager) {
  ShowDialog();
  Type(3018, "3");
  PressEnter(3018, true);
  EXPECT_EQ(TextOf(Item(3003)), "1.00");
}

}  // namespace
