// The numeric field as a user meets it: typing, Enter, focus changes, the
// wheel, and what reaches the dialog.
#include "ui/edit_ext.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cfloat>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/user.h"

namespace {

using platform::headless::MoveFocus;
using platform::headless::PressKey;
using platform::headless::PumpMessages;
using platform::headless::TypeText;
using platform::headless::Wheel;

constexpr int kField = 3018;  // any edit of template 3000
constexpr int kOther = 3003;

// A test name part for a typed text: letters and digits as they are,
// punctuation as words, and long runs of one character counted, so that
// "3.5" reads "3Point5" and 2047 x's read "xRepeated2047".
std::string TextName(const std::string& text) {
  if (text.empty()) return "Empty";
  auto token = [](char c) -> std::string {
    if (std::isalnum(static_cast<unsigned char>(c))) return std::string(1, c);
    switch (c) {
      case '.': return "Point";
      case ',': return "Comma";
      case '-': return "Minus";
      case '+': return "Plus";
      case '#': return "Hash";
      case ' ': return "Space";
      default: return "_";
    }
  };
  std::string name;
  for (size_t i = 0; i < text.size();) {
    size_t run = 1;
    while (i + run < text.size() && text[i + run] == text[i]) ++run;
    if (run >= 4) {
      name += token(text[i]) + "Repeated" + std::to_string(run);
      i += run;
    } else {
      name += token(text[i]);
      ++i;
    }
  }
  return name;
}

// A text for a test listing: quoted, with long runs of one character
// counted ("." + '#' x 2046), so huge texts stay short.
std::string TextShown(const std::string& text) {
  if (text.empty()) return "\"\"";
  std::string shown, quoted;
  auto flush = [&] {
    if (quoted.empty()) return;
    shown += (shown.empty() ? "\"" : " + \"") + quoted + "\"";
    quoted.clear();
  };
  for (size_t i = 0; i < text.size();) {
    size_t run = 1;
    while (i + run < text.size() && text[i + run] == text[i]) ++run;
    if (run >= 4) {
      flush();
      shown += (shown.empty() ? "'" : " + '") + std::string(1, text[i]) + "' x " + std::to_string(run);
      i += run;
    } else {
      quoted.append(run, text[i]);
      i += run;
    }
  }
  flush();
  return shown;
}

// "Max100", "MinMinus5": a limit other than the widest, for a test name.
std::string LimitName(const char* what, double limit) {
  const long long whole = static_cast<long long>(limit);
  return std::string(what) + (whole < 0 ? "Minus" : "") + std::to_string(whole < 0 ? -whole : whole);
}

// A dialog that records the field notifications and the OK/Cancel commands.
class RecordingDialog : public platform::Dialog {
 public:
  intptr_t WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) override {
    if (msg == WM_FIELD_COMMITTED) committed.push_back(static_cast<int>(wParam));
    return Dialog::WindowProc(msg, wParam, lParam);
  }
  void OnOK() override { ++oks; }
  void OnCancel() override { ++cancels; }

  std::vector<int> committed;
  int oks = 0;
  int cancels = 0;
};

class EditExtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::DiscardMessages();
    ASSERT_TRUE(dialog.Create(3000, nullptr));
    ASSERT_TRUE(field.Attach(dialog, kField));
    ASSERT_TRUE(other.Attach(dialog, kOther));
    // A text no case types, so every typed text is a change.
    field.SetText("start");
    other.SetText("start");
  }
  void TearDown() override { platform::headless::DiscardMessages(); }

  // Types the text and presses Enter; returns the field's text after the
  // posted messages are delivered.
  std::string Commit(const std::string& typed) {
    TypeText(dialog, kField, typed);
    PressKey(dialog, kField, VK_RETURN);
    PumpMessages();
    return field.GetText(4096);
  }
  std::string Step(const std::string& text, int delta) {
    field.SetText(text.c_str());
    Wheel(dialog, kField, delta);
    PumpMessages();
    return field.GetText(4096);
  }

  RecordingDialog dialog;
  CEditExt field;
  CEditExt other;
};

TEST_F(EditExtTest, StartsWithItsDocumentedState) {
  CEditExt fresh;
  EXPECT_EQ(fresh.m_maxValue, DBL_MAX);
  EXPECT_EQ(fresh.m_minValue, -DBL_MAX);
  EXPECT_TRUE(fresh.m_keepDecimals);
  EXPECT_TRUE(fresh.m_wheelEnabled);
  EXPECT_EQ(fresh.m_lastText[0], '\0');
}

struct CommitCase {
  const char* typed;
  double max, min;
  const char* shown;
};

void PrintTo(const CommitCase& c, std::ostream* os) {
  *os << TextShown(c.typed) << " shows " << TextShown(c.shown);
  if (c.max != DBL_MAX) *os << ", max " << c.max;
  if (c.min != -DBL_MAX) *os << ", min " << c.min;
}

class EditExtCommitTest : public EditExtTest, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(EditExtCommitTest, RewritesTheTypedTextAndNotifiesOnce) {
  const CommitCase& c = GetParam();
  field.SetMax(c.max);
  field.SetMin(c.min);
  EXPECT_EQ(Commit(c.typed), c.shown);
  EXPECT_STREQ(field.m_lastText, c.shown);
  EXPECT_EQ(dialog.committed, std::vector<int>{kField});
}

constexpr double kMax = DBL_MAX;
INSTANTIATE_TEST_SUITE_P(
    Texts, EditExtCommitTest,
    ::testing::Values(CommitCase{"3.14159", kMax, -kMax, "3.14159"},  // five decimals kept
                      CommitCase{"5.", kMax, -kMax, "5"},              // "%1.0f"
                      CommitCase{".5", kMax, -kMax, "0.5"},
                      CommitCase{"1.5e3", kMax, -kMax, "1500.000"},    // everything after the point counts
                      CommitCase{"1,5", kMax, -kMax, "1.5"},           // ',' reads as the point
                      CommitCase{"44,10", kMax, -kMax, "44.10"},
                      CommitCase{"-0,5e1", kMax, -kMax, "-5.000"},
                      CommitCase{"0x1p3", kMax, -kMax, "8"},           // hexadecimal, as atof reads it
                      CommitCase{"abc", kMax, -kMax, "0"},
                      CommitCase{"", kMax, -kMax, "0"},
                      CommitCase{"-3", kMax, -kMax, "-3"},
                      CommitCase{"150", 100, -kMax, "100"},            // upper limit
                      CommitCase{"150.25", 100, -kMax, "100.00"},
                      CommitCase{"0", kMax, 1, "1"},                   // lower limit
                      CommitCase{"0.5", kMax, 1, "1.0"},
                      CommitCase{"5", 0, 1, "1"}),                     // upper first, then lower
    [](const ::testing::TestParamInfo<CommitCase>& info) {
      const CommitCase& c = info.param;
      std::string name = TextName(c.typed);
      if (c.max != kMax) name += "_" + LimitName("Max", c.max);
      if (c.min != -kMax) name += "_" + LimitName("Min", c.min);
      return name;
    });

TEST_F(EditExtTest, WithoutKeepDecimalsPrintsWholeNumbers) {
  field.SetKeepDecimals(false);
  EXPECT_EQ(Commit("2.71828"), "3");
}

TEST_F(EditExtTest, EnterIsConsumedByTheField) {
  Commit("7");
  EXPECT_EQ(dialog.oks, 0);  // the Enter never reaches the dialog
  EXPECT_EQ(field.GetText(100), "7");  // and the '\r' never reaches the edit
}

TEST_F(EditExtTest, FocusLossCommitsLikeEnter) {
  TypeText(dialog, kField, "150.25");
  field.SetMax(100);
  MoveFocus(dialog, kOther);
  PumpMessages();
  EXPECT_EQ(field.GetText(100), "100.00");
  EXPECT_EQ(dialog.committed, std::vector<int>{kField});
}

TEST_F(EditExtTest, FocusLossAfterEnterCommitsNothingMore) {
  Commit("12");
  MoveFocus(dialog, kOther);
  EXPECT_EQ(PumpMessages(), 0);
  EXPECT_EQ(dialog.committed, std::vector<int>{kField});
}

TEST_F(EditExtTest, UnchangedTextIsNotCommitted) {
  Commit("12");
  dialog.committed.clear();
  TypeText(dialog, kField, "12");
  PressKey(dialog, kField, VK_RETURN);
  MoveFocus(dialog, kOther);
  EXPECT_EQ(PumpMessages(), 0);
  EXPECT_TRUE(dialog.committed.empty());
}

TEST_F(EditExtTest, TextSetBySetTextIsNotAnEdit) {
  field.SetMax(1);
  field.SetText("55.5");
  MoveFocus(dialog, kField);
  MoveFocus(dialog, kOther);
  EXPECT_EQ(PumpMessages(), 0);
  EXPECT_EQ(field.GetText(100), "55.5");  // not clamped either
  EXPECT_STREQ(field.m_lastText, "55.5");
  // A real change after it commits as usual.
  EXPECT_EQ(Commit("0.25"), "0.25");
}

TEST_F(EditExtTest, NotificationIsPostedNotSent) {
  TypeText(dialog, kField, "4");
  PressKey(dialog, kField, VK_RETURN);
  EXPECT_TRUE(dialog.committed.empty());  // the field finishes its message first
  EXPECT_EQ(platform::headless::PendingMessages(), 1);
  EXPECT_EQ(PumpMessages(), 1);
  EXPECT_EQ(dialog.committed, std::vector<int>{kField});
}

TEST_F(EditExtTest, EscapeReachesTheDialog) {
  TypeText(dialog, kField, "4");
  PressKey(dialog, kField, VK_ESCAPE);
  EXPECT_EQ(dialog.cancels, 1);
}

struct WheelCase {
  const char* text;
  int delta;
  double max;
  const char* shown;
};

void PrintTo(const WheelCase& c, std::ostream* os) {
  *os << TextShown(c.text) << " wheel " << c.delta << " shows " << TextShown(c.shown);
  if (c.max != DBL_MAX) *os << ", max " << c.max;
}

class EditExtWheelTest : public EditExtTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(EditExtWheelTest, StepsAndNotifiesEveryTime) {
  const WheelCase& c = GetParam();
  field.SetMax(c.max);
  EXPECT_EQ(Step(c.text, c.delta), c.shown);
  EXPECT_STREQ(field.m_lastText, c.shown);
  EXPECT_EQ(dialog.committed, std::vector<int>{kField});
}

INSTANTIATE_TEST_SUITE_P(
    Notches, EditExtWheelTest,
    ::testing::Values(WheelCase{"3", 120, kMax, "4"},
                      WheelCase{"3.5", 120, kMax, "3.6"},        // one unit of the last decimal
                      WheelCase{"0.01", 120, kMax, "0.02"},
                      WheelCase{"1000.5", 120, kMax, "1012.5"},  // 1.2 % of the value is larger
                      WheelCase{"-2", -120, kMax, "-3"},
                      WheelCase{"3", 60, kMax, "3"},             // part of a notch: no change, still posted
                      WheelCase{"3", 360, kMax, "6"},
                      WheelCase{"100", 120, 100, "100"},         // at the limit: rewritten and posted
                      WheelCase{"100.0", 120, 100, "100.0"}),
    [](const ::testing::TestParamInfo<WheelCase>& info) {
      const WheelCase& c = info.param;
      std::string name = TextName(c.text) + "_" + LimitName("Delta", c.delta);
      if (c.max != kMax) name += "_" + LimitName("Max", c.max);
      return name;
    });

TEST_F(EditExtTest, WheelDoesNotDependOnTheLastCommit) {
  Commit("8");
  dialog.committed.clear();
  Wheel(dialog, kField, 120);
  PumpMessages();
  EXPECT_EQ(field.GetText(100), "9");
  EXPECT_EQ(dialog.committed, std::vector<int>{kField});
  // The stepped text is the last text: a focus loss commits nothing.
  MoveFocus(dialog, kOther);
  EXPECT_EQ(PumpMessages(), 0);
}

// Texts that could overrun a buffer or print an unreadable number.
struct HostileCase {
  std::string typed;
  const char* shown;  // nullptr: any text, only bounded
};

void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << TextShown(c.typed) << " shows " << (c.shown ? TextShown(c.shown) : std::string("a bounded text"));
}

class EditExtHostileTextTest : public EditExtTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(EditExtHostileTextTest, GivesABoundedReadableText) {
  const HostileCase& c = GetParam();
  const std::string shown = Commit(c.typed);
  EXPECT_LT(shown.size(), sizeof field.m_lastText);
  EXPECT_EQ(std::strlen(field.m_lastText), shown.size());
  if (c.shown) {
    EXPECT_EQ(shown, c.shown);
  }
  EXPECT_EQ(shown.find("nan"), std::string::npos);
  // The wheel on it stays bounded too.
  Wheel(dialog, kField, -120);
  PumpMessages();
  EXPECT_LT(field.GetText(100000).size(), sizeof field.m_lastText);
  EXPECT_EQ(field.GetText(100000).find("nan"), std::string::npos);
}

// The largest double with about 2000 decimals prints longer than the buffer.
const std::string kHugeNumber = "1e999." + std::string(2000, '0');

INSTANTIATE_TEST_SUITE_P(
    Texts, EditExtHostileTextTest,
    ::testing::Values(HostileCase{std::string(2047, 'x'), "0"},
                      HostileCase{"." + std::string(2046, '#'), nullptr},  // 2046 decimals of 0
                      HostileCase{kHugeNumber, nullptr},                   // cut at the buffer's end
                      HostileCase{"nan", "0"},                             // unreadable: 0
                      HostileCase{"inf", nullptr},                         // the largest double
                      HostileCase{"1e999", nullptr},
                      HostileCase{std::string(5000, '7'), nullptr}),       // longer than the field reads
    [](const ::testing::TestParamInfo<HostileCase>& info) { return TextName(info.param.typed); });

TEST_F(EditExtTest, InfinityClampsToTheLimits) {
  field.SetMax(100);
  field.SetMin(-5);
  EXPECT_EQ(Commit("1e999"), "100");
  EXPECT_EQ(Commit("-inf"), "-5");
}

TEST_F(EditExtTest, SetTextKeepsAtMost2047Characters) {
  const std::string longText(3000, '1');
  field.SetText(longText.c_str());
  EXPECT_EQ(std::strlen(field.m_lastText), 2047u);
  EXPECT_EQ(field.GetText(100000).size(), 2047u);
}

}  // namespace
