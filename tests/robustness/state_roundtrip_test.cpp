// Saved settings survive a save and a load into a new instance: the same
// bytes come back, and the new instance sounds the same, sample for sample.
#include <cmath>
#include <cstring>
#include <iterator>

#include "tests/robustness/module_fixture.h"

namespace robustness {
namespace {

using StateRoundTrip = ModuleTest;

// `v` (two decimals) with k = 3..6 decimals for three values in four: the
// double nearest to a decimal of k places.
double WithMoreDecimals(double v, std::mt19937& rng) {
  const uint32_t k = 3 + rng() % 4;
  if (rng() % 4 == 0) return v;
  const double scale = std::pow(10.0, static_cast<double>(k));
  const double units = std::round(v * 100.0) * (scale / 100.0) + static_cast<double>(1 + rng() % 9) * (v < 0 ? -1 : 1);
  return units / scale;
}

TEST_F(StateRoundTrip, ThousandRandomSettingsGiveTheSameBytesAndTheSameOutput) {
  std::mt19937 rng(31);
  const std::vector<double> x = RandomNoise(512, 8);
  Instance& original = New(256, 48000);
  const double rates[] = {48.0, 44.1, 11.025, 22.05, 96.0, 32.0};
  for (int trial = 0; trial < 1000; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    SavedSettings s = RandomValidSettings(rng, rates[trial % std::size(rates)]);
    s.bypass = (trial % 10 == 9) ? 1 : 0;
    // Up to six decimals: a restored value is the one saved, not two decimals of it.
    s.f0 = WithMoreDecimals(s.f0, rng);
    s.Df = WithMoreDecimals(s.Df, rng);
    s.G = WithMoreDecimals(s.G, rng);
    s.GB = WithMoreDecimals(s.GB, rng);
    s.Gs = WithMoreDecimals(s.Gs, rng);
    // From the flat band each time: a design the effect refuses to run
    // (a pole on the unit circle) then leaves both instances passing the
    // signal, not one of them on the previous trial's filter.
    original.Load(SavedSettings{});
    original.Load(s.ToBytes());
    const std::vector<uint8_t> saved = original.Save();
    ASSERT_EQ(saved, s.ToBytes()) << DescribeSettings(s);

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
