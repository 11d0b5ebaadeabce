// The worker on a thread of its own, as real-time hosts run it: designs are
// made and installed while blocks run, and the band last asked for is the
// one that plays in the end, on every channel.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/lv2/lv2_fixture.h"

namespace {

using namespace lv2_test;

TEST(Lv2Worker, OnItsOwnThreadTheLastBandAskedForPlays) {
  const double rate = 48000;
  const uint32_t block = 64;
  for (const quorel_lv2::Layout* layout : {&quorel_lv2::kMono, &quorel_lv2::kStereo}) {
    auto p = Load(layout->uri, rate, block, Band{}, lilv_host::WorkerMode::OwnThread);
    ASSERT_TRUE(p);
    const size_t frames = size_t(2 * rate);
    const Channels in(layout->channels, Sine(1000, rate, frames));
    // Every block asks for another gain (some refused: GB beyond G).
    const Channels out = RunBlocks(*p, in, block, [&](size_t at) {
      const float g = float(int(at / block) % 25 - 12);
      p->SetControl("g", g);
      p->SetControl("gb", at % (7 * block) == 0 ? 2 * g : g / 2);
    });
    p->SetControl("g", 9);
    p->SetControl("gb", 4.5f);
    // Until the last band is asked for and answered: the worker idle through
    // more blocks than two fades span (a request waits for a free slot while
    // a fade runs, and an answer that arrives meanwhile waits for its end).
    // Bounded by ten seconds of waiting: the worker thread may get little of
    // a loaded machine.
    const int idleBlocks = int(2 * 0.020 * rate / block) + 2;
    const Channels tail(layout->channels, Sine(1000, rate, block));
    Channels sink(layout->channels, std::vector<float>(block));
    std::vector<const float*> ins;
    std::vector<float*> outs;
    for (uint32_t ch = 0; ch < layout->channels; ++ch) {
      ins.push_back(tail[ch].data());
      outs.push_back(sink[ch].data());
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int idle = 0; idle < idleBlocks && std::chrono::steady_clock::now() < deadline;) {
      p->Run(ins.data(), outs.data(), block);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      idle = p->WorkDone() ? idle + 1 : 0;
    }
    ASSERT_TRUE(p->WorkDone()) << layout->uri;
    const Channels settled = RunBlocks(*p, in, block);
    EXPECT_EQ(p->Control("status"), 0) << layout->uri;
    for (uint32_t ch = 0; ch < layout->channels; ++ch)
      EXPECT_NEAR(GainDb(in[ch], settled[ch], size_t(0.5 * rate), frames), 9.0, 0.05) << layout->uri;
  }
}

}  // namespace
