// The judgement of what the module applied: saved settings read back against
// the asked ones, and the module's own refusal of a design seen in its
// "approx. IR" stream.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/host/module_fixture.h"
#include "tools/quorel-host/settings/applied_check.h"

namespace {

SavedSettings Boost() {
  SavedSettings s;
  s.type = 1, s.N = 5, s.f0 = 5, s.Df = 1, s.G = 6, s.GB = 3, s.Fs = 44.1;
  return s;
}

TEST(AppliedCheck, DifferencesNameTheFieldBothValuesAndTheReason) {
  const struct {
    const char* name;
    std::function<void(SavedSettings&)> asked, applied;
    std::vector<std::string> words;  // empty: applied as asked
  } cases[] = {
      {"same", [](SavedSettings&) {}, [](SavedSettings&) {}, {}},
      {"kept to the shown two decimals", [](SavedSettings& s) { s.f0 = 5.123; }, [](SavedSettings& s) { s.f0 = 5.12; },
       {}},
      {"order held to the highest", [](SavedSettings& s) { s.N = 1000; }, [](SavedSettings& s) { s.N = 256; },
       {"N 256 where 1000", "highest order it runs is 256"}},
      {"Df rounded to zero", [](SavedSettings& s) { s.Df = 0.004; }, [](SavedSettings& s) { s.Df = 0; },
       {"Df 0 kHz where 0.004 kHz", "2 decimals"}},
      {"Df reset by the rate", [](SavedSettings& s) { s.Df = 21.5; }, [](SavedSettings& s) { s.Df = 11.025; },
       {"Df 11.025 kHz where 21.5 kHz", "quarter of the rate"}},
      {"f0 reset by the rate", [](SavedSettings& s) { s.f0 = 30; }, [](SavedSettings& s) { s.f0 = 11.025; },
       {"f0 11.025 kHz where 30 kHz"}},
      {"type kept", [](SavedSettings& s) { s.type = 7; }, [](SavedSettings& s) { s.type = 1; },
       {"type 1 where 7", "outside 1..4"}},
      {"bypass", [](SavedSettings& s) { s.bypass = 7; }, [](SavedSettings& s) { s.bypass = 0; },
       {"bypass 0 where 7"}},
      {"gain changed", [](SavedSettings&) {}, [](SavedSettings& s) { s.G = 5; }, {"G 5 dB where 6 dB"}},
      {"rate changed", [](SavedSettings&) {}, [](SavedSettings& s) { s.Fs = 48; }, {"Fs 48 kHz where 44.1 kHz"}},
      {"GB kept to two decimals meets G", [](SavedSettings& s) { s.GB = 5.999; },
       [](SavedSettings& s) { s.GB = 6; }, {"not the one asked", "GB 6 dB"}},
  };
  for (const auto& c : cases) {
    SavedSettings asked = Boost(), applied;
    c.asked(asked);
    applied = asked;
    c.applied(applied);
    std::string error;
    EXPECT_EQ(AppliedAsAsked(asked, applied, error), c.words.empty()) << c.name << ": " << error;
    for (const std::string& w : c.words) EXPECT_NE(error.find(w), std::string::npos) << c.name << ": " << error;
  }
}

// The module itself keeps passing the signal through for a design that may
// not run; its response shows it, whatever the request rules said.
TEST_F(ModuleTest, TheModulesRefusalOfADesignIsSeenInItsResponse) {
  SavedSettings unstable = Boost();
  unstable.type = 4, unstable.N = 200, unstable.G = -20, unstable.GB = -19, unstable.Gs = -0.5;
  std::string error;
  EXPECT_EQ(ModuleAppliesAsAsked(module, unstable, 44100, error), Applied::Refused);
  EXPECT_NE(error.find("refused the elliptic band of order 200"), std::string::npos) << error;

  EXPECT_EQ(ModuleAppliesAsAsked(module, Boost(), 44100, error), Applied::AsAsked) << error;
  SavedSettings flat = Boost();
  flat.G = 0, flat.GB = 0;
  EXPECT_EQ(ModuleAppliesAsAsked(module, flat, 44100, error), Applied::AsAsked) << error;
  SavedSettings clamped = Boost();
  clamped.N = 1000;
  EXPECT_EQ(ModuleAppliesAsAsked(module, clamped, 44100, error), Applied::Refused);
  EXPECT_NE(error.find("N 256 where 1000"), std::string::npos) << error;
}

}  // namespace
