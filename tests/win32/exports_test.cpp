// The module's exports, its raw table and version resource, and its real
// dialogs against the portable template tables.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "res/dialog_templates.h"
#include "tests/win32/module_fixture.h"

using namespace win32test;

namespace {

// ---------------------------------------------------------------------------
// The exports and the raw table.

TEST(ModuleExports, GetInfoEffectFillsNameCodeAndInfo) {
  ASSERT_NE(TheModule().getInfo, nullptr);
  char name[16];
  // The filler exposes both how much is written and where writing stops: six letters, zeros up to
  // index 11, and index 12 still 'x'. A longer write would overrun a host's 12-byte buffer.
  std::memset(name, 'x', sizeof name);
  int32_t code = 0;
  // 1234 marks the one field the call must leave as the host set it. The others start at 0 and are
  // expected non-zero, so a field that was never filled in fails.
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
  // The export is cdecl while the table entries are thiscall, with the object in ECX and the
  // callee popping the arguments. Mixing the two up would unbalance the stack, so each function
  // type spells out its convention.
  auto load = reinterpret_cast<LoadRaw>(reinterpret_cast<void*>(GetProcAddress(TheModule().handle, "LoadEffect")));
  ASSERT_NE(load, nullptr);
  // 7 and 9 differ so that the offset checks below can tell which argument was stored where.
  void* object = load(reinterpret_cast<void*>(&AnswerHost), 7, 9);
  ASSERT_NE(object, nullptr);
  // The object's first four bytes point to its table, so a slot number indexes straight into it.
  // This and the offsets below hold only for a 32-bit build.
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
  // Compared by length, not as a C string, so the zero padding after the six letters counts too; a
  // string comparison would stop at the first zero and miss a leftover 'x'.
  EXPECT_EQ(std::string(name, 12), std::string("Quorel\0\0\0\0\0\0", 12));

  struct Case {
    int32_t index, direction;
    const char* name;
  };
  // Input index 5 still answers "Data", so the index does not matter for direction 0, whereas
  // direction 1 names its two streams separately.
  for (const Case& c : {Case{0, 0, "Data"}, Case{5, 0, "Data"}, Case{0, 1, "Filtered Data"},
                        Case{1, 1, "approx. IR"}}) {
    // 14 bytes is an exact fit for the longest name: "Filtered Data" has 13 characters plus the
    // terminator.
    char text[14] = {};
    EXPECT_TRUE(reinterpret_cast<StreamNameFn>(table[5])(object, c.index, c.direction, text));
    EXPECT_STREQ(text, c.name) << c.index << "," << c.direction;
  }
  // Output 2 is one past the last stream. The call still returns true but must not touch the
  // buffer, so the return value alone does not tell a host that a name was written.
  char untouched[14] = "unchanged";
  EXPECT_TRUE(reinterpret_cast<StreamNameFn>(table[5])(object, 2, 1, untouched));
  EXPECT_STREQ(untouched, "unchanged");

  for (int32_t direction : {0, 1}) {
    unsigned char format[20];
    // Filling with 0xAB makes a skipped field visible: an untouched integer would read 0xABABABAB
    // and an untouched flag 0xAB instead of 0.
    std::memset(format, 0xAB, sizeof format);
    EXPECT_EQ(reinterpret_cast<StreamFormatFn>(table[12])(object, 0, direction, format), direction);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(format + 4), 2);  // sampleType
    EXPECT_EQ(format[8], 0);                                // flag
    EXPECT_EQ(*reinterpret_cast<int32_t*>(format + 12), kBlockLength);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(format + 16), kBlockLength);
  }
  unsigned char format[20];
  std::memset(format, 0xAB, sizeof format);
  // Direction 2 is neither input nor output: the answer is -1, and the filler at offset 4 shows
  // that the format was not filled in.
  EXPECT_EQ(reinterpret_cast<StreamFormatFn>(table[12])(object, 0, 2, format), -1);
  EXPECT_EQ(format[4], 0xAB);

  HWND editor = static_cast<HWND>(reinterpret_cast<EditorFn>(table[13])(object));
  EXPECT_TRUE(IsWindow(editor));
  // Slot 0 with flag 1 deletes the object, so object, table and bytes must not be used afterwards.
  // Only the window handle is still queried, and it must no longer name a window.
  reinterpret_cast<Thiscall0>(table[0])(object, 1);
  EXPECT_FALSE(IsWindow(editor)) << "deleting the object destroys its dialog";
}

TEST(ModuleExports, VersionResourceReads2_3_0_17) {
  std::string path = ProgramFolder() + "\\Quorel.dll";
  DWORD ignored = 0;
  // Returns 0 when the file is missing or has no version resource, so the check below stops the
  // test before an empty buffer is read.
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> data(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, data.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  // The returned pointer leads into data and is not a copy, so the buffer has to outlive every use
  // of fixed.
  ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &len));
  // Each 32-bit half packs two 16-bit numbers, the higher one first: 2.3 is 0x00020003 and 0.17 is
  // 0x00000011.
  EXPECT_EQ(fixed->dwFileVersionMS, (2u << 16) | 3u);
  EXPECT_EQ(fixed->dwFileVersionLS, (0u << 16) | 17u);
  EXPECT_EQ(fixed->dwProductVersionMS, (2u << 16) | 3u);
  EXPECT_EQ(fixed->dwProductVersionLS, (0u << 16) | 17u);
  for (const char* key : {"FileVersion", "ProductVersion"}) {
    char* text = nullptr;
    // The strings are stored apart from the binary numbers and can drift from them, so both are
    // checked. The path names one language and code page block, and the lookup fails if the
    // resource uses another.
    std::string query = std::string("\\StringFileInfo\\040904b0\\") + key;
    ASSERT_TRUE(VerQueryValueA(data.data(), query.c_str(), reinterpret_cast<void**>(&text), &len));
    EXPECT_STREQ(text, "2.3.0.17") << key;
  }
}

// ---------------------------------------------------------------------------
// The real dialog against the portable template tables.

void ExpectMatchesTemplate(HWND dialog, const res::DialogTemplate& t) {
  // Template sizes are in dialog units, which depend on the dialog's font, so the dialog itself
  // must do the conversion to pixels.
  RECT size{0, 0, t.cx, t.cy};
  MapDialogRect(dialog, &size);
  RECT client{};
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.bottom, size.bottom) << "dialog height";
  EXPECT_EQ(TextOf(dialog), t.caption);
  LONG style = GetWindowLongW(dialog, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a plain
  // non-zero test would accept a window with only a border.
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
  // A negative height asks for character height rather than cell height. For example, 8 points at
  // 96 pixels per inch is 10.67, which MulDiv rounds to 11, giving -11.
  EXPECT_EQ(logFont.lfHeight, -MulDiv(t.fontPoints, pixelsPerInch, 72)) << "font size";

  std::vector<HWND> children;
  // The plot is a child window without a row in the table, so it is left out. The rest must come
  // in table order, because the loop below pairs them by index.
  for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (GetDlgCtrlID(h) != kPlotId) children.push_back(h);
  ASSERT_EQ(static_cast<int>(children.size()), t.controlCount);

  for (int i = 0; i < t.controlCount; ++i) {
    const res::ControlTemplate& c = t.controls[i];
    HWND h = children[i];
    SCOPED_TRACE("control " + std::to_string(i) + " id " + std::to_string(c.id) + " \"" + c.text +
                 "\"");
    // Only 16 bits are compared, so an id of -1 in the table matches a window that reports 65535.
    EXPECT_EQ(GetDlgCtrlID(h) & 0xFFFF, c.id & 0xFFFF);
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    LONG s = GetWindowLongW(h, GWL_STYLE);
    LONG ex = GetWindowLongW(h, GWL_EXSTYLE);
    // Push buttons, check boxes, radio buttons and group boxes all share the class "Button", so
    // for them the type bits in the style are what tells the kinds apart.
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
        // The combo types are the values 1 to 3, not separate flags, so both bits are masked out:
        // an editable drop-down, 2, must not pass for a list, 3.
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
    // Reads the control's own style bit. IsWindowVisible would also ask about the parent and so
    // report false for every control of a hidden dialog.
    EXPECT_EQ((s & WS_VISIBLE) != 0, (c.style & res::kVisible) != 0);
    EXPECT_EQ((s & WS_TABSTOP) != 0, (c.style & res::kTabStop) != 0);
    // Edits and combo boxes are given their contents at start-up, so their text is not expected to
    // match the template's.
    if (c.kind != res::ControlKind::Edit && c.kind != res::ControlKind::ComboBox) {
      EXPECT_EQ(TextOf(h), c.text);
    }

    // The dialog manager converts position and size separately.
    RECT units{c.x, c.y, c.cx, c.cy};
    MapDialogRect(dialog, &units);
    // After the conversion right and bottom still hold a width and a height, hence the sums.
    // Rounding each part first can differ from rounding the sum: with a base width of 6, x = 7 and
    // cx = 7 give 11 + 11 = 22, but 14 units at once give 21.
    RECT expected{units.left, units.top, units.left + units.right, units.top + units.bottom};
    RECT actual{};
    GetWindowRect(h, &actual);
    // Turns screen coordinates into the dialog's client coordinates, treating the rectangle as its
    // two corner points, hence the 2.
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    // A combo box's template height includes its dropped list, while the closed window is only as
    // tall as its field.
    if (c.kind != res::ControlKind::ComboBox) {
      EXPECT_EQ(actual.bottom, expected.bottom);
    }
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
  // The exponent has three digits, as older Microsoft runtimes print it; a formatter that follows
  // C99 would give e-16 and fail here.
  EXPECT_EQ(TextOf(Item(3009)), "2.22044e-016");
  EXPECT_EQ(TextOf(Item(3013)), "OK!");
  EXPECT_FALSE(IsWindowEnabled(Item(3002)));
  EXPECT_FALSE(IsWindowEnabled(Item(3009)));
  EXPECT_EQ(SendMessageW(Item(3000), CB_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(IsWindowVisible(dialog));
}

TEST_F(ModuleTest, ShapeWindowMatchesItsTemplateTable) {
  // Nothing is clicked first, so the shape window must already exist once the fixture is set up.
  HWND shapes = FindShapeWindow();
  ASSERT_NE(shapes, nullptr);
  ExpectMatchesTemplate(shapes, res::kShapeDialogTemplate);
  EXPECT_EQ(SendMessageW(GetDlgItem(shapes, 3020), BM_GETCHECK, 0, 0), BST_CHECKED);
}

// ---------------------------------------------------------------------------
// The dialog acted on as a user.

}  // namespace
