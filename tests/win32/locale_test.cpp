// Quorel.dll in a host that set a decimal-comma locale in the C runtime it
// shares with the module, before loading it: every field shows its number
// with '.', and "44,1" or "44.1" committed in Fs saves 44.1 while f0 keeps
// the 5.123 typed before.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/decimal_comma_locale.h"
#include "tests/win32/module_harness.h"

using namespace win32test;

namespace {

constexpr int kFields[] = {3018, 3001, 3003, 3002, 3006, 3010, 3007, 3008, 3016};

double SavedDouble(int field) {
  const auto& saved = TheHostLog().saved;
  double v = 0;
  if (saved.size() >= 9 && saved[field].size() == sizeof v) std::memcpy(&v, saved[field].data(), sizeof v);
  return v;
}

class LocaleTest : public ::testing::Test {
 protected:
  HWND Item(int id) const { return GetDlgItem(dialog, id); }
  void Commit(int id, const char* text) { CommitField(dialog, id, text); }
  void ExpectNoComma() {
    for (int id : kFields) EXPECT_EQ(TextOf(Item(id)).find(','), std::string::npos) << id << ": " << TextOf(Item(id));
  }
  void Save() {
    TheHostLog().saved.clear();
    effect->SaveState();
    ASSERT_EQ(TheHostLog().saved.size(), 9u);
  }

  test_support::DecimalCommaLocale comma;  // set before the module is loaded
  ZevEffect* effect = nullptr;
  HWND dialog = nullptr;
};

TEST_F(LocaleTest, FieldsWriteAPointAndReadAPointOrAComma) {
  if (!comma.active()) GTEST_SKIP() << comma.why();
  char printed[32];
  std::snprintf(printed, sizeof printed, "%1.1f", 44.1);
  ASSERT_STREQ(printed, "44,1") << "the C runtime does not write a decimal comma in " << comma.name();
  ASSERT_NE(TheModule().handle, nullptr) << "Quorel.dll did not load";
  effect = TheModule().load(&AnswerHost, 0, 0);
  ASSERT_NE(effect, nullptr);
  dialog = static_cast<HWND>(effect->GetEditorWindow());
  ShowWindow(dialog, SW_SHOW);
  PumpMessages();
  ExpectNoComma();
  EXPECT_EQ(TextOf(Item(3010)), "44.100000");

  Commit(3006, "5.123");
  Commit(3007, "0,25");
  for (const char* typed : {"44,1", "44.1"}) {
    SCOPED_TRACE(typed);
    Commit(3010, "30");
    Commit(3010, typed);
    EXPECT_EQ(TextOf(Item(3010)), "44.1");
    Save();
    EXPECT_EQ(SavedDouble(7), 44.1);
    EXPECT_EQ(SavedDouble(5), 5.123);
    EXPECT_EQ(SavedDouble(6), 0.25);
  }
  ExpectNoComma();
  effect->DeletingDestructor(1);
  PumpMessages();
}

}  // namespace
