// The output does not depend on how the host cuts the signal into blocks.
#include "tests/robustness/module_fixture.h"

namespace robustness {
namespace {

class BlockSplit : public ModuleTest, public ::testing::WithParamInterface<SavedSettings> {};

TEST_P(BlockSplit, EveryBlockLengthGivesTheSameSamples) {
  const std::vector<double> x = RandomNoise(12288, 3);
  Instance& reference = New(512, 48000);
  reference.Load(GetParam());
  reference.fx()->Start();
  const std::vector<double> expected = reference.Run(x);

  // 12288 samples are a whole number of blocks for 2, 3 and 4096 but not for 137, where 89 blocks
  // cover 12193.
  for (int32_t n : {2, 3, 137, 4096}) {
    Instance& fx = New(n, 48000);
    fx.Load(GetParam());
    fx.fx()->Start();
    std::vector<double> y = fx.Run(x);
    // Only as many reference samples as this run returned are compared, so y must not be longer
    // than expected.
    std::vector<double> prefix(expected.begin(), expected.begin() + static_cast<long>(y.size()));
    EXPECT_LE(RelativeDifference(y, prefix), 1e-12) << "blocks of " << n;
  }
}

// One design for each type from 1 to 4, with odd and even orders and one cut among the boosts.
INSTANTIATE_TEST_SUITE_P(Designs, BlockSplit,
                         ::testing::Values(Design(1, 5, 9.0, 4.5, 0.01), Design(2, 8, -12.0, -6.0, 0.01),
                                           Design(3, 7, 6.0, 3.0, 0.01), Design(4, 6, 10.0, 5.0, 2.0)));

}  // namespace
}  // namespace robustness
