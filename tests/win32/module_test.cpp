// Drives the real Quorel.dll as a host and a user would: loaded with
// LoadLibrary, reached only through its exports and its table, its real
// dialogs acted on with window messages, its pictures read back as pixels.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "res/dialog_templates.h"
#include "tests/win32/module_harness.h"

using namespace win32test;

namespace {

constexpr int kPlotId = 123456;

std::string ScreenshotFolder() {
  std::string dir = ProgramFolder() + "\\..\\screenshots";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

// The shape window: the dialog of this thread with the radio button 3020.
BOOL CALLBACK PickShapeWindow(HWND h, LPARAM result) {
  if (GetDlgItem(h, 3020)) {
    *reinterpret_cast<HWND*>(result) = h;
    return FALSE;
  }
  return TRUE;
}

HWND FindShapeWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &PickShapeWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(TheModule().handle, nullptr) << "Quorel.dll did not load";
    ASSERT_NE(TheModule().load, nullptr);
    effect = TheModule().load(&AnswerHost, 7, 9);
    ASSERT_NE(effect, nullptr);
    dialog = static_cast<HWND>(effect->GetEditorWindow());
    ASSERT_TRUE(IsWindow(dialog));
    PumpMessages();
  }
  void TearDown() override {
    if (effect) effect->DeletingDestructor(1);
    PumpMessages();
  }

  HWND Item(int id) const { return GetDlgItem(dialog, id); }

  void ShowDialog() {
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    UpdateWindow(dialog);
    PumpMessages();
  }

  // The plot shown (FFT pressed) after G 6 dB is typed and committed, as
  // its client area's pixels (empty when there is no plot).
  Capture PlotOfA6DbBoost() {
    ShowDialog();
    Click(Item(3015));
    Type(3018, "6");
    PressEnter(3018);
    HWND plot = Item(kPlotId);
    return plot ? CaptureWindow(plot, true) : Capture{};
  }

  // Types `text` into the field as keystrokes, replacing its content.
  void Type(int id, const char* text) {
    HWND edit = Item(id);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (const char* c = text; *c; ++c) SendMessageW(edit, WM_CHAR, static_cast<WPARAM>(*c), 1);
  }

  // Enter as the keyboard delivers it: key down, then the character.
  void PressEnter(int id, bool dialogManager = false) {
    HWND edit = Item(id);
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageW(edit, WM_CHAR, '\r', 0x001C0001);
    PostMessageW(edit, WM_KEYUP, VK_RETURN, 0xC01C0001);
    PumpMessages(dialog, dialogManager);
  }

  void Click(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
    PumpMessages();
  }

  // Gain of the effect at `hz` after several blocks of a sine.
  double GainAt(double hz) {
    std::vector<double> in(kBlockLength), out(kBlockLength), ir(kBlockLength);
    StreamBuffer input{in.data(), 2, 0, kBlockLength, kBlockLength};
    StreamBuffer filtered{out.data(), 2, 0, kBlockLength, kBlockLength};
    StreamBuffer response{ir.data(), 2, 0, kBlockLength, kBlockLength};
    StreamBuffer* inputs[] = {&input};
    StreamBuffer* outputs[] = {&filtered, &response};
    effect->Start();
    double inPower = 0, outPower = 0;
    for (int block = 0; block < 8; ++block) {
      for (int i = 0; i < kBlockLength; ++i)
        in[i] = std::sin(kTwoPiTest * hz * (block * kBlockLength + i) / kSampleRateHz);
      effect->Process(inputs, outputs, 0);
      if (block >= 4)
        for (int i = 0; i < kBlockLength; ++i) {
          inPower += in[i] * in[i];
          outPower += out[i] * out[i];
        }
    }
    effect->Stop();
    return std::sqrt(outPower / inPower);
  }
  static constexpr double kTwoPiTest = 6.283185307179586;

  ZevEffect* effect = nullptr;
  HWND dialog = nullptr;
};

// ---------------------------------------------------------------------------
// The exports and the raw table.

TEST(ModuleExports, GetInfoEffectFillsNameCodeAndInfo) {
  ASSERT_NE(TheModule().getInfo, nullptr);
  char name[16];
  std::memset(name, 'x', sizeof name);
  int32_t code = 0;
  EffectInfo info{0, 0, 1234, 0, 0};
  TheModule().getInfo(name, &code, &info);
  EXPECT_STREQ(name, "Quorel");
  for (int i = 6; i < 12; ++i) EXPECT_EQ(name[i], 0) << i;
  EXPECT_EQ(name[12], 'x');
  EXPECT_EQ(code, 95);
  EXPECT_EQ(info.inputStreams, 1);
  EXPECT_EQ(info.outputStreams, 2);
  EXPECT_EQ(info.hostValue, 1234);
  EXPECT_EQ(info.fourth, 3);
  EXPECT_EQ(info.fifth, 1);
}

// Calls the table by slot number with thiscall function types of its own,
// as a host built by another compiler does; nothing of ZevEffect is used.
TEST(ModuleExports, RawTableSlotsAnswerAsTheHostExpects) {
  using Thiscall0 = void*(__attribute__((thiscall))*)(void* self, unsigned flags);
  using GetNameFn = void(__attribute__((thiscall))*)(void* self, char* name);
  using StreamNameFn = bool(__attribute__((thiscall))*)(void* self, int32_t index, int32_t dir,
                                                        char* text);
  using StreamFormatFn = int(__attribute__((thiscall))*)(void* self, int32_t index, int32_t dir,
                                                         void* format);
  using EditorFn = void*(__attribute__((thiscall))*)(void* self);

  using LoadRaw = void*(__cdecl*)(void* callback, int32_t a, int32_t b);
  auto load = reinterpret_cast<LoadRaw>(GetProcAddress(TheModule().handle, "LoadEffect"));
  ASSERT_NE(load, nullptr);
  void* object = load(reinterpret_cast<void*>(&AnswerHost), 7, 9);
  ASSERT_NE(object, nullptr);
  void** table = *static_cast<void***>(object);
  // Base fields at their fixed offsets.
  auto* bytes = static_cast<unsigned char*>(object);
  EXPECT_EQ(*reinterpret_cast<void**>(bytes + 4), reinterpret_cast<void*>(&AnswerHost));
  EXPECT_EQ(*reinterpret_cast<int32_t*>(bytes + 24), 7);
  EXPECT_EQ(*reinterpret_cast<int32_t*>(bytes + 36), 9);
  EXPECT_EQ(*reinterpret_cast<int32_t*>(bytes + 40), 2);

  char name[12];
  std::memset(name, 'x', sizeof name);
  reinterpret_cast<GetNameFn>(table[1])(object, name);
  EXPECT_EQ(std::string(name, 12), std::string("Quorel\0\0\0\0\0\0", 12));

  struct Case {
    int32_t index, direction;
    const char* name;
  };
  for (const Case& c : {Case{0, 0, "Data"}, Case{5, 0, "Data"}, Case{0, 1, "Filtered Data"},
                        Case{1, 1, "approx. IR"}}) {
    char text[14] = {};
    EXPECT_TRUE(reinterpret_cast<StreamNameFn>(table[5])(object, c.index, c.direction, text));
    EXPECT_STREQ(text, c.name) << c.index << "," << c.direction;
  }
  char untouched[14] = "unchanged";
  EXPECT_TRUE(reinterpret_cast<StreamNameFn>(table[5])(object, 2, 1, untouched));
  EXPECT_STREQ(untouched, "unchanged");

  for (int32_t direction : {0, 1}) {
    unsigned char format[20];
    std::memset(format, 0xAB, sizeof format);
    EXPECT_EQ(reinterpret_cast<StreamFormatFn>(table[12])(object, 0, direction, format), direction);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(format + 4), 2);  // sampleType
    EXPECT_EQ(format[8], 0);                                // flag
    EXPECT_EQ(*reinterpret_cast<int32_t*>(format + 12), kBlockLength);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(format + 16), kBlockLength);
  }
  unsigned char format[20];
  std::memset(format, 0xAB, sizeof format);
  EXPECT_EQ(reinterpret_cast<StreamFormatFn>(table[12])(object, 0, 2, format), -1);
  EXPECT_EQ(format[4], 0xAB);

  HWND editor = static_cast<HWND>(reinterpret_cast<EditorFn>(table[13])(object));
  EXPECT_TRUE(IsWindow(editor));
  reinterpret_cast<Thiscall0>(table[0])(object, 1);
  EXPECT_FALSE(IsWindow(editor)) << "deleting the object destroys its dialog";
}

TEST(ModuleExports, VersionResourceReads2_3_0_17) {
  std::string path = ProgramFolder() + "\\Quorel.dll";
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> data(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, data.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &len));
  EXPECT_EQ(fixed->dwFileVersionMS, (2u << 16) | 3u);
  EXPECT_EQ(fixed->dwFileVersionLS, (0u << 16) | 17u);
  EXPECT_EQ(fixed->dwProductVersionMS, (2u << 16) | 3u);
  EXPECT_EQ(fixed->dwProductVersionLS, (0u << 16) | 17u);
  for (const char* key : {"FileVersion", "ProductVersion"}) {
    char* text = nullptr;
    std::string query = std::string("\\StringFileInfo\\040904b0\\") + key;
    ASSERT_TRUE(VerQueryValueA(data.data(), query.c_str(), reinterpret_cast<void**>(&text), &len));
    EXPECT_STREQ(text, "2.3.0.17") << key;
  }
}

// ---------------------------------------------------------------------------
// The real dialog against the portable template tables.

void ExpectMatchesTemplate(HWND dialog, const res::DialogTemplate& t) {
  RECT size{0, 0, t.cx, t.cy};
  MapDialogRect(dialog, &size);
  RECT client{};
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.bottom, size.bottom) << "dialog height";
  EXPECT_EQ(TextOf(dialog), t.caption);
  LONG style = GetWindowLongW(dialog, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_EQ((style & WS_CAPTION) == WS_CAPTION, (t.style & res::kDlgCaption) != 0);
  EXPECT_EQ((style & WS_SYSMENU) != 0, (t.style & res::kDlgSysMenu) != 0);
  EXPECT_EQ((style & WS_CLIPCHILDREN) != 0, (t.style & res::kDlgClipChildren) != 0);
  EXPECT_TRUE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);

  // The template's font, in points at the screen's resolution.
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr) << "dialog font";
  LOGFONTA logFont{};
  ASSERT_EQ(GetObjectA(font, sizeof logFont, &logFont), static_cast<int>(sizeof logFont));
  EXPECT_STREQ(logFont.lfFaceName, t.fontName);
  HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(logFont.lfHeight, -MulDiv(t.fontPoints, pixelsPerInch, 72)) << "font size";

  std::vector<HWND> children;
  for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (GetDlgCtrlID(h) != kPlotId) children.push_back(h);
  ASSERT_EQ(static_cast<int>(children.size()), t.controlCount);

  for (int i = 0; i < t.controlCount; ++i) {
    const res::ControlTemplate& c = t.controls[i];
    HWND h = children[i];
    SCOPED_TRACE("control " + std::to_string(i) + " id " + std::to_string(c.id) + " \"" + c.text +
                 "\"");
    EXPECT_EQ(GetDlgCtrlID(h) & 0xFFFF, c.id & 0xFFFF);
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    LONG s = GetWindowLongW(h, GWL_STYLE);
    LONG ex = GetWindowLongW(h, GWL_EXSTYLE);
    switch (c.kind) {
      case res::ControlKind::Static:
        EXPECT_STREQ(cls, "Static");
        EXPECT_EQ(s & SS_TYPEMASK, (c.style & res::kCentred) ? SS_CENTER : SS_LEFT);
        EXPECT_EQ((s & SS_SUNKEN) != 0, (c.style & res::kSunken) != 0);
        break;
      case res::ControlKind::Edit:
        EXPECT_STREQ(cls, "Edit");
        // The dialog manager draws a template's border as a sunken client edge.
        EXPECT_TRUE((s & WS_BORDER) || (ex & WS_EX_CLIENTEDGE));
        EXPECT_TRUE(s & ES_AUTOHSCROLL);
        EXPECT_EQ((s & ES_READONLY) != 0, (c.style & res::kReadOnly) != 0);
        break;
      case res::ControlKind::ComboBox:
        EXPECT_STREQ(cls, "ComboBox");
        EXPECT_EQ(s & 3, CBS_DROPDOWNLIST);
        EXPECT_EQ((s & CBS_SORT) != 0, (c.style & res::kSorted) != 0);
        // WS_VSCROLL goes to the drop-down list, which drops it while its
        // four items fit, so it cannot be read back here.
        break;
      case res::ControlKind::PushButton:
      case res::ControlKind::DefPushButton:
        EXPECT_STREQ(cls, "Button");
        EXPECT_EQ(s & BS_TYPEMASK, c.kind == res::ControlKind::DefPushButton ? BS_DEFPUSHBUTTON
                                                                             : BS_PUSHBUTTON);
        break;
      case res::ControlKind::AutoCheckBox:
        EXPECT_STREQ(cls, "Button");
        EXPECT_EQ(s & BS_TYPEMASK, BS_AUTOCHECKBOX);
        EXPECT_EQ((s & BS_LEFTTEXT) != 0, (c.style & res::kTextLeft) != 0);
        break;
      case res::ControlKind::AutoRadioButton:
        EXPECT_STREQ(cls, "Button");
        EXPECT_EQ(s & BS_TYPEMASK, BS_AUTORADIOBUTTON);
        EXPECT_EQ((s & WS_GROUP) != 0, (c.style & res::kGroup) != 0);
        break;
      case res::ControlKind::GroupBox:
        EXPECT_STREQ(cls, "Button");
        EXPECT_EQ(s & BS_TYPEMASK, BS_GROUPBOX);
        EXPECT_EQ((ex & WS_EX_TRANSPARENT) != 0, (c.style & res::kTransparent) != 0);
        break;
    }
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)), font) << "font";
    EXPECT_EQ((s & WS_VISIBLE) != 0, (c.style & res::kVisible) != 0);
    EXPECT_EQ((s & WS_TABSTOP) != 0, (c.style & res::kTabStop) != 0);
    if (c.kind != res::ControlKind::Edit && c.kind != res::ControlKind::ComboBox)
      EXPECT_EQ(TextOf(h), c.text);

    // The dialog manager converts position and size separately.
    RECT units{c.x, c.y, c.cx, c.cy};
    MapDialogRect(dialog, &units);
    RECT expected{units.left, units.top, units.left + units.right, units.top + units.bottom};
    RECT actual{};
    GetWindowRect(h, &actual);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    if (c.kind != res::ControlKind::ComboBox) EXPECT_EQ(actual.bottom, expected.bottom);
  }
}

TEST_F(ModuleTest, ParameterDialogMatchesItsTemplateTable) {
  ExpectMatchesTemplate(dialog, res::kPropDialogTemplate);
  // The initial state that the dialog's start-up sets.
  EXPECT_EQ(TextOf(Item(3018)), "0.0");
  EXPECT_EQ(TextOf(Item(3003)), "0.0");
  EXPECT_EQ(TextOf(Item(3002)), "0.01");
  EXPECT_EQ(TextOf(Item(3008)), "5");
  EXPECT_EQ(TextOf(Item(3010)), "44.100000");
  EXPECT_EQ(TextOf(Item(3009)), "2.22044e-016");
  EXPECT_EQ(TextOf(Item(3013)), "OK!");
  EXPECT_FALSE(IsWindowEnabled(Item(3002)));
  EXPECT_FALSE(IsWindowEnabled(Item(3009)));
  EXPECT_EQ(SendMessageW(Item(3000), CB_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(IsWindowVisible(dialog));
}

TEST_F(ModuleTest, ShapeWindowMatchesItsTemplateTable) {
  HWND shapes = FindShapeWindow();
  ASSERT_NE(shapes, nullptr);
  ExpectMatchesTemplate(shapes, res::kShapeDialogTemplate);
  EXPECT_EQ(SendMessageW(GetDlgItem(shapes, 3020), BM_GETCHECK, 0, 0), BST_CHECKED);
}

// ---------------------------------------------------------------------------
// The dialog acted on as a user.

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
