// The dialogs as the templates make them: controls, texts, states, sizes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/headless/user.h"
#include "platform/window.h"
#include "res/dialog_templates.h"

namespace {

// One control of template 3000 with the text and visibility it should have straight after Create.
struct ItemCase {
  int id;
  const char* text;
  bool visible;
};

// Googletest finds this overload through the argument's type and uses it in failure messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const ItemCase& c, std::ostream* os) {
  *os << "control " << c.id << ", text \"" << c.text << "\", " << (c.visible ? "visible" : "hidden");
}

// Each case gets a newly created dialog, so no case can see a state that another one changed.
class PropTemplateTest : public ::testing::TestWithParam<ItemCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(dialog.Create(3000, nullptr)); }
  platform::Dialog dialog;
};

TEST_P(PropTemplateTest, ControlHasItsTextAndState) {
  const ItemCase& c = GetParam();
  // Checked first and fatally, because the questions that follow mean nothing for a control that
  // does not exist.
  ASSERT_NE(dialog.GetItemHandle(c.id), nullptr);
  EXPECT_EQ(dialog.GetItemText(c.id, 100), c.text);
  EXPECT_EQ(dialog.IsItemVisible(c.id), c.visible);
  EXPECT_TRUE(dialog.IsItemEnabled(c.id));
  EXPECT_FALSE(dialog.IsChecked(c.id));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PropTemplateTest,
    ::testing::Values(ItemCase{3000, "", true}, ItemCase{3001, "", false}, ItemCase{3002, "", true},
                      ItemCase{3003, "", true}, ItemCase{3006, "", true}, ItemCase{3007, "", true},
                      ItemCase{3008, "", true}, ItemCase{3009, "", true}, ItemCase{3010, "", true},
                      ItemCase{3011, "bypass", true}, ItemCase{3013, "OK!", true},
                      ItemCase{3014, "5", false}, ItemCase{3015, "FFT", true},
                      ItemCase{3016, "", true}, ItemCase{3018, "", true}, ItemCase{3019, "?", true}),
    [](const ::testing::TestParamInfo<ItemCase>& info) {
      // Googletest needs unique names made of letters, digits and underscores. The id makes each
      // one unique, as in Control3001_Hidden, so an id may be listed only once.
      return "Control" + std::to_string(info.param.id) + (info.param.visible ? "_Visible" : "_Hidden");
    });

// The plain labels share one id, so they cannot be looked up one by one. The test walks the
// control array instead and joins their texts with bars, which checks texts, number and order in
// one comparison: 12 labels among 30 controls.
TEST(PropTemplate, LabelsInTemplateOrder) {
  const res::DialogTemplate* t = res::FindDialogTemplate(3000);
  ASSERT_NE(t, nullptr);
  std::string labels;
  for (int i = 0; i < t->controlCount; ++i) {
    if (t->controls[i].kind == res::ControlKind::Static && t->controls[i].id == res::kStaticId) {
      labels += std::string(t->controls[i].text) + "|";
    }
  }
  EXPECT_EQ(labels, "Filter|G0|Gs|GB|G|f0 (kHz)|Df|N|tolerance|Fs (kHz)|Order|Range (+/- dB)|");
  EXPECT_EQ(t->controlCount, 30);
  EXPECT_STREQ(t->caption, "");
  EXPECT_STREQ(t->fontName, "MS Sans Serif");
  EXPECT_EQ(t->fontPoints, 8);
  // The style is a set of bits, so each flag is masked out and tested alone. The dialog must start
  // hidden, which is why its users call Show.
  EXPECT_FALSE(t->style & res::kDlgVisible);
  EXPECT_TRUE(t->style & res::kDlgClipChildren);
}

// Returns the first control with the id, or null if there is none. The template itself must not be
// null, and an id shared by several controls only ever finds the first.
const res::ControlTemplate* Find(const res::DialogTemplate* t, int id) {
  for (int i = 0; i < t->controlCount; ++i) {
    if (t->controls[i].id == id) return &t->controls[i];
  }
  return nullptr;
}

// All bits in set must be present and all bits in clear absent; bits in neither are not checked. A
// 0 makes that half of the check pass for any style.
struct StyleCase {
  int templateId, id;
  unsigned set, clear;
};

// Hexadecimal output stays switched on in a stream, so the last step returns it to decimal for
// whatever googletest prints next.
void PrintTo(const StyleCase& c, std::ostream* os) {
  *os << "template " << c.templateId << " control " << c.id << ", style set 0x" << std::hex << c.set
      << ", clear 0x" << c.clear << std::dec;
}

class TemplateStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(TemplateStyleTest, ControlHasItsStyle) {
  const StyleCase& c = GetParam();
  const res::ControlTemplate* control = Find(res::FindDialogTemplate(c.templateId), c.id);
  ASSERT_NE(control, nullptr);
  // Comparing with the whole mask demands every bit; testing for non-zero would pass if just one
  // of several flags were there.
  EXPECT_EQ(control->style & c.set, c.set);
  EXPECT_EQ(control->style & c.clear, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, TemplateStyleTest,
    ::testing::Values(StyleCase{3000, 3000, res::kSorted | res::kTabStop | res::kVScroll, 0},
                      StyleCase{3000, 3001, 0, res::kVisible | res::kTabStop},
                      StyleCase{3000, 3009, res::kReadOnly | res::kVisible, res::kTabStop},
                      StyleCase{3000, 3011, res::kTextLeft | res::kTabStop, 0},
                      StyleCase{3000, 3013, res::kCentred | res::kSunken | res::kVisible, res::kTabStop},
                      StyleCase{3000, 3014, res::kCentred | res::kSunken, res::kVisible},
                      StyleCase{3017, 1, res::kTabStop, res::kVisible},
                      StyleCase{3017, 3020, res::kGroup | res::kTabStop | res::kVisible, 0},
                      StyleCase{3017, 3021, res::kVisible, res::kGroup | res::kTabStop}),
    [](const ::testing::TestParamInfo<StyleCase>& info) {
      // The template id is part of the name because control ids are unique only within a template.
      return "Template" + std::to_string(info.param.templateId) + "_Control" + std::to_string(info.param.id);
    });

// A horizontal unit is 1.5 pixels and a vertical one 1.625, rounded to the nearest pixel: 395
// gives 592.5, so 593, and 162 gives 263.25, so 263. Position and size are rounded separately: the
// edit starts at 529.5, so 530, and its width of 49.5 becomes 50, which puts the right edge at
// 580, where rounding the edge itself would give 579.
TEST(PropTemplate, DialogUnitsBecomePixels) {
  platform::Dialog dialog;
  ASSERT_TRUE(dialog.Create(3000, nullptr));
  // 395 x 162 units: 593 x 263 client pixels, a 3-pixel frame and a caption of 19.
  EXPECT_EQ(dialog.GetClientRect(), (platform::Rect{0, 0, 593, 263}));
  EXPECT_EQ(dialog.GetWindowRect().width(), 599);
  // 263 client pixels, 3 of frame above and below, and 19 of caption make 288.
  EXPECT_EQ(dialog.GetWindowRect().height(), 288);
  // Edit 3016 at 353,141 size 33x15.
  EXPECT_EQ(dialog.GetItemRect(3016), (platform::Rect{530, 229, 580, 253}));
  EXPECT_FALSE(dialog.IsVisible());
}

TEST(ShapeTemplate, ControlsAndCaption) {
  platform::Dialog dialog;
  ASSERT_TRUE(dialog.Create(3017, nullptr));
  EXPECT_EQ(dialog.GetItemText(1, 50), "Close");
  // The Close button exists with its text but is hidden, so it can be found by id though the user
  // never sees it.
  EXPECT_FALSE(dialog.IsItemVisible(1));
  EXPECT_EQ(dialog.GetItemText(3020, 50), "Butterworth");
  EXPECT_EQ(dialog.GetItemText(3021, 50), "Chebyshev I");
  EXPECT_EQ(dialog.GetItemText(3022, 50), "Chebyshev II");
  EXPECT_EQ(dialog.GetItemText(3023, 50), "Elliptic");
  const res::DialogTemplate* t = res::FindDialogTemplate(3017);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->caption, "Dialog");
  // The template keeps dialog units, not pixels: 227 x 1.5 is 340.5, so 341 pixels, and 118 x
  // 1.625 is 191.75, so 192.
  EXPECT_EQ(t->cx, 227);
  EXPECT_EQ(t->cy, 118);
  EXPECT_EQ(t->controlCount, 6);
  // 227 x 118 units.
  EXPECT_EQ(dialog.GetClientRect(), (platform::Rect{0, 0, 341, 192}));
}

// An unknown id is reported as a null template and a failed Create, and the dialog object is left
// without a window.
TEST(Templates, UnknownTemplateCreatesNothing) {
  platform::Dialog dialog;
  EXPECT_EQ(res::FindDialogTemplate(1234), nullptr);
  EXPECT_FALSE(dialog.Create(1234, nullptr));
  EXPECT_EQ(dialog.handle(), nullptr);
}

}  // namespace
