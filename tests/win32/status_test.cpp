// The status text 3013 of the real dialog after refused and accepted
// changes: "OK!" while the edited band runs, the reason while the last
// committed change is refused, the typed text left for correction.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/win32/module_harness.h"

using namespace win32test;

namespace {

TEST(StatusText, ShowsWhyAChangeWasRefusedUntilOneIsAccepted) {
  ASSERT_NE(TheModule().handle, nullptr) << "Quorel.dll did not load";
  const struct {
    const char* name;
    int type;  // filter list position
    std::vector<std::pair<int, const char*>> running, refused, accepted;
    const char* reason;
  } cases[] = {
      {"Df 0", 0, {{3018, "6"}}, {{3007, "0"}}, {{3007, "1.5"}}, "Unstable!"},
      {"elliptic order 21", 3, {{3018, "12"}, {3003, "6"}, {3002, "1"}}, {{3008, "21"}}, {{3008, "20"}}, "Unstable!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZevEffect* effect = TheModule().load(&AnswerHost, 0, 0);
    ASSERT_NE(effect, nullptr);
    HWND dialog = static_cast<HWND>(effect->GetEditorWindow());
    ShowWindow(dialog, SW_SHOW);
    HWND list = GetDlgItem(dialog, 3000);
    SendMessageW(list, CB_SETCURSEL, c.type, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(3000, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    PumpMessages();
    for (const auto& [id, text] : c.running) CommitField(dialog, id, text);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 3013)), "OK!");
    for (const auto& [id, text] : c.refused) CommitField(dialog, id, text);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 3013)), c.reason);
    for (const auto& [id, text] : c.refused) EXPECT_EQ(TextOf(GetDlgItem(dialog, id)), text);
    for (const auto& [id, text] : c.accepted) CommitField(dialog, id, text);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 3013)), "OK!");
    effect->DeletingDestructor(1);
    PumpMessages();
  }
}

}  // namespace
