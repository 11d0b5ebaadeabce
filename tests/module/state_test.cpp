// Saved settings through codes 8/9/13/14, and sample-rate changes.
#include "platform/window.h"
#include "tests/module/effect_fixture.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace {

// Leaves a recognisable pattern where the next call's locals will be.
[[gnu::noinline]] void DirtyStack() {
  volatile unsigned char junk[16384];
  for (auto& b : junk) b = 0xA5;
}

class StateTest : public EffectTest {
 protected:
  void Load(const SavedSettings& s) {
    host->SetStoredSettings(s.ToBytes());
    fx->LoadState();
  }
  SavedSettings Save() {
    fx->SaveState();
    SavedSettings s;
    EXPECT_TRUE(SavedSettings::FromBytes(host->savedSettings(), s));
    return s;
  }
  int ComboSelection() { return fx->dialog.ComboGetCurSel(3000); }
  bool GsEnabled() { return fx->dialog.IsItemEnabled(3002); }
};

TEST_F(StateTest, SaveSendsNineFieldsAfterCode9) {
  edited().G = 6;
  edited().GB = 1;
  host->ClearCalls();
  fx->SaveState();
  const std::vector<HostCall>& calls = host->calls();
  ASSERT_EQ(calls.size(), 10u);
  EXPECT_EQ(calls[0].code, 9);
  EXPECT_EQ(calls[0].a, 0);
  const int bytes[] = {4, 8, 8, 8, 4, 8, 8, 8, 4};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(calls[1 + i].code, 13);
    EXPECT_EQ(calls[1 + i].a, bytes[i]);
  }
  SavedSettings s;
  ASSERT_TRUE(SavedSettings::FromBytes(host->savedSettings(), s));
  EXPECT_EQ(s.bypass, 0);
  EXPECT_DOUBLE_EQ(s.Gs, 0.01);
  EXPECT_DOUBLE_EQ(s.GB, 1.0);
  EXPECT_DOUBLE_EQ(s.G, 6.0);
  EXPECT_EQ(s.N, 5);
  EXPECT_DOUBLE_EQ(s.f0, 5.0);
  EXPECT_DOUBLE_EQ(s.Df, 1.0);
  EXPECT_DOUBLE_EQ(s.Fs, 48.0);
  EXPECT_EQ(s.type, 1);
}

TEST_F(StateTest, LoadReadsNineFieldsAfterCode8AndRedesigns) {
  SavedSettings s;
  s.G = 6;
  s.GB = 1;
  s.Fs = 48;
  host->ClearCalls();
  Load(s);
  const std::vector<int> codes = host->Codes();
  ASSERT_GE(codes.size(), 12u);
  EXPECT_EQ(codes[0], 8);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(codes[i], 14);
  EXPECT_EQ(std::vector<int>(codes.begin() + 10, codes.end()), (std::vector<int>{131, 132}));
  EXPECT_EQ(Text(3018), "6.00");
  EXPECT_EQ(Text(3003), "1.00");
  EXPECT_EQ(Text(3002), "0.01");
  EXPECT_EQ(Text(3008), "5");
  EXPECT_EQ(Text(3006), "5.00");
  EXPECT_EQ(Text(3007), "1.00");
  EXPECT_EQ(Text(3010), "48.00");
  EXPECT_DOUBLE_EQ(live().w0, kTwoPi * 5.0 / 48.0);
  EXPECT_EQ(fx->mode.load(), Active);
}

// Each restored value is designed as saved, and shown with two decimals
// where they read back as it, otherwise with the shortest text that does.
TEST_F(StateTest, LoadKeepsEveryValueAndShowsTwoDecimalsWhereTheyReadBack) {
  const struct {
    double f0, Df, G, GB, Fs;
    const char *f0Text, *DfText, *GText, *GBText, *FsText;
  } cases[] = {
      {5.123, 1, 6, 1, 48, "5.123", "1.00", "6.00", "1.00", "48.00"},
      {0.055, 0.004, 12, 6.5, 44.1, "0.055", "0.004", "12.00", "6.50", "44.10"},
      {2.5, 0.75, -9.000001, -4.25, 11.025, "2.50", "0.75", "-9.000001", "-4.25", "11.025"},
      {1e-05, 3.333333, 0.5, 0.25, 96, "1e-05", "3.333333", "0.50", "0.25", "96.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.f0Text);
    SavedSettings s;
    s.f0 = c.f0, s.Df = c.Df, s.G = c.G, s.GB = c.GB, s.Fs = c.Fs;
    Load(s);
    EXPECT_EQ(Text(3006), c.f0Text);
    EXPECT_EQ(Text(3007), c.DfText);
    EXPECT_EQ(Text(3018), c.GText);
    EXPECT_EQ(Text(3003), c.GBText);
    EXPECT_EQ(Text(3010), c.FsText);
    EXPECT_EQ(edited().f0, c.f0);
    EXPECT_EQ(edited().Df, c.Df);
    EXPECT_EQ(fx->Fs, c.Fs);
    EXPECT_EQ(live().w0, kTwoPi * c.f0 / c.Fs);
    EXPECT_EQ(Save().ToBytes(), s.ToBytes());
  }
}

TEST_F(StateTest, LoadFilterTypes) {
  // Type 4 selects Elliptic and enables Gs.
  SavedSettings s;
  s.Fs = 48;
  s.G = 6;
  s.GB = 3;
  s.Gs = 1;
  s.type = 4;
  Load(s);
  EXPECT_EQ(fx->filterType, 4);
  EXPECT_EQ(ComboSelection(), 3);
  EXPECT_TRUE(GsEnabled());
  // Type 2 after 4: selected, Gs stays enabled.
  s.type = 2;
  Load(s);
  EXPECT_EQ(fx->filterType, 2);
  EXPECT_EQ(ComboSelection(), 1);
  EXPECT_TRUE(GsEnabled());
  // Type 7: neither the type nor the list changes.
  s.type = 7;
  Load(s);
  EXPECT_EQ(fx->filterType, 2);
  EXPECT_EQ(ComboSelection(), 1);
}

TEST_F(StateTest, LoadBypass) {
  SavedSettings s;
  s.Fs = 48;
  s.bypass = 1;
  Load(s);
  EXPECT_TRUE(fx->dialog.IsBypassChecked());
  EXPECT_EQ(fx->mode.load(), Bypassed);
  EXPECT_EQ(Save().bypass, 1);
  s.bypass = 0;
  Load(s);
  EXPECT_FALSE(fx->dialog.IsBypassChecked());
  EXPECT_EQ(fx->mode.load(), Active);
}

TEST_F(StateTest, SaveThenLoadIntoANewInstanceGivesTheSameOutput) {
  SavedSettings s;
  s.Fs = 48;
  s.G = -9;
  s.GB = -3;
  s.Gs = -1;
  s.N = 7;
  s.f0 = 3.5;
  s.Df = 2.25;
  s.type = 4;
  Load(s);
  const SavedSettings saved = Save();
  std::vector<std::vector<double>> first;
  for (int b = 0; b < 3; ++b) first.push_back(RunBlock(TestSignal(512, 512 * b)));

  std::unique_ptr<HostSession> firstHost = std::move(host);
  Make(512, 48000);
  Load(saved);
  for (int b = 0; b < 3; ++b) EXPECT_EQ(RunBlock(TestSignal(512, 512 * b)), first[b]) << b;
  EXPECT_GT(MaxAbs(first[1]), 0.1);
}

TEST_F(StateTest, ChangeSampleRateCorrectsF0AndDf) {
  fx->dialog.Field(3007).SetText("12");
  fx->dialog.Field(3006).SetText("11.03");
  fx->ChangeSampleRate(22050, 1);
  EXPECT_DOUBLE_EQ(fx->Fs, 22.05);
  EXPECT_EQ(Text(3010), "22.050000");
  EXPECT_EQ(Text(3007), "5.5125");
  EXPECT_EQ(Text(3006), "5.5125");
  EXPECT_DOUBLE_EQ(edited().f0, 5.5125);
  EXPECT_DOUBLE_EQ(edited().Df, 5.5125);
}

TEST_F(StateTest, ChangeSampleRateKeepsValuesInsideTheLimits) {
  fx->dialog.Field(3007).SetText("10");
  fx->dialog.Field(3006).SetText("11.025");  // exactly half the rate
  fx->ChangeSampleRate(22050, 1);
  EXPECT_EQ(Text(3007), "10");
  EXPECT_EQ(Text(3006), "11.025");
}

// The rate change looks at the first 63 characters of the Df and f0 texts:
// a 12 ending in the 63rd place reads as 12 (above the limits at 22.05 kHz),
// one ending in the 64th as 1.
TEST_F(StateTest, ChangeSampleRateLooksAtSixtyThreeCharacters) {
  for (int id : {3007, 3006}) {
    for (size_t length : {63, 64}) {
      Make(512, 48000);
      const std::string text = std::string(length - 2, '0') + "12";
      fx->dialog.Field(id).SetText(text.c_str());
      fx->ChangeSampleRate(22050, 1);
      EXPECT_EQ(Text(id), length == 63 ? "5.5125" : text) << id << ", " << length << " characters";
    }
  }
}

TEST_F(StateTest, ChangeSampleRateWithAnotherSelectorDoesNothing) {
  host->ClearCalls();
  fx->ChangeSampleRate(22050, 0);
  EXPECT_DOUBLE_EQ(fx->Fs, 48.0);
  EXPECT_EQ(Text(3010), "48.000000");
  EXPECT_TRUE(host->calls().empty());
}

// The buffers handed to the host with codes 9 and 8 carry no stale memory.
TEST_F(StateTest, TheBuffersOfCodes8And9AreZeroed) {
  std::vector<std::vector<uint8_t>> seen;
  host->SetObserver([&](const HostCall& c) {
    if (c.code == 8 || c.code == 9) {
      const auto* p = reinterpret_cast<const uint8_t*>(c.b);
      seen.emplace_back(p, p + savedstate::BufferBytes);
    }
  });
  DirtyStack();
  fx->SaveState();
  const std::vector<uint8_t> bytes = host->savedSettings();
  host->SetStoredSettings(bytes);
  DirtyStack();
  fx->LoadState();
  ASSERT_EQ(seen.size(), 2u);
  for (const std::vector<uint8_t>& buffer : seen)
    EXPECT_EQ(buffer, std::vector<uint8_t>(savedstate::BufferBytes, 0));
}

// A saved rate so small that the response grid's Fs/2/n underflows and
// 2 pi/Fs overflows (found by fuzzing the saved bytes): the impulse
// response handed out stays finite, for a band the module runs (G 0) and
// for ones it refuses.
TEST_F(StateTest, ARateTooSmallToHoldKeepsTheImpulseResponseFinite) {
  for (double g : {0.0, 3.45e-310, 6.0}) {
    Load(SavedSettings{.Gs = -1, .GB = -3, .G = g, .N = 4, .f0 = 3, .Df = 1, .Fs = 1.1e-314, .type = 1});
    fx->Start();
    std::vector<double> ir;
    const std::vector<double> out = RunBlock(std::vector<double>(host->blockLength(), 0.25), &ir);
    for (size_t i = 0; i < ir.size(); ++i) {
      ASSERT_TRUE(std::isfinite(ir[i])) << "G " << g << ", sample " << i;
      ASSERT_TRUE(std::isfinite(out[i])) << "G " << g << ", sample " << i;
    }
  }
}

}  // namespace
