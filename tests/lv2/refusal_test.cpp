// Bands the plug-in cannot make: `status` turns 1 and the band that played
// goes on bit for bit (or the input passes unchanged when there was none);
// a good band afterwards plays again with `status` 0.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/band_rules.h"
#include "tests/lv2/lv2_fixture.h"

namespace {

using namespace lv2_test;
using lilv_host::WorkerMode;

struct Refusal {
  const char* name;
  Band band;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

const Refusal kRefusals[] = {
    {"GbAboveG", {1, 4, 1000, 500, 6, 7, 0.5f}},
    {"GbOtherSideOfG0", {1, 4, 1000, 500, 6, -3, 0.5f}},
    {"CutGbBelowG", {2, 4, 1000, 500, -6, -8, -1}},
    {"EllipticGsAboveGb", {4, 4, 1000, 500, 6, 3, 4}},
    {"EllipticGsOtherSide", {4, 4, 1000, 500, 6, 3, -1}},
    {"F0AtHalfRate", {1, 4, 24000, 500, 6, 3, 0.5f}},
    {"F0AboveHalfRate", {1, 4, 30000, 500, 6, 3, 0.5f}},
    {"F0Zero", {1, 4, 0, 500, 6, 3, 0.5f}},
    {"DfAtHalfRate", {1, 4, 1000, 24000, 6, 3, 0.5f}},
    {"DfNegative", {1, 4, 1000, -10, 6, 3, 0.5f}},
    {"F0NaN", {1, 4, kNaN, 500, 6, 3, 0.5f}},
    {"GInfinite", {1, 4, 1000, 500, std::numeric_limits<float>::infinity(), 3, 0.5f}},
    {"TypeZero", {0, 4, 1000, 500, 6, 3, 0.5f}},
    {"TypeFive", {5, 4, 1000, 500, 6, 3, 0.5f}},
    {"TypeFraction", {2.5f, 4, 1000, 500, 6, 3, 0.5f}},
    {"OrderZero", {1, 0, 1000, 500, 6, 3, 0.5f}},
    {"OrderAboveMaximum", {1, float(kMaxOrder + 1), 1000, 500, 6, 3, 0.5f}},
    {"OrderFraction", {1, 3.5f, 1000, 500, 6, 3, 0.5f}},
    // An elliptic band whose design puts a pole on the unit circle.
    {"UnstableElliptic", {4, 20, 5000, 100, 6, 3, 0.5f}},
};

class RefusedBand : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedBand, SetsStatusAndKeepsThePreviousBand) {
  const double rate = 48000;
  const Band good;
  const size_t frames = 24000, change = 4800;
  const std::vector<float> in = Sine(700, rate, frames);
  auto twin = Load(quorel_lv2::kMono.uri, rate, 64, good);
  const std::vector<float> expected = RunBlocks(*twin, {in}, 64)[0];
  for (WorkerMode worker : {WorkerMode::Offered, WorkerMode::NotOffered}) {
    auto p = Load(quorel_lv2::kMono.uri, rate, 64, good, worker);
    const std::vector<float> out = RunBlocks(*p, {in}, 64, [&](size_t at) {
      if (at == change) SetBand(*p, GetParam().band);
    })[0];
    EXPECT_EQ(p->Control("status"), 1);
    EXPECT_EQ(out, expected);
  }
}

// Refused at activation: nothing good to keep, so the input passes.
TEST_P(RefusedBand, PassesTheInputWhenThereWasNoBand) {
  const double rate = 48000;
  const std::vector<float> in = Sine(700, rate, 4800);
  auto p = Load(quorel_lv2::kMono.uri, rate, 64, GetParam().band);
  const std::vector<float> out = RunBlocks(*p, {in}, 64)[0];
  EXPECT_EQ(p->Control("status"), 1);
  EXPECT_EQ(std::memcmp(out.data(), in.data(), in.size() * sizeof(float)), 0);
}

INSTANTIATE_TEST_SUITE_P(Lv2, RefusedBand, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// After a refusal a good band is taken up again.
TEST(Lv2Refusal, AGoodBandAfterARefusalPlays) {
  const double rate = 48000;
  const size_t frames = 48000;
  const std::vector<float> in = Sine(1000, rate, frames);
  auto p = Load(quorel_lv2::kMono.uri, rate, 64, Band{1, 4, 1000, 500, 6, 9, 0.5f});
  float statusBefore = -1;
  const std::vector<float> out = RunBlocks(*p, {in}, 64, [&](size_t at) {
    if (at != 9600) return;
    statusBefore = p->Control("status");
    p->SetControl("gb", 3);
  })[0];
  EXPECT_EQ(statusBefore, 1);
  EXPECT_EQ(std::memcmp(out.data(), in.data(), 9600 * sizeof(float)), 0);
  EXPECT_EQ(p->Control("status"), 0);
  EXPECT_NEAR(GainDb(in, out, 24000, frames), 6.0, 0.05);
}

}  // namespace
