// The parameter dialog acted on as a user: typed values, Enter, the filter
// list, bypass, the plot panel and the close rules.
#include "analysis/plot/graph.h"
#include "platform/headless/user.h"
#include "tests/module/effect_fixture.h"
#include "tests/support/refused_changes.h"

namespace {

using namespace platform::headless;

class DialogTest : public EffectTest {
 protected:
  void TearDown() override { DiscardMessages(); }
  PropDialog& dlg() { return fx->dialog; }
  // Types a value into a field and presses Enter; the commit is handled.
  void Commit(int id, const std::string& text) {
    TypeText(dlg(), id, text);
    PressKey(dlg(), id, VK_RETURN);
    PumpMessages();
  }
  // The num, den, protoNum and protoDen rows of a record, one after another.
  static std::vector<double> Coefficients(const BandRecord& rec) {
    std::vector<double> v;
    const int rows = rec.rows();
    v.insert(v.end(), rec.num, rec.num + rows * kDigitalRowWidth);
    v.insert(v.end(), rec.den, rec.den + rows * kDigitalRowWidth);
    v.insert(v.end(), rec.protoNum, rec.protoNum + rows * kProtoRowWidth);
    v.insert(v.end(), rec.protoDen, rec.protoDen + rows * kProtoRowWidth);
    return v;
  }
};

TEST_F(DialogTest, InitialTextsLimitsAndStates) {
  const struct {
    int id;
    const char* text;
  } texts[] = {{3018, "0.0"}, {3001, "0.0"}, {3003, "0.0"}, {3002, "0.01"}, {3006, "5.0"},
               {3010, "48.000000"}, {3007, "1.0"}, {3008, "5"}, {3016, "40"}};
  for (const auto& t : texts) EXPECT_EQ(Text(t.id), t.text) << t.id;
  EXPECT_EQ(dlg().GetItemText(3009, 100), "2.22044e-016");
  EXPECT_EQ(dlg().GetItemText(3013, 100), "OK!");
  EXPECT_FALSE(dlg().IsItemEnabled(3002));
  EXPECT_FALSE(dlg().IsItemEnabled(3009));
  EXPECT_FALSE(dlg().IsChecked(3011));
  EXPECT_FALSE(dlg().IsVisible());
  EXPECT_FALSE(dlg().m_plotShown);
  const char* names[] = {"Butterworth", "Chebyshev I", "Chebyshev II", "Elliptic"};
  ASSERT_EQ(dlg().ComboGetCount(3000), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(dlg().ComboGetString(3000, i), names[i]);
    EXPECT_EQ(dlg().ComboGetItemData(3000, i), i + 1);
  }
  EXPECT_EQ(dlg().ComboGetCurSel(3000), 0);
  EXPECT_DOUBLE_EQ(dlg().m_f0.m_maxValue, 24000.0);
  EXPECT_DOUBLE_EQ(dlg().m_f0.m_minValue, 1e-12);
  EXPECT_DOUBLE_EQ(dlg().m_g.m_maxValue, 100.0);
  EXPECT_DOUBLE_EQ(dlg().m_n.m_minValue, 1.0);
  EXPECT_DOUBLE_EQ(dlg().m_range.m_minValue, 0.001);
  EXPECT_EQ(dlg().GetPlot(0), dlg().m_pPlot);
}

TEST_F(DialogTest, ThePlotPanelStartsNarrowedAndTogglesBy353) {
  // The plot was placed with the width measured before the narrowing.
  const int narrow = dlg().GetWindowRect().width();
  const int W = narrow + 353;
  const platform::Rect plot = dlg().GetPlot(0)->GetWindowRect();
  EXPECT_EQ(plot.left, W - 333);
  EXPECT_EQ(plot.top, 20);
  EXPECT_EQ(plot.right, W - 25);
  EXPECT_EQ(plot.bottom, 220);
  const int height = dlg().GetWindowRect().height();
  Click(dlg(), 3015);
  EXPECT_TRUE(dlg().m_plotShown);
  EXPECT_EQ(dlg().GetWindowRect().width(), W);
  Click(dlg(), 3015);
  EXPECT_FALSE(dlg().m_plotShown);
  EXPECT_EQ(dlg().GetWindowRect().width(), narrow);
  EXPECT_EQ(dlg().GetWindowRect().height(), height);
}

TEST_F(DialogTest, TypingSixIntoGAndPressingEnterBoostsTheBand) {
  std::vector<int> liveRowsAt132;
  std::vector<std::vector<double>> liveAt131, liveAt132;
  const std::vector<double> liveBefore = Coefficients(live());
  host->SetObserver([&](const HostCall& c) {
    if (c.code == 131) liveAt131.push_back(Coefficients(live()));
    if (c.code == 132) {
      liveRowsAt132.push_back(live().rows());
      liveAt132.push_back(Coefficients(live()));
    }
  });
  host->ClearCalls();
  Commit(3018, "6");
  EXPECT_EQ(Text(3018), "6");
  EXPECT_EQ(Text(3003), "1.00");
  EXPECT_DOUBLE_EQ(edited().G, 6.0);
  EXPECT_DOUBLE_EQ(edited().GB, 1.0);
  EXPECT_EQ(host->Codes(), (std::vector<int>{131, 132}));
  EXPECT_EQ(liveRowsAt132, (std::vector<int>{3}));
  // The live rows change between the two codes: the previous cascade up to
  // 131, the new design at 132.
  ASSERT_EQ(liveAt131.size(), 1u);
  ASSERT_EQ(liveAt132.size(), 1u);
  EXPECT_EQ(liveAt131[0], liveBefore);
  EXPECT_EQ(liveAt132[0], Coefficients(edited()));
  EXPECT_NE(liveAt132[0], liveAt131[0]);
  EXPECT_EQ(fx->mode.load(), Active);
  // The filtered output is the direct-form cascade of the live band sections.
  std::vector<double> x = TestSignal(1024), y;
  for (int b = 0; b < 2; ++b) {
    const std::vector<double> out = RunBlock(std::vector<double>(x.begin() + 512 * b, x.begin() + 512 * (b + 1)));
    y.insert(y.end(), out.begin(), out.end());
  }
  const std::vector<double> ref = DirectFormCascade(live().num, live().den, 3, x);
  const double scale = MaxAbs(ref);
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(y[i], ref[i], 1e-12 * scale) << i;
  // A 6 dB peak at f0: the plot sees it.
  EXPECT_NEAR(dlg().GetPlot(0)->GetMaxLevel(), 6.0, 0.5);
}

// A sequence of commits and the texts they leave.
struct CommitCase {
  const char* name;
  int type;  // filter list position to pick first, -1 none
  std::vector<std::pair<int, std::string>> commits;
  std::vector<std::pair<int, std::string>> texts;
  int mode;  // expected mode after the last commit, 0 for "not checked"
};

TEST_F(DialogTest, GainCommits) {
  const CommitCase cases[] = {
      {"G 3", -1, {{3018, "3"}}, {{3003, "1.00"}}, Active},
      {"G 0.5", -1, {{3018, "0.5"}}, {{3003, "0.25"}}, Active},
      {"G 3, GB 5", -1, {{3018, "3"}, {3003, "5"}}, {{3003, "2.00"}}, Active},
      {"G 3, GB -2", -1, {{3018, "3"}, {3003, "-2"}}, {{3003, "2.00"}}, Active},
      {"G 3, GB 0", -1, {{3018, "3"}, {3003, "0"}}, {{3003, "1.00"}}, Active},
      {"G -6, GB -1, G 2", -1, {{3018, "-6"}, {3003, "-1"}, {3018, "2"}}, {{3003, "1.00"}}, Active},
      {"G -6, GB -3, G -0.5", -1, {{3018, "-6"}, {3003, "-3"}, {3018, "-0.5"}}, {{3003, "-0.25"}}, Active},
      {"G 0, GB 4", -1, {{3003, "4"}}, {{3003, "0"}}, Active},
      {"G 3, G 0", -1, {{3018, "3"}, {3018, "0"}}, {{3003, "0.0"}}, Active},
      {"elliptic G 3, G 0", 3, {{3018, "3"}, {3018, "0"}}, {{3003, "0.0"}, {3002, "0.0"}}, Active},
      {"elliptic GB 2, Gs 3", 3, {{3018, "6"}, {3003, "2"}, {3002, "3"}}, {{3002, "1.00"}}, Active},
      {"elliptic GB 2, Gs 0", 3, {{3018, "6"}, {3003, "2"}, {3002, "0"}}, {{3002, "1.00"}}, Active},
      {"elliptic GB 2, Gs -0.5", 3, {{3018, "6"}, {3003, "2"}, {3002, "-0.5"}}, {{3002, "0.50"}}, Active},
      {"elliptic GB 0.5, Gs 1", 3, {{3018, "6"}, {3003, "0.5"}, {3002, "1"}}, {{3002, "0.25"}}, Active},
      {"Gs with GB 0", 3, {{3002, "1"}}, {{3002, "0"}}, Active},
  };
  for (const CommitCase& c : cases) {
    Make(512, 48000);
    if (c.type >= 0) SelectListItem(dlg(), 3000, c.type);
    for (const auto& [id, text] : c.commits) Commit(id, text);
    for (const auto& [id, text] : c.texts) EXPECT_EQ(Text(id), text) << c.name << ", field " << id;
    if (c.mode) {
      EXPECT_EQ(fx->mode.load(), c.mode) << c.name;
    }
  }
}

// A committed change whose design may not run keeps the previous filter;
// the status says why until a change is accepted, and the field keeps what
// the user typed so it can be corrected.
TEST_F(DialogTest, ARefusedChangeShowsWhyUntilAChangeIsAccepted) {
  for (const auto& c : test_support::RefusedChanges()) {
    SCOPED_TRACE(c.name);
    Make(512, 48000);
    SelectListItem(dlg(), 3000, c.type);
    for (const auto& [id, text] : c.running) Commit(id, text);
    EXPECT_EQ(dlg().GetItemText(3013, 100), "OK!");
    const RunningFilter* before = fx->runningFilter.current();
    ASSERT_NE(before, nullptr);
    const std::vector<double> rowsBefore(before->protoDen.get(), before->protoDen.get() + before->rows * 3);
    const double maxLevel = dlg().GetPlot(0)->GetMaxLevel();

    for (const auto& [id, text] : c.refused) Commit(id, text);
    EXPECT_EQ(dlg().GetItemText(3013, 100), c.reason);
    for (const auto& [id, text] : c.refused) EXPECT_EQ(Text(id), text);
    const RunningFilter* after = fx->runningFilter.current();
    ASSERT_EQ(after, before) << "another filter was installed";
    EXPECT_EQ(std::vector<double>(after->protoDen.get(), after->protoDen.get() + after->rows * 3), rowsBefore);
    EXPECT_EQ(dlg().GetPlot(0)->GetMaxLevel(), maxLevel);
    // Starting again designs nothing new: the reason stays.
    fx->Start();
    EXPECT_EQ(dlg().GetItemText(3013, 100), c.reason);

    for (const auto& [id, text] : c.accepted) Commit(id, text);
    EXPECT_EQ(dlg().GetItemText(3013, 100), "OK!");
    EXPECT_NE(fx->runningFilter.current(), before);
  }
}

TEST_F(DialogTest, AZeroReferenceMarksTheEffectFlatForTheRedesign) {
  std::vector<int> modeAt131;
  host->SetObserver([&](const HostCall& c) {
    if (c.code == 131) modeAt131.push_back(fx->mode.load());
  });
  Commit(3003, "4");
  EXPECT_EQ(modeAt131, (std::vector<int>{Flat}));
  EXPECT_DOUBLE_EQ(edited().GB, 0.0);
  // A bypassed effect stays bypassed.
  Click(dlg(), 3011);
  modeAt131.clear();
  Commit(3003, "4");
  EXPECT_EQ(modeAt131, (std::vector<int>{Bypassed}));
  EXPECT_EQ(fx->mode.load(), Bypassed);
}

TEST_F(DialogTest, FrequencyOrderAndRateCommits) {
  const CommitCase cases[] = {
      {"f0 30 at 44.1", -1, {{3010, "44.1"}, {3006, "30"}}, {{3006, "22.050000"}}, 0},
      {"f0 -3 is clamped to the lower limit", -1, {{3006, "-3"}}, {{3006, "0"}}, 0},
      {"Df -1", -1, {{3007, "-1"}}, {{3007, "0.0"}}, 0},
      {"N 0 meets the lower limit", -1, {{3008, "0"}}, {{3008, "1"}}, 0},
      {"N 2.7 stays as typed", -1, {{3008, "2.7"}}, {{3008, "2.7"}}, 0},
      {"Fs 0", -1, {{3010, "0"}}, {{3010, "0.001000"}}, 0},
  };
  for (const CommitCase& c : cases) {
    Make(512, 48000);
    for (const auto& [id, text] : c.commits) Commit(id, text);
    for (const auto& [id, text] : c.texts) EXPECT_EQ(Text(id), text) << c.name << ", field " << id;
  }
}

TEST_F(DialogTest, CommittedValuesReachTheEditedRecord) {
  Commit(3010, "44.1");
  Commit(3006, "30");
  EXPECT_DOUBLE_EQ(edited().f0, 22.05) << "the redesign reads the corrected text";
  Commit(3008, "2.7");
  EXPECT_EQ(edited().N, 2);
  EXPECT_EQ(live().L, 1);
  Commit(3010, "0");
  EXPECT_DOUBLE_EQ(fx->Fs, 0.001);
  Commit(3006, "-3");
  EXPECT_DOUBLE_EQ(edited().f0, 0.0);
}

// G0's field is hidden; shown, it is typed into like the others. Its commit
// stores G0, and whether G0 fits G and GB decides whether the redesign it
// ends in designs anything (f0, Df and N read back as rejected values, so
// that nothing else marks the record).
TEST_F(DialogTest, CommittingG0StoresItAndMarksARedesignOnlyWhenItFitsTheGains) {
  const struct {
    const char *g, *gb, *g0, *shown;  // G and GB committed first; G0 typed, and as the field shows it
    double stored;
    bool due;
  } cases[] = {
      {"6", "3", "2.50", "2.50", 2.5, true},  // 0 <= G0 <= GB < G
      {"6", "3", "3", "3", 3.0, true},        // G0 equal to GB
      {"6", "3", "4", "4", 4.0, false},       // above GB
      {"6", "3", "-1", "-1", -1.0, false},    // negative under positive gains
      {"-6", "-3", "-1.0", "-1.0", -1.0, true},  // negative, above both
      {"-6", "-3", "-3", "-3", -3.0, false},  // equal to GB is not above it
      {"-6", "-3", "1", "1", 1.0, false},     // positive over negative gains
  };
  for (const auto& c : cases) {
    Make(512, 48000);
    Commit(3018, c.g);
    Commit(3003, c.gb);
    const std::string gText = Text(3018), gbText = Text(3003);
    for (int id : {3006, 3007, 3008}) dlg().Field(id).SetText("-1");
    std::vector<int> changedAt131;
    host->SetObserver([&](const HostCall& call) {
      if (call.code == 131) changedAt131.push_back(edited().changed);
    });
    host->ClearCalls();
    dlg().ShowItem(3001, true);
    Commit(3001, c.g0);
    EXPECT_EQ(Text(3001), c.shown) << c.g0;
    EXPECT_DOUBLE_EQ(edited().G0, c.stored) << c.g0;
    EXPECT_EQ(host->Codes(), (std::vector<int>{131, 132})) << c.g0;
    EXPECT_EQ(changedAt131, (std::vector<int>{c.due})) << c.g0;
    EXPECT_FALSE(edited().changed) << c.g0;
    // No other text is written.
    EXPECT_EQ(Text(3018), gText) << c.g0;
    EXPECT_EQ(Text(3003), gbText) << c.g0;
  }
}

TEST_F(DialogTest, SetRefGainStoresG0AndSetsTheMarkByItsFitToTheGains) {
  const struct {
    double x, G, GB;
    bool mark;
  } cases[] = {
      {2, 6, 3, true},     {3, 6, 3, true},      {4, 6, 3, false},   {2, 1, 3, false},
      {0, 0, 0, true},     {0, -1, 3, false},    {-1, -6, -3, true}, {-3, -6, -3, false},
      {-1, -6, 2, false},  {-7, -6, -3, false},  {-0.5, -1, -1, true},
  };
  for (const auto& c : cases) {
    edited().G = c.G;
    edited().GB = c.GB;
    edited().changed = !c.mark;
    fx->SetRefGain(c.x);
    EXPECT_EQ(edited().G0, c.x) << c.x << " " << c.G << " " << c.GB;
    EXPECT_EQ(edited().changed, c.mark) << c.x << " " << c.G << " " << c.GB;
  }
}

// Typed text is cut to each field's text limit: 16 characters, none set
// for G and Range. (The tolerance field is read-only: nothing is typed.)
TEST_F(DialogTest, TypedTextIsCutToTheFieldsLimit) {
  const std::string typed = "1234567890123456789012345678901234567890";
  const struct {
    int id;
    size_t kept;
  } cases[] = {{3001, 16}, {3002, 16}, {3003, 16}, {3006, 16}, {3007, 16},
               {3008, 16}, {3010, 16}, {3018, 40}, {3016, 40}};
  for (const auto& c : cases) {
    dlg().ShowItem(c.id, true);  // G0 is hidden
    dlg().EnableItem(c.id, true);  // Gs is disabled
    TypeText(dlg(), c.id, typed);
    EXPECT_EQ(dlg().GetItemText(c.id, 100), typed.substr(0, c.kept)) << c.id;
  }
}

TEST_F(DialogTest, SwitchingToEllipticAndBack) {
  Commit(3018, "6");
  Commit(3003, "2");
  dlg().Field(3002).SetText("3");  // disabled field; the switch re-fits its text
  SelectListItem(dlg(), 3000, 3);
  EXPECT_EQ(fx->filterType, 4);
  EXPECT_TRUE(dlg().IsItemEnabled(3002));
  EXPECT_TRUE(dlg().IsItemEnabled(3009));
  EXPECT_EQ(Text(3002), "1.00");
  EXPECT_DOUBLE_EQ(edited().Gs, 1.0);
  SelectListItem(dlg(), 3000, 0);
  EXPECT_EQ(fx->filterType, 1);
  EXPECT_FALSE(dlg().IsItemEnabled(3002));
  EXPECT_FALSE(dlg().IsItemEnabled(3009));
  EXPECT_DOUBLE_EQ(edited().Gs, 1.0);
}

TEST_F(DialogTest, BypassSwitchesTheModeWithoutARedesign) {
  host->ClearCalls();
  Click(dlg(), 3011);
  EXPECT_EQ(fx->mode.load(), Bypassed);
  Click(dlg(), 3011);
  EXPECT_EQ(fx->mode.load(), Active);
  EXPECT_TRUE(host->calls().empty());
}

TEST_F(DialogTest, RangeIsWidenedToTheCurve) {
  Commit(3018, "12");
  Graph* plot = dlg().GetPlot(0);
  const double top = plot->GetMaxLevel(), bottom = plot->GetMinLevel();
  ASSERT_GT(top, 5.0);
  host->ClearCalls();
  Commit(3016, "5");
  const double wanted = std::max(std::fabs(top), std::fabs(bottom));
  char expected[64];
  std::snprintf(expected, sizeof expected, "%1.1f", wanted);
  EXPECT_EQ(Text(3016), expected);
  EXPECT_DOUBLE_EQ(plot->GetRange(), wanted);
  EXPECT_TRUE(host->calls().empty()) << "no redesign";
  // A wider range redraws the curve at the new scale.
  auto peak = [plot] {
    int y = 0;
    for (int i = 0; i < plot->PointCount(); ++i) y = std::max(y, int(plot->Points()[i].y));
    return y;
  };
  const int peakBefore = peak();
  Commit(3016, "50");
  EXPECT_EQ(Text(3016), "50");
  EXPECT_DOUBLE_EQ(plot->GetRange(), 50.0);
  const GraphState state = plot->State();
  EXPECT_DOUBLE_EQ(state.pixelsPerDb, state.halfHeight / 50.0);
  EXPECT_LT(peak(), peakBefore);
}

TEST_F(DialogTest, OnlyTheCloseCommandHidesTheDialogAndTheShapes) {
  dlg().Show(true);
  Click(dlg(), 3019);
  EXPECT_TRUE(fx->shapeChooser.IsVisible());
  PressKey(dlg(), 3007, VK_ESCAPE);
  PumpMessages();
  EXPECT_TRUE(dlg().IsVisible());
  PressKey(dlg(), 0, VK_RETURN);
  PumpMessages();
  EXPECT_TRUE(dlg().IsVisible());
  CloseWindow(dlg());
  PumpMessages();
  EXPECT_FALSE(dlg().IsVisible());
  EXPECT_FALSE(fx->shapeChooser.IsVisible());
  EXPECT_NE(dlg().handle(), nullptr) << "hidden, not destroyed";
  EXPECT_FALSE(dlg().m_closeRequested);
  dlg().Show(true);
  PressKey(dlg(), 0, VK_ESCAPE);
  EXPECT_TRUE(dlg().IsVisible());
}

TEST_F(DialogTest, TheEditorWindowIsTheDialog) {
  EXPECT_EQ(fx->GetEditorWindow(), dlg().handle());
  EXPECT_NE(fx->GetEditorWindow(), nullptr);
}

}  // namespace
