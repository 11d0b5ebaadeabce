// The sound of a handful of fixed designs (each type, boost and cut, odd and
// even order) is kept in golden/: any later change that alters the filtered
// output of one of them is caught. QUOREL_WRITE_GOLDEN=1 rewrites the files
// from the module under test instead of comparing.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/robustness/module_fixture.h"

namespace robustness {
namespace {

struct GoldenCase {
  const char* name;
  int32_t type, N;
  double G, GB, Gs;
};

const GoldenCase kCases[] = {
    {"butterworth_boost_5", 1, 5, 9.0, 4.5, 0.01},  {"butterworth_cut_6", 1, 6, -12.0, -6.0, 0.01},
    {"chebyshev1_boost_4", 2, 4, 6.0, 3.0, 0.01},   {"chebyshev1_cut_7", 2, 7, -9.0, -3.0, 0.01},
    {"chebyshev2_boost_3", 3, 3, 12.0, 6.0, 0.01},  {"chebyshev2_cut_8", 3, 8, -6.0, -3.0, 0.01},
    {"elliptic_boost_6", 4, 6, 10.0, 5.0, 2.0},     {"elliptic_cut_5", 4, 5, -10.0, -5.0, -2.0},
};

constexpr int32_t kLength = 1024;

// An impulse and two sines: every design's transient and steady state.
std::vector<double> GoldenInput() {
  std::vector<double> x(kLength);
  for (int32_t i = 0; i < kLength; ++i)
    x[i] = (i == 0 ? 1.0 : 0.0) + 0.5 * std::sin(0.07 * i) + 0.25 * std::sin(1.3 * i);
  return x;
}

std::string GoldenPath(const char* name) { return std::string(QUOREL_GOLDEN_DIR) + "/" + name + ".txt"; }

bool ReadGolden(const std::string& path, std::vector<double>& out) {
  std::ifstream file(path);
  if (!file) return false;
  std::string line;
  while (std::getline(file, line)) out.push_back(std::strtod(line.c_str(), nullptr));
  return true;
}

class GoldenOutput : public ModuleTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenOutput, MatchesTheKeptSamples) {
  const GoldenCase& c = GetParam();
  Instance& fx = New(256, 48000);
  fx.Load(Design(c.type, c.N, c.G, c.GB, c.Gs));
  fx.fx()->Start();
  const std::vector<double> y = fx.Run(GoldenInput());
  ASSERT_EQ(y.size(), static_cast<size_t>(kLength));

  if (std::getenv("QUOREL_WRITE_GOLDEN")) {
    FILE* file = std::fopen(GoldenPath(c.name).c_str(), "w");
    ASSERT_NE(file, nullptr);
    for (double v : y) std::fprintf(file, "%.17g\n", v);
    std::fclose(file);
    GTEST_SKIP() << "wrote " << GoldenPath(c.name);
  }
  std::vector<double> golden;
  ASSERT_TRUE(ReadGolden(GoldenPath(c.name), golden)) << GoldenPath(c.name);
  ASSERT_EQ(golden.size(), y.size());
  EXPECT_LE(RelativeDifference(y, golden), 1e-12);
  // The design really filters: the output is not the input.
  EXPECT_GT(RelativeDifference(y, GoldenInput()), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Designs, GoldenOutput, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace robustness
