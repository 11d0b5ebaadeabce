// Both plug-ins in the lilv host at the three rates and three block lengths:
// the band they run, a port change taken over, a refused band keeping the
// previous one, the same output at every block length and with or without
// the worker, and no step when ports are automated or the switch is flipped.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "tests/lv2/lv2_fixture.h"

namespace {

using namespace lv2_test;
using lilv_host::WorkerMode;

class EveryRateAndBlock : public ::testing::TestWithParam<std::tuple<std::string_view, double, uint32_t>> {};

// The default band, then G -6 dB at 0.4 s, then a refused change at 0.7 s:
// the gains measured at f0 follow, and a channel far from the band passes.
TEST_P(EveryRateAndBlock, RunsTheBandTakesChangesAndKeepsItOnRefusal) {
  const auto [uri, rate, block] = GetParam();
  const Band band;
  auto p = Load(uri, rate, block, band);
  ASSERT_TRUE(p);
  const size_t frames = static_cast<size_t>(rate);
  Channels in{Sine(band.f0, rate, frames)};
  if (LayoutOf(uri).channels == 2) in.push_back(Sine(10 * band.f0, rate, frames));
  float statusBeforeChange = -1, statusBeforeRefusal = -1;
  const Channels out = RunBlocks(*p, in, block, [&](size_t at) {
    if (at >= size_t(0.4 * rate) && at < size_t(0.4 * rate) + block) {
      statusBeforeChange = p->Control("status");
      p->SetControl("g", -6);
      p->SetControl("gb", -3);
    }
    if (at >= size_t(0.7 * rate) && at < size_t(0.7 * rate) + block) {
      statusBeforeRefusal = p->Control("status");
      p->SetControl("gb", 10);
    }
  });
  auto sec = [&](double s) { return static_cast<size_t>(s * rate); };
  EXPECT_NEAR(GainDb(in[0], out[0], sec(0.2), sec(0.4)), 6.0, 0.05);
  EXPECT_EQ(statusBeforeChange, 0);
  // Taken up at the latest two blocks after the change (a block of 4096
  // frames is 93 ms at 44.1 kHz), then 20 ms of fade.
  EXPECT_NEAR(GainDb(in[0], out[0], sec(0.62), sec(0.7)), -6.0, 0.05);
  EXPECT_EQ(statusBeforeRefusal, 0);
  EXPECT_EQ(p->Control("status"), 1);
  EXPECT_NEAR(GainDb(in[0], out[0], sec(0.8), frames), -6.0, 0.05);
  if (in.size() == 2) {
    EXPECT_NEAR(GainDb(in[1], out[1], sec(0.2), frames), 0.0, 0.001);
  }
}

INSTANTIATE_TEST_SUITE_P(Lv2, EveryRateAndBlock,
                         ::testing::Combine(::testing::Values(quorel_lv2::kMono.uri, quorel_lv2::kStereo.uri),
                                            ::testing::Values(44100.0, 48000.0, 96000.0),
                                            ::testing::Values(1u, 64u, 4096u)));

// Without changes the output does not depend on the block length or on
// whether the host offers the worker; the stereo plug-in's channels are the
// mono plug-in's results.
TEST(Lv2Output, SameBitsAtEveryBlockLengthWithOrWithoutWorkerAndPerChannel) {
  const double rate = 48000;
  const Band band{4, 6, 2000, 800, -12, -6, -1};
  const size_t frames = 20000;
  std::vector<float> left(frames), right(frames);
  uint32_t seed = 7;
  for (size_t i = 0; i < frames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    left[i] = static_cast<float>(int32_t(seed) / 4294967296.0);
    right[i] = static_cast<float>(0.3 * std::sin(0.05 * double(i)));
  }
  auto mono = Load(quorel_lv2::kMono.uri, rate, 4096, band);
  const std::vector<float> reference = RunBlocks(*mono, {left}, 4096)[0];
  ASSERT_NE(reference, left);
  for (uint32_t block : {1u, 64u, 4096u}) {
    for (WorkerMode worker : {WorkerMode::Offered, WorkerMode::NotOffered}) {
      auto m = Load(quorel_lv2::kMono.uri, rate, block, band, worker);
      EXPECT_EQ(RunBlocks(*m, {left}, block)[0], reference) << "block " << block;
      auto s = Load(quorel_lv2::kStereo.uri, rate, block, band, worker);
      const Channels both = RunBlocks(*s, {left, right}, block);
      auto m2 = Load(quorel_lv2::kMono.uri, rate, block, band, worker);
      EXPECT_EQ(both[0], reference) << "block " << block;
      EXPECT_EQ(both[1], RunBlocks(*m2, {right}, block)[0]) << "block " << block;
    }
  }
}

// Hosts may hand the same buffer as an input and an output, even crossed
// (out_l on in_r's buffer): the result is the one of separate buffers.
TEST(Lv2Output, InPlaceAndCrossedBuffersGiveTheSameResult) {
  const double rate = 48000;
  const uint32_t block = 64;
  const size_t frames = 4800;
  const Channels in{Sine(1000, rate, frames), Sine(3000, rate, frames, 0.4)};
  auto apart = Load(quorel_lv2::kStereo.uri, rate, block, Band{});
  const Channels expected = RunBlocks(*apart, in, block);
  for (bool crossed : {false, true}) {
    auto p = Load(quorel_lv2::kStereo.uri, rate, block, Band{});
    Channels buffers = in;
    for (size_t at = 0; at < frames; at += block) {
      float* left = buffers[0].data() + at;
      float* right = buffers[1].data() + at;
      const float* ins[2] = {left, right};
      float* outs[2] = {crossed ? right : left, crossed ? left : right};
      p->Run(ins, outs, block);
    }
    EXPECT_EQ(buffers[crossed ? 1 : 0], expected[0]) << "crossed " << crossed;
    EXPECT_EQ(buffers[crossed ? 0 : 1], expected[1]) << "crossed " << crossed;
  }
}

// An automated port: a sine through a band whose port changes every 64
// samples. The output's largest step stays within 1.5 times the largest
// step of the loudest steady band on the way.
struct Automation {
  const char* name;
  Band loudest;                 // the steady band with the largest output
  std::function<void(lilv_host::Instance&, double)> at;  // sets the ports for time t in [0, 1]
};

class AutomatedPort : public ::testing::TestWithParam<Automation> {};

TEST_P(AutomatedPort, GivesNoStep) {
  const double rate = 48000, hz = 1000;
  const size_t frames = 2 * 48000;
  const std::vector<float> in = Sine(hz, rate, frames);
  auto steady = Load(quorel_lv2::kMono.uri, rate, 64, GetParam().loudest);
  const double steadyStep = LargestStep(RunBlocks(*steady, {in}, 64)[0], 4800, frames);
  Band start;
  auto p = Load(quorel_lv2::kMono.uri, rate, 64, start);
  GetParam().at(*p, 0);
  p->Deactivate();
  p->Activate();
  const std::vector<float> out =
      RunBlocks(*p, {in}, 64, [&](size_t at) { GetParam().at(*p, double(at) / double(frames)); })[0];
  EXPECT_LE(LargestStep(out, 4800, frames), 1.5 * steadyStep);
}

INSTANTIATE_TEST_SUITE_P(
    Lv2, AutomatedPort,
    ::testing::Values(
        Automation{"f0", Band{1, 4, 1000, 500, 6, 3, 0.5f},
                   [](lilv_host::Instance& p, double t) { p.SetControl("f0", float(500 * std::pow(4.0, t))); }},
        Automation{"g", Band{1, 4, 1000, 500, 12, 6, 0.5f},
                   [](lilv_host::Instance& p, double t) {
                     p.SetControl("g", float(-12 + 24 * t));
                     p.SetControl("gb", float(-6 + 12 * t));
                   }},
        // Odd elliptic orders have their peak G at f0, even ones GB.
        Automation{"order", Band{4, 11, 1000, 500, 6, 3, 0.5f},
                   [](lilv_host::Instance& p, double t) {
                     p.SetControl("type", 4);
                     p.SetControl("order", std::floor(1 + 11.99 * t));
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// What both filters of a fade pass alike keeps its level: a tone far from a
// band whose f0 moves every 64 samples (back-to-back fades) comes out at
// its own level, without a swell in the middle of each fade.
TEST(Lv2Fade, KeepsTheLevelAwayFromTheBand) {
  const double rate = 48000;
  const size_t frames = 48000;
  const std::vector<float> in = Sine(12000, rate, frames);
  auto p = Load(quorel_lv2::kMono.uri, rate, 64, Band{1, 4, 500, 200, 6, 3, 0.5f});
  const std::vector<float> out = RunBlocks(*p, {in}, 64, [&](size_t at) {
    p->SetControl("f0", float(500 * std::pow(2.0, double(at) / double(frames))));
  })[0];
  double peakIn = 0, peakOut = 0;
  for (size_t i = 4800; i < frames; ++i) {
    peakIn = std::max(peakIn, std::fabs(double(in[i])));
    peakOut = std::max(peakOut, std::fabs(double(out[i])));
  }
  EXPECT_NEAR(20 * std::log10(peakOut / peakIn), 0.0, 0.01);
}

// The switch fades out to the input and back; in between the input passes
// bit for bit, subnormal and signed-zero samples included.
TEST(Lv2Bypass, FadesBothWaysAndPassesTheInputExactly) {
  const double rate = 48000;
  const Band band;
  const size_t frames = 48000;
  const std::vector<float> tone = Sine(band.f0, rate, frames);
  // Block boundaries a third of a period into the tone, where a switch
  // without a fade would jump.
  const size_t off = 226 * 64, on = 451 * 64, settled = off + 960 + 64;
  auto steady = Load(quorel_lv2::kMono.uri, rate, 64, band);
  const double steadyStep = LargestStep(RunBlocks(*steady, {tone}, 64)[0], 4800, frames);
  // Where the tone crosses zero (sample 20016 is 417 periods in).
  std::vector<float> in = tone;
  in[20016] = 1e-40f;
  in[20017] = -0.0f;
  in[20018] = -1e-45f;
  auto p = Load(quorel_lv2::kMono.uri, rate, 64, band);
  const std::vector<float> out = RunBlocks(*p, {in}, 64, [&](size_t at) {
    if (at == off) p->SetControl("bypass", 0);
    if (at == on) p->SetControl("bypass", 1);
  })[0];
  EXPECT_LE(LargestStep(out, 4800, frames), 1.5 * steadyStep);
  EXPECT_EQ(std::memcmp(out.data() + settled, in.data() + settled, (on - settled) * sizeof(float)), 0);
  EXPECT_NEAR(GainDb(in, out, on + 9600, frames), 6.0, 0.05);
  EXPECT_NEAR(GainDb(in, out, 4800, off), 6.0, 0.05);
}

}  // namespace
