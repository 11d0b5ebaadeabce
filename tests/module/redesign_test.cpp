// The redesign: the read-back of the fields, the live update between codes
// 131 and 132, the resizing on order changes and the final mode.
#include <algorithm>

#include <functional>

#include "analysis/plot/graph.h"
#include "tests/module/allocation_probe.h"
#include "tests/module/effect_fixture.h"

namespace {

class RedesignTest : public EffectTest {
 protected:
  void SetGains(const char* g, const char* gb) {
    fx->dialog.Field(3018).SetText(g);
    fx->dialog.Field(3003).SetText(gb);
    edited().G = ReadNumber(g);
    edited().GB = ReadNumber(gb);
    edited().changed = true;
  }
  static double ReadNumber(const char* t) { return std::atof(t); }
};

TEST_F(RedesignTest, TheDefaultDialogIsFlatDuringTheCallAndActiveAfter) {
  std::vector<int> modesSeen;
  host->SetObserver([&](const HostCall& c) {
    if (c.code == 131 || c.code == 132) modesSeen.push_back(fx->mode.load());
  });
  edited().changed = true;
  EXPECT_EQ(fx->Redesign(), Flat);
  EXPECT_EQ(modesSeen, (std::vector<int>{Flat, Flat}));
  EXPECT_EQ(fx->mode.load(), Active);
  const int M = 2 * (fx->binCount - 1);
  EXPECT_TRUE(std::all_of(fx->irBuffer, fx->irBuffer + M, [](double v) { return v == 0.0; }));
  EXPECT_EQ(fx->dialog.GetPlot(0)->GetMaxLevel(), fx->dialog.GetPlot(0)->GetMinLevel());
}

TEST_F(RedesignTest, ReturnsTheModeBeforeTheFinalUpdate) {
  const struct {
    const char *g, *gb;
    int before, returned, after;
  } cases[] = {
      {"6", "3", Active, Active, Active},
      {"6", "3", Bypassed, Bypassed, Bypassed},
      // A bypassed effect stays bypassed when the gains read as 0.
      {"0.0", "0.0", Bypassed, Bypassed, Bypassed},
      {"0.0", "0.0", Active, Flat, Active},
  };
  for (const auto& c : cases) {
    SetGains(c.g, c.gb);
    fx->mode = c.before;
    EXPECT_EQ(fx->Redesign(), c.returned) << c.g << " " << c.before;
    EXPECT_EQ(fx->mode.load(), c.after) << c.g << " " << c.before;
  }
}

TEST_F(RedesignTest, AButterworthBoostIsThreeRowsInstalledBetween131And132) {
  SetGains("6", "1.00");
  std::vector<double> protoAt131, protoAt132;
  host->SetObserver([&](const HostCall& c) {
    if (c.code == 131) protoAt131.assign(live().protoNum, live().protoNum + 9);
    if (c.code == 132) protoAt132.assign(live().protoNum, live().protoNum + 9);
  });
  host->ClearCalls();
  fx->Redesign();
  EXPECT_EQ(host->Codes(), (std::vector<int>{131, 132}));
  EXPECT_EQ(live().L, 2);
  EXPECT_EQ(live().rows(), 3);
  // Before 131 the live record still held the pass-through cascade.
  EXPECT_EQ(protoAt131, (std::vector<double>{1, 0, 0, 1, 0, 0, 1, 0, 0}));
  EXPECT_NE(protoAt132, protoAt131);
  // The live rows are the edited rows.
  for (int i = 0; i < 3 * 5; ++i) {
    EXPECT_EQ(live().num[i], edited().num[i]);
    EXPECT_EQ(live().den[i], edited().den[i]);
  }
  for (int i = 0; i < 3 * 3; ++i) {
    EXPECT_EQ(live().protoNum[i], edited().protoNum[i]);
    EXPECT_EQ(live().protoDen[i], edited().protoDen[i]);
  }
  // Row 0 is first order, rows 1 and 2 second order.
  EXPECT_EQ(live().protoNum[2], 0.0);
  EXPECT_EQ(live().protoDen[2], 0.0);
  EXPECT_NE(live().protoDen[5], 0.0);
  EXPECT_NE(live().protoDen[8], 0.0);
  EXPECT_FALSE(edited().changed);
  // The impulse response is the one of the boost, and the plot shows it.
  EXPECT_GT(fx->dialog.GetPlot(0)->GetMaxLevel(), 5.0);
}

TEST_F(RedesignTest, AnF0AboveHalfTheRateIsCorrectedForTheNextRedesign) {
  Make(512, 44100);
  fx->dialog.Field(3006).SetText("30");
  fx->Redesign();
  EXPECT_EQ(Text(3006), "22.050000");
  EXPECT_DOUBLE_EQ(edited().f0, 5.0);
  EXPECT_DOUBLE_EQ(live().w0, kTwoPi * 5.0 / 44.1);
  fx->Redesign();
  EXPECT_DOUBLE_EQ(edited().f0, 22.05);
}

TEST_F(RedesignTest, NegativeReadBacksAreReplaced) {
  fx->dialog.Field(3006).SetText("-3");
  fx->dialog.Field(3007).SetText("-1");
  fx->dialog.Field(3008).SetText("-2");
  fx->Redesign();
  EXPECT_EQ(Text(3006), "0.0");
  EXPECT_EQ(Text(3007), "0.0");
  EXPECT_EQ(Text(3008), "0");
  EXPECT_DOUBLE_EQ(edited().f0, 5.0);
  EXPECT_DOUBLE_EQ(edited().Df, 1.0);
  EXPECT_EQ(edited().N, 5);
}

TEST_F(RedesignTest, OrderChangesResizeOnlyWhenTheRowCountChanges) {
  SetGains("6", "1");
  fx->Redesign();
  double* liveProtoBefore = live().protoNum;
  fx->dialog.Field(3008).SetText("4");
  fx->Redesign();
  EXPECT_EQ(live().protoNum, liveProtoBefore) << "5 -> 4 keeps the arrays";
  EXPECT_EQ(edited().N, 4);
  EXPECT_EQ(live().L, 2);
  EXPECT_EQ(live().N, 5) << "N of the live record follows only a resize";
  // Row 0 of an even order is a gain row.
  EXPECT_EQ(live().protoNum[1], 0.0);
  EXPECT_EQ(live().protoNum[2], 0.0);
  EXPECT_EQ(live().protoDen[0], 1.0);
  EXPECT_EQ(live().protoDen[1], 0.0);
  EXPECT_EQ(live().protoDen[2], 0.0);

  fx->dialog.Field(3008).SetText("6");
  fx->Redesign();
  EXPECT_EQ(edited().L, 3);
  EXPECT_EQ(live().L, 3);
  EXPECT_EQ(live().N, 6);
  EXPECT_FALSE(edited().orderChanged);
  // Four rows run: the output is the direct-form cascade of four sections.
  const std::vector<double> x = TestSignal(512);
  const std::vector<double> y = RunBlock(x);
  const std::vector<double> ref = DirectFormCascade(live().num, live().den, 4, x);
  for (int i = 0; i < 512; ++i) ASSERT_NEAR(y[i], ref[i], 1e-12 * MaxAbs(ref)) << i;
}

// The resize sends nothing to the host, so the mode is looked at from its
// allocations: those made between codes 131 and 132 while the edited
// record still has its old row count are the resize's own.
TEST_F(RedesignTest, ResizingARunningEffectShowsBypassedMeanwhileAndRestoresTheMode) {
  struct Probe {
    PlugIn* fx = nullptr;
    bool betweenCodes = false;
    int oldL = 0;
    int bypassed = 0, other = 0;  // modes seen at the resize's allocations
  };
  for (bool running : {true, false}) {
    Make(512, 48000);
    if (running) fx->Start();
    SetGains("6", "1");
    fx->dialog.Field(3008).SetText("8");
    Probe probe{fx, false, edited().L};
    int modeAt132 = -1;
    host->SetObserver([&](const HostCall& c) {
      if (c.code == 131) probe.betweenCodes = true;
      if (c.code == 132) {
        probe.betweenCodes = false;
        modeAt132 = fx->mode.load();
      }
    });
    effect_test::ObserveAllocations(
        [](void* context) {
          Probe& p = *static_cast<Probe*>(context);
          if (!p.betweenCodes || p.fx->records[kEditedRecord].L != p.oldL) return;
          ++(p.fx->mode.load() == Bypassed ? p.bypassed : p.other);
        },
        &probe);
    fx->Redesign();
    effect_test::ObserveAllocations(nullptr, nullptr);
    if (running) {
      EXPECT_GT(probe.bypassed, 0);
      EXPECT_EQ(probe.other, 0);
    } else {
      EXPECT_EQ(probe.bypassed, 0) << "only a running effect shows Bypassed";
      EXPECT_GT(probe.other, 0);
    }
    EXPECT_EQ(modeAt132, Active) << running;
    EXPECT_EQ(live().L, 4) << running;
    EXPECT_EQ(fx->mode.load(), Active) << running;
  }
}

// The read-back looks at the first 59 characters of a field: a 7 in the
// 59th place is read, one in the 60th is not.
TEST_F(RedesignTest, TheReadBackLooksAtFiftyNineCharacters) {
  int modeAt131 = -1;
  const struct {
    int id;
    const char* name;
    std::function<double()> read;
    double at59, at60;
  } cases[] = {
      {3006, "f0", [&] { return edited().f0; }, 7, 0},
      {3007, "Df", [&] { return edited().Df; }, 7, 0},
      {3008, "N", [&] { return double(edited().N); }, 7, 0},
      {3010, "Fs", [&] { return fx->Fs; }, 7, 0},
      // G and GB: the flat test (the other gain reads 0).
      {3018, "G", [&] { return double(modeAt131); }, Active, Flat},
      {3003, "GB", [&] { return double(modeAt131); }, Active, Flat},
  };
  for (const auto& c : cases) {
    for (size_t length : {59, 60}) {
      Make(512, 48000);
      host->SetObserver([&](const HostCall& call) {
        if (call.code == 131) modeAt131 = fx->mode.load();
      });
      const std::string text = std::string(length - 1, '0') + "7";
      fx->dialog.Field(c.id).SetText(text.c_str());
      fx->Redesign();
      EXPECT_EQ(c.read(), length == 59 ? c.at59 : c.at60) << c.name << ", " << length << " characters";
    }
  }
}

TEST_F(RedesignTest, TheSampleRateIsTakenFromItsField) {
  fx->dialog.Field(3010).SetText("48.00");
  fx->Redesign();
  EXPECT_DOUBLE_EQ(fx->Fs, 48.0);
  EXPECT_DOUBLE_EQ(edited().w0, kTwoPi * 5.0 / 48.0);
  EXPECT_DOUBLE_EQ(live().w0, kTwoPi * 5.0 / 48.0);
  fx->dialog.Field(3010).SetText("44.1abc");
  fx->Redesign();
  EXPECT_DOUBLE_EQ(fx->Fs, 44.1);
}

TEST_F(RedesignTest, NothingIsDesignedWhenNoValueWasAccepted) {
  // Rejected f0, Df and an unchanged order mark: only w0 and Dw move.
  SetGains("6", "1");
  fx->Redesign();
  const std::vector<double> before(live().protoNum, live().protoNum + 9);
  fx->dialog.Field(3006).SetText("-1");
  fx->dialog.Field(3007).SetText("-1");
  fx->dialog.Field(3008).SetText("-1");
  edited().G = 12;  // stored, but no redesign is due
  fx->Redesign();
  EXPECT_EQ(std::vector<double>(live().protoNum, live().protoNum + 9), before);
}

// Zero gains read while bypassed: the mode stays Bypassed, but the impulse
// response and the plot are those of the flat case, zeros.
TEST_F(RedesignTest, ZeroGainsWhileBypassedGiveAZeroImpulseResponse) {
  SetGains("6", "1");
  fx->Redesign();
  SetGains("0.0", "0.0");
  fx->mode = Bypassed;
  EXPECT_EQ(fx->Redesign(), Bypassed);
  EXPECT_EQ(fx->mode.load(), Bypassed);
  const int M = 2 * (fx->binCount - 1);
  EXPECT_TRUE(std::all_of(fx->irBuffer, fx->irBuffer + M, [](double v) { return v == 0.0; }));
  EXPECT_EQ(fx->dialog.GetPlot(0)->GetMaxLevel(), fx->dialog.GetPlot(0)->GetMinLevel());
  // Un-bypassed, the impulse output is that zero response too.
  fx->mode = Active;
  std::vector<double> ir;
  RunBlock(TestSignal(512), &ir);
  EXPECT_EQ(ir, std::vector<double>(512, 0.0));
}

}  // namespace
