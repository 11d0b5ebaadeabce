// Saved settings survive a save and a load into a new instance: the same
// bytes come back, and the new instance sounds the same, sample for sample.
#include <cstring>

#include "tests/robustness/module_fixture.h"

namespace robustness {
namespace {

using StateRoundTrip = ModuleTest;

TEST_F(StateRoundTrip, ThousandRandomSettingsGiveTheSameBytesAndTheSameOutput) {
  std::mt19937 rng(31);
  const std::vector<double> x = RandomNoise(512, 8);
  Instance& original = New(256, 48000);
  for (int trial = 0; trial < 1000; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    SavedSettings s = RandomValidSettings(rng, 48.0);
    s.bypass = (trial % 10 == 9) ? 1 : 0;
    // From the flat band each time: a design the effect refuses to run
    // (a pole on the unit circle) then leaves both instances passing the
    // signal, not one of them on the previous trial's filter.
    original.Load(SavedSettings{});
    original.Load(s);
    const std::vector<uint8_t> saved = original.Save();
    ASSERT_EQ(saved.size(), 60u);

    Instance copy(module.loadEffect(), 256, 48000);
    copy.Load(saved);
    ASSERT_EQ(copy.Save(), saved);

    original.fx()->Start();
    copy.fx()->Start();
    const std::vector<double> a = original.Run(x), b = copy.Run(x);
    ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0);
  }
}

}  // namespace
}  // namespace robustness
