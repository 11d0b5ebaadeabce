// run() and the worker's answers allocate and lock nothing while every port
// changes from block to block: orders up to the highest, all four types,
// refused bands and the switch.
#include <gtest/gtest.h>

#include "engine/band_rules.h"
#include "tests/lv2/lv2_fixture.h"
#include "tests/robustness/alloc_hooks.h"

namespace {

using namespace lv2_test;

TEST(Lv2Realtime, RunAllocatesAndLocksNothingAcrossPortChanges) {
  const double rate = 48000;
  const uint32_t block = 64;
  const Band bands[] = {
      {1, float(kMaxOrder), 1000, 500, 6, 3, 0.5f}, {2, 7, 3000, 900, -9, -4, -1},
      {3, 12, 400, 100, 4, 2, 1},                   {4, 9, 8000, 2000, 10, 6, 2},
      {1, 4, 1000, 500, 6, 8, 0.5f} /* refused */,  {4, 20, 5000, 100, 6, 3, 0.5f} /* unstable */,
  };
  for (const char* uri : {quorel_lv2::kMono.uri.data(), quorel_lv2::kStereo.uri.data()}) {
    auto p = Load(uri, rate, block, Band{});
    const uint32_t channels = LayoutOf(uri).channels;
    // One block of the tone is fed again in every run; the output only needs somewhere to go,
    // since no sample is compared here.
    Channels in(channels, Sine(1000, rate, block)), out(channels, std::vector<float>(block));
    std::vector<const float*> ins;
    std::vector<float*> outs;
    for (uint32_t ch = 0; ch < channels; ++ch) {
      ins.push_back(in[ch].data());
      outs.push_back(out[ch].data());
    }
    bool sawGood = false, sawRefused = false;
    // The counts are compared as differences, so whatever was counted for the first plug-in does
    // not weigh on the second.
    const size_t before = robustness::WatchedAllocations(), locksBefore = robustness::WatchedLocks();
    for (int i = 0; i < 600; ++i) {
      // Each band stays for three blocks, so the six take 18 blocks; the switch flips every 40,
      // which is no multiple of 18, and so meets the cycle at different places.
      SetBand(*p, bands[(i / 3) % std::size(bands)]);
      p->SetControl("bypass", (i / 40) % 2 ? 0.0f : 1.0f);
      // Only the audio call is watched: setting the ports before it and DoWork() after it may
      // allocate.
      robustness::WatchThisThread(true);
      p->RunAudio(ins.data(), outs.data(), block);
      robustness::WatchThisThread(false);
      p->DoWork();
      sawGood = sawGood || p->Control("status") == 0;
      sawRefused = sawRefused || p->Control("status") == 1;
    }
    EXPECT_EQ(robustness::WatchedAllocations() - before, 0u) << uri;
    if (robustness::LocksCounted()) {
      EXPECT_EQ(robustness::WatchedLocks() - locksBefore, 0u) << uri;
    }
    // Zero counts would prove little if no band had been taken up or none refused, so both answers
    // must have been seen.
    EXPECT_TRUE(sawGood && sawRefused) << uri;
  }
}

}  // namespace
