// A block of NaN, infinities or huge values in the input poisons nothing:
// the blocks after it are finite again.
#include <limits>

#include "tests/robustness/module_fixture.h"

namespace robustness {
namespace {

struct BadInput {
  const char* name;
  double value;
  bool wholeBlock;  // otherwise one sample in the middle of the block
};

class NonFiniteInput : public ModuleTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(NonFiniteInput, IsFollowedByFiniteOutputFromTheNextBlockOn) {
  for (int32_t type = 1; type <= 4; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    Instance& fx = New(256, 48000);
    fx.Load(Design(type, 6, 9.0, 4.5, 2.0));
    fx.fx()->Start();
    const std::vector<double> good = RandomNoise(256, 4);
    ASSERT_TRUE(AllFinite(fx.Block(good.data())));

    std::vector<double> bad(good);
    if (GetParam().wholeBlock)
      std::fill(bad.begin(), bad.end(), GetParam().value);
    else
      bad[128] = GetParam().value;
    fx.Block(bad.data());  // filtered as it is; its own output may be anything

    for (int b = 0; b < 4; ++b) {
      std::vector<double> ir;
      const std::vector<double> y = fx.Block(good.data(), &ir);
      EXPECT_TRUE(AllFinite(y)) << "block " << b << " after";
      EXPECT_TRUE(AllFinite(ir));
    }
  }
}

constexpr double kInf = std::numeric_limits<double>::infinity();
INSTANTIATE_TEST_SUITE_P(Inputs, NonFiniteInput,
                         ::testing::Values(BadInput{"nan_block", std::nan(""), true},
                                           BadInput{"inf_block", kInf, true},
                                           BadInput{"minus_inf_block", -kInf, true},
                                           BadInput{"huge_block", 1e300, true},
                                           BadInput{"one_nan", std::nan(""), false},
                                           BadInput{"one_inf", kInf, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace robustness
