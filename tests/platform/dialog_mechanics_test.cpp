// How headless dialogs behave under a user: commands, keys, focus, the
// posted queue, sizes and child windows.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/user.h"
#include "platform/window.h"

namespace {

namespace hl = platform::headless;

// Records what reaches each handler and then passes it to the base class, so the tests see both
// the calls and the normal dialog behaviour. OnOK is the exception: it only counts.
class RecordingDialog : public platform::Dialog {
 public:
  bool OnInitDialog() override {
    initialised = true;
    visibleDuringInit = IsVisible();
    return true;
  }
  // The command is stored before the optional throw, so a failing handler still leaves its entry.
  // The base call turns IDOK and IDCANCEL into OnOK and OnCancel; without it those counters would
  // stay at zero.
  void OnCommand(int id, int notifyCode) override {
    commands.emplace_back(id, notifyCode);
    if (throwOnCommand) throw std::runtime_error("handler failed");
    Dialog::OnCommand(id, notifyCode);
  }
  // Does not call the base handler, so Enter can be pressed several times in one test with nothing
  // but the counter changing.
  void OnOK() override { ++oks; }
  void OnCancel() override {
    ++cancels;
    Dialog::OnCancel();
  }
  void OnClose() override {
    ++closes;
    Dialog::OnClose();
  }
  // Messages from WM_APP up are recorded before anything else happens, so even the one that throws
  // leaves its wParam behind. WM_APP + 8 posts itself again until wParam reaches 3: starting from
  // 0 it is delivered with 0, 1, 2 and 3.
  intptr_t WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) override {
    if (msg >= WM_APP) {
      posted.push_back(wParam);
      if (msg == WM_APP + 7) throw std::logic_error("posted handler failed");
      if (msg == WM_APP + 8 && wParam < 3) PostMessage(WM_APP + 8, wParam + 1, 0);
    }
    return Dialog::WindowProc(msg, wParam, lParam);
  }

  bool initialised = false;
  // Starts as true so that a false value proves OnInitDialog ran and saw a hidden window.
  bool visibleDuringInit = true;
  bool throwOnCommand = false;
  // Pairs of control id and notification code, in order of arrival.
  std::vector<std::pair<int, int>> commands;
  std::vector<uintptr_t> posted;
  int oks = 0, cancels = 0, closes = 0;
};

// An edit control that records its focus messages and may consume Enter.
class RecordingEdit : public platform::EditControl {
 public:
  // Messages are recorded before Enter may be consumed. Returning 1 without calling the base class
  // is what keeps the key from becoming the dialog's IDOK command.
  intptr_t WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) override {
    if (msg == WM_KILLFOCUS || msg == WM_SETFOCUS || msg == WM_KEYDOWN || msg == WM_CHAR) {
      seen.push_back(msg);
    }
    if (msg == WM_KEYDOWN && wParam == VK_RETURN && consumeEnter) return 1;
    return EditControl::WindowProc(msg, wParam, lParam);
  }
  std::vector<unsigned> seen;
  bool consumeEnter = false;
};

// The edit is attached to control 3003 of the created dialog, so its WindowProc sees that
// control's messages. It is declared after the dialog and is therefore destroyed before it.
class DialogMechanicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The posted queue outlives a single test, so it is emptied before and after each one;
    // leftovers would change the pump counts.
    hl::DiscardMessages();
    ASSERT_TRUE(dialog.Create(3000, nullptr));
    ASSERT_TRUE(edit.Attach(dialog, 3003));
    // Commands recorded during set-up must not count towards a test's expected list.
    dialog.commands.clear();
  }
  void TearDown() override { hl::DiscardMessages(); }
  RecordingDialog dialog;
  RecordingEdit edit;
};

TEST_F(DialogMechanicsTest, CreatesHiddenAndInitialisesDuringCreate) {
  EXPECT_TRUE(dialog.initialised);
  EXPECT_FALSE(dialog.visibleDuringInit);
  EXPECT_FALSE(dialog.IsVisible());
  dialog.Show(true);
  EXPECT_TRUE(dialog.IsVisible());
  EXPECT_FALSE(dialog.Create(3000, nullptr));  // once only
}

// Four clicks give three commands, because the static text sends none. The list also fixes their
// order, with 3011 sending one command for checking and one for unchecking.
TEST_F(DialogMechanicsTest, ButtonsSendClickCommands) {
  hl::Click(dialog, 3015);
  hl::Click(dialog, 3011);
  EXPECT_TRUE(dialog.IsChecked(3011));  // the auto check box toggles before its command
  hl::Click(dialog, 3011);
  EXPECT_FALSE(dialog.IsChecked(3011));
  hl::Click(dialog, 3013);  // a static text is no button
  EXPECT_EQ(dialog.commands, (std::vector<std::pair<int, int>>{{3015, BN_CLICKED}, {3011, BN_CLICKED},
                                                               {3011, BN_CLICKED}}));
}

TEST_F(DialogMechanicsTest, DisabledOrHiddenControlsIgnoreTheUser) {
  dialog.EnableItem(3011, false);
  hl::Click(dialog, 3011);
  EXPECT_FALSE(dialog.IsChecked(3011));
  dialog.EnableItem(3003, false);
  hl::TypeText(dialog, 3003, "12");
  EXPECT_EQ(dialog.GetItemText(3003, 10), "");
  hl::TypeText(dialog, 3001, "12");  // hidden
  EXPECT_EQ(dialog.GetItemText(3001, 10), "");
  // A refused click or keystroke must send no notification either, besides leaving the control's
  // state alone.
  EXPECT_TRUE(dialog.commands.empty());
}

// A user's click clears the other buttons of the group, while SetChecked leaves them alone. That
// is why 3021 and 3023 are both checked at the end.
TEST(RadioGroups, CheckingOneClearsTheOthers) {
  RecordingDialog dialog;
  ASSERT_TRUE(dialog.Create(3017, nullptr));
  dialog.SetChecked(3020, true);
  hl::Click(dialog, 3022);
  EXPECT_FALSE(dialog.IsChecked(3020));
  EXPECT_TRUE(dialog.IsChecked(3022));
  hl::Click(dialog, 3023);
  EXPECT_FALSE(dialog.IsChecked(3022));
  EXPECT_TRUE(dialog.IsChecked(3023));
  EXPECT_EQ(dialog.commands.back(), (std::pair<int, int>{3023, BN_CLICKED}));
  // BM_SETCHECK by the program touches only its own button.
  dialog.SetChecked(3021, true);
  EXPECT_TRUE(dialog.IsChecked(3023));
}

// The returned index is the place in sorted order at that moment. "Chebyshev II" goes in at 1,
// between the two others, then "Chebyshev I" takes 1 and pushes it to 2.
TEST_F(DialogMechanicsTest, SortedComboKeepsItemsAndData) {
  EXPECT_EQ(dialog.ComboAddString(3000, "Elliptic"), 0);
  EXPECT_EQ(dialog.ComboAddString(3000, "Butterworth"), 0);
  EXPECT_EQ(dialog.ComboAddString(3000, "Chebyshev II"), 1);
  EXPECT_EQ(dialog.ComboAddString(3000, "Chebyshev I"), 1);
  ASSERT_EQ(dialog.ComboGetCount(3000), 4);
  EXPECT_EQ(dialog.ComboGetString(3000, 2), "Chebyshev II");
  // Data is set only after the last insertion, since each new string can shift the indices. Index
  // 3, "Elliptic", gets 4.
  for (int i = 0; i < 4; ++i) dialog.ComboSetItemData(3000, i, i + 1);
  EXPECT_EQ(dialog.ComboGetCurSel(3000), -1);
  // Acts as the user would, so it sends CBN_SELCHANGE as well as moving the selection.
  hl::SelectListItem(dialog, 3000, 3);
  EXPECT_EQ(dialog.ComboGetCurSel(3000), 3);
  EXPECT_EQ(dialog.ComboGetItemData(3000, 3), 4);
  EXPECT_EQ(dialog.ComboGetItemData(3000, 9), -1);
  EXPECT_EQ(dialog.commands, (std::vector<std::pair<int, int>>{{3000, CBN_SELCHANGE}}));
  // An index past the end clears the selection instead of keeping the old one.
  dialog.ComboSetCurSel(3000, 7);
  EXPECT_EQ(dialog.ComboGetCurSel(3000), -1);
}

TEST_F(DialogMechanicsTest, PostedMessagesWaitForThePump) {
  EXPECT_TRUE(dialog.PostMessage(WM_APP + 1, 10, 0));
  EXPECT_TRUE(platform::PostMessageTo(dialog.handle(), WM_APP + 1, 11, 0));
  EXPECT_TRUE(dialog.posted.empty());
  EXPECT_EQ(hl::PendingMessages(), 2);
  EXPECT_EQ(hl::PumpMessages(), 2);
  EXPECT_EQ(dialog.posted, (std::vector<uintptr_t>{10, 11}));
  EXPECT_EQ(hl::PumpMessages(), 0);
}

// The pump runs until the queue is empty, not just through what was waiting at the start: one
// posted message leads to four deliveries, and all four are counted.
TEST_F(DialogMechanicsTest, MessagesPostedDuringThePumpAreDeliveredToo) {
  dialog.PostMessage(WM_APP + 8, 0, 0);
  EXPECT_EQ(hl::PumpMessages(), 4);
  EXPECT_EQ(dialog.posted, (std::vector<uintptr_t>{0, 1, 2, 3}));
}

TEST(PostedMessages, ToADestroyedWindowAreDropped) {
  hl::DiscardMessages();
  auto dialog = std::make_unique<RecordingDialog>();
  ASSERT_TRUE(dialog->Create(3000, nullptr));
  // The handle is copied while the window exists, because posting to it after the destruction is
  // the case under test.
  platform::NativeHandle handle = dialog->handle();
  dialog->PostMessage(WM_APP + 1, 1, 0);
  dialog->DestroyWindow();
  EXPECT_FALSE(platform::PostMessageTo(handle, WM_APP + 1, 2, 0));
  // The message queued before the destruction is dropped and does not count as delivered.
  EXPECT_EQ(hl::PumpMessages(), 0);
  EXPECT_TRUE(dialog->posted.empty());
}

TEST_F(DialogMechanicsTest, EnterAndEscapeReachTheDialogUnlessConsumed) {
  hl::PressKey(dialog, 3003, VK_RETURN);
  EXPECT_EQ(dialog.oks, 1);
  hl::PressKey(dialog, 3003, VK_ESCAPE);
  EXPECT_EQ(dialog.cancels, 1);
  // Control id 0 sends the key to the dialog itself and takes the focus from the edit, which is
  // why WM_SETFOCUS shows up again in the edit's list below.
  hl::PressKey(dialog, 0, VK_RETURN);  // no control focused
  EXPECT_EQ(dialog.oks, 2);
  edit.consumeEnter = true;
  edit.seen.clear();
  hl::PressKey(dialog, 3003, VK_RETURN);
  EXPECT_EQ(dialog.oks, 2);
  // WM_CHAR still follows a consumed WM_KEYDOWN; consuming the key only stops the dialog's
  // command. The command list therefore ends with three entries for four key presses.
  EXPECT_EQ(edit.seen, (std::vector<unsigned>{WM_SETFOCUS, WM_KEYDOWN, WM_CHAR}));
  EXPECT_EQ(dialog.commands, (std::vector<std::pair<int, int>>{{IDOK, BN_CLICKED}, {IDCANCEL, BN_CLICKED},
                                                               {IDOK, BN_CLICKED}}));
}

// The close box runs OnClose, which leads to OnCancel, which hides the window. The handle stays
// valid, so the dialog can be shown again without a new Create.
TEST_F(DialogMechanicsTest, CloseBoxBecomesCancelAndHides) {
  dialog.Show(true);
  hl::CloseWindow(dialog);
  EXPECT_EQ(dialog.closes, 1);
  EXPECT_EQ(dialog.cancels, 1);
  EXPECT_FALSE(dialog.IsVisible());
  EXPECT_NE(dialog.handle(), nullptr);
}

TEST_F(DialogMechanicsTest, ExceptionsStayInsideTheDispatch) {
  dialog.throwOnCommand = true;
  EXPECT_NO_THROW(hl::Click(dialog, 3015));
  EXPECT_NO_THROW(hl::PressKey(dialog, 3003, VK_RETURN));
  dialog.PostMessage(WM_APP + 7, 1, 0);
  dialog.PostMessage(WM_APP + 1, 2, 0);
  // The message whose handler throws still counts as delivered, and the one queued behind it is
  // not lost.
  EXPECT_NO_THROW(EXPECT_EQ(hl::PumpMessages(), 2));
  EXPECT_EQ(dialog.posted, (std::vector<uintptr_t>{1, 2}));
  // A sent message whose handler throws gives 0 to the sender.
  EXPECT_EQ(dialog.SendMessage(WM_APP + 7, 3, 0), 0);
}

TEST_F(DialogMechanicsTest, FocusMovesWithKillAndSetFocus) {
  hl::TypeText(dialog, 3003, "abc");
  EXPECT_EQ(hl::FocusedControlId(), 3003);
  EXPECT_EQ(dialog.GetItemText(3003, 100), "abc");
  hl::MoveFocus(dialog, 3018);
  EXPECT_EQ(hl::FocusedControlId(), 3018);
  hl::Click(dialog, 3015);  // a clicked button takes the focus
  EXPECT_EQ(hl::FocusedControlId(), 3015);
  // The edit sees no key messages, because TypeText changes the text without sending WM_KEYDOWN or
  // WM_CHAR to it. The later click moves the focus away from 3018, so it adds nothing here.
  EXPECT_EQ(edit.seen, (std::vector<unsigned>{WM_SETFOCUS, WM_KILLFOCUS}));
}

// The limit of 4 cuts typed text to "1234", but SetWindowText stores all six characters. The
// argument of GetText is a separate limit on what is returned: 3 gives "123".
TEST_F(DialogMechanicsTest, TextLimitsApplyToTypingOnly) {
  dialog.LimitItemText(3003, 4);
  hl::TypeText(dialog, 3003, "123456");
  EXPECT_EQ(dialog.GetItemText(3003, 100), "1234");
  edit.SetWindowText("123456");
  EXPECT_EQ(edit.GetText(100), "123456");
  EXPECT_EQ(edit.GetText(3), "123");
  EXPECT_EQ(edit.GetControlId(), 3003);
  EXPECT_EQ(edit.GetParentHandle(), dialog.handle());
}

// Only typing is refused; the program can still set the text of a read-only edit.
TEST_F(DialogMechanicsTest, ReadOnlyEditKeepsItsText) {
  dialog.SetItemText(3009, "2.22044e-016");
  hl::TypeText(dialog, 3009, "1");
  EXPECT_EQ(dialog.GetItemText(3009, 100), "2.22044e-016");
}

TEST_F(DialogMechanicsTest, SetWindowSizeKeepsThePosition) {
  const platform::Rect before = dialog.GetWindowRect();
  dialog.SetWindowSize(before.width() - 353, before.height());
  const platform::Rect after = dialog.GetWindowRect();
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.width(), before.width() - 353);
  // The frame takes 3 pixels on the left and 3 on the right, hence the difference of 6.
  EXPECT_EQ(dialog.GetClientRect().width(), after.width() - 6);
  dialog.SetWindowSize(before.width(), before.height());
  EXPECT_EQ(dialog.GetWindowRect(), before);
}

// A child that paints a canvas filled with one colour.
class PaintingChild : public platform::ChildWindow {
 public:
  // The given value becomes the result of OnCreate: 0 lets Create succeed, -1 makes it fail.
  explicit PaintingChild(int createResult) : createResult_(createResult) {}
  // The base class goes first and its failure is passed on. The canvas is made here because the
  // client size is known only once the window exists.
  int OnCreate() override {
    if (ChildWindow::OnCreate() == -1) return -1;
    clientAtCreate = GetClientRect();
    canvas = std::make_unique<platform::MemoryCanvas>(this, clientAtCreate.width(), clientAtCreate.height());
    canvas->Fill(platform::Rgb{1, 2, 3});
    return createResult_;
  }
  // Relies on OnCreate having made the canvas, so painting may only follow a successful Create.
  void OnPaint(platform::PaintTarget& target) override {
    ++paints;
    canvas->CopyTo(target, 0, 0);
  }
  platform::Rect clientAtCreate;
  std::unique_ptr<platform::MemoryCanvas> canvas;
  int paints = 0;

 private:
  int createResult_;
};

TEST_F(DialogMechanicsTest, ChildWindowCreatesWithABorderAndPaintsItsCanvas) {
  PaintingChild child(0);
  ASSERT_TRUE(child.Create(dialog, platform::Rect{10, 20, 318, 220}, "GRF", 123456));
  EXPECT_EQ(child.GetWindowRect(), (platform::Rect{10, 20, 318, 220}));
  // The rectangle runs from (10, 20) to (318, 220), so the window is 308 x 200. A border of one
  // pixel on each side leaves a client area of 306 x 198, starting at its own origin.
  EXPECT_EQ(child.clientAtCreate, (platform::Rect{0, 0, 306, 198}));
  EXPECT_FALSE(child.IsVisible());  // the dialog is still hidden
  dialog.Show(true);
  EXPECT_TRUE(child.IsVisible());
  child.RepaintNow();
  EXPECT_EQ(child.paints, 1);
  const auto log = hl::PaintLog(child);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].width, 306);
  EXPECT_EQ(log[0].height, 198);
  // The last pixel of the client area shows that the copy reached the far corner.
  EXPECT_EQ(hl::ScreenPixel(child, 305, 197), (platform::Rgb{1, 2, 3}));
}

// Here the canvas is already built when OnCreate returns -1, yet Create must still report failure
// and leave no window handle behind.
TEST_F(DialogMechanicsTest, ChildWindowFailsWhenOnCreateFails) {
  PaintingChild child(-1);
  EXPECT_FALSE(child.Create(dialog, platform::Rect{0, 0, 50, 50}, "x", 5));
  EXPECT_EQ(child.handle(), nullptr);
}

}  // namespace
