// The status text 3013 of the real dialog after refused and accepted
// changes: "OK!" while the edited band runs, the reason while the last
// committed change is refused, the typed text left for correction.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/refused_changes.h"
#include "tests/win32/module_harness.h"

using namespace win32test;

namespace {

TEST(StatusText, ShowsWhyAChangeWasRefusedUntilOneIsAccepted) {
  ASSERT_NE(TheModule().handle, nullptr) << "Quorel.dll did not load";
  for (const auto& c : test_support::RefusedChanges()) {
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
