// Construction, the host queries it makes, and block-length changes.
#include "tests/module/effect_fixture.h"

namespace {

// Fs is held in kHz, so w0 for 5 kHz is 2 pi * 5 / 48. Order 5 splits as 2 * 2 + 1 into L = 2 and
// r = 1, which gives three rows.
TEST_F(EffectTest, ConstructionAt512And48000SetsTheDefaults) {
  EXPECT_EQ(fx->binCount, 257);
  EXPECT_EQ(fx->irLength, 512);
  EXPECT_EQ(fx->workLength, 512);
  EXPECT_DOUBLE_EQ(fx->Fs, 48.0);
  for (const BandRecord* rec : {&live(), &edited()}) {
    EXPECT_EQ(rec->N, 5);
    EXPECT_EQ(rec->r, 1);
    EXPECT_EQ(rec->L, 2);
    EXPECT_EQ(rec->rows(), 3);
    EXPECT_DOUBLE_EQ(rec->w0, kTwoPi * 5.0 / 48.0);
    EXPECT_DOUBLE_EQ(rec->Dw, kTwoPi * 1.0 / 48.0);
    EXPECT_FALSE(rec->changed);
    EXPECT_FALSE(rec->orderChanged);
  }
  EXPECT_DOUBLE_EQ(edited().Gs, 0.01);
  EXPECT_EQ(fx->filterType, 1);
  EXPECT_EQ(fx->mode.load(), Active);
  EXPECT_FALSE(fx->running.load());
  EXPECT_DOUBLE_EQ(fx->tolerance, 2.220446049250313e-16);
  EXPECT_EQ(fx->response.n, 257);
  // The base part as the host sees it.
  EXPECT_EQ(fx->count, 2);
  EXPECT_EQ(fx->flag, 0);
  EXPECT_EQ(fx->zeroWords[0], 0);
  EXPECT_EQ(fx->zeroWords[1], 0);
}

TEST_F(EffectTest, ConstructionAsksTheHostInOrder) {
  const std::vector<HostCall>& calls = host->calls();
  // Fatal on a mismatch, since the loop would index past the six expected rows if there were more
  // calls.
  ASSERT_EQ(calls.size(), 6u);
  const int expected[][2] = {{11, 1}, {11, 0}, {11, 1}, {11, 0}, {131, 0}, {132, 0}};
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].code, expected[i][0]) << "call " << i;
    EXPECT_EQ(calls[i].a, expected[i][1]) << "call " << i;
  }
  EXPECT_EQ(calls[0].b, 1);
}

TEST_F(EffectTest, LoadValuesAreKeptInTheBasePart) {
  host = std::make_unique<HostSession>(256, 44100);
  // The fixture passes 0 for both load values; two different non-zero ones show that each is
  // stored and that they are not swapped.
  fx = static_cast<PlugIn*>(host->CreateWith([](HostCallback cb) { return new PlugIn(cb, 17, -4); }));
  EXPECT_EQ(fx->loadValueA, 17);
  EXPECT_EQ(fx->loadValueB, -4);
  EXPECT_EQ(fx->callback, &HostSession::Callback);
}

// The count is P / 2 + 1, with P the smallest power of two not below the length: 480 gives P = 512
// and 257 bins, 513 gives P = 1024 and 513 bins. Length 1 keeps P = 1, whose half rounds down to
// 0, so one bin is left.
TEST(BinCount, FollowsTheNextPowerOfTwo) {
  const struct {
    int32_t length, bins;
  } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 3}, {480, 257}, {512, 257}, {513, 513}, {1024, 513},
               {4096, 2049}, {1 << 30, (1 << 29) + 1}};
  for (const auto& c : cases) EXPECT_EQ(PlugIn::BinCountFor(c.length), c.bins) << c.length;
  // Around every power of two of the 32-bit range: P is found by doubling.
  for (int k = 1; k <= 30; ++k) {
    for (int64_t length : {(int64_t{1} << k) - 1, int64_t{1} << k, (int64_t{1} << k) + 1}) {
      // P needs 64 bits: for the length 2^30 + 1 it reaches 2^31, which no int32_t can hold.
      int64_t P = 1;
      while (P < length) P *= 2;
      EXPECT_EQ(PlugIn::BinCountFor(static_cast<int32_t>(length)), P / 2 + 1) << length;
    }
  }
  // The largest length also rounds up to 2^31, yet the result, 2^30 + 1, still fits.
  EXPECT_EQ(PlugIn::BinCountFor(2147483647), (1 << 30) + 1);
}

TEST_F(EffectTest, BlockLength480GivesTheSameBinsAtConstructionAndAfterAChange) {
  Make(480, 48000);
  EXPECT_EQ(fx->binCount, 257);
  EXPECT_EQ(fx->workLength, 480);
  // Going to 1024 first makes the return to 480 a real change of size. The work length keeps the
  // 480 samples while the IR length is rounded up to 512.
  host->SetBlockLength(1024);
  fx->ChangeBlockLength(1024, 1);
  EXPECT_EQ(fx->binCount, 513);
  host->SetBlockLength(480);
  fx->ChangeBlockLength(480, 1);
  EXPECT_EQ(fx->binCount, 257);
  EXPECT_EQ(fx->irLength, 512);
  EXPECT_EQ(fx->workLength, 480);
  EXPECT_EQ(fx->response.n, 257);
}

TEST_F(EffectTest, ChangeBlockLengthWithSelectorOtherThanOneDoesNothing) {
  host->ClearCalls();
  // The same address afterwards shows that the buffer was not replaced, which an unchanged bin
  // count alone would not.
  double* before = fx->irBuffer;
  fx->ChangeBlockLength(1024, 0);
  fx->ChangeBlockLength(1024, 2);
  EXPECT_EQ(fx->binCount, 257);
  EXPECT_EQ(fx->irBuffer, before);
  EXPECT_TRUE(host->calls().empty());
}

TEST_F(EffectTest, ChangeBlockLengthLeavesAPassThroughCascadeUntilTheNextRedesign) {
  // Order 5 -> 2 in the dialog, then a block-length change: the live record
  // follows the edited order and its design fits the new rows.
  fx->dialog.Field(3018).SetText("6");
  edited().G = 6;
  edited().GB = 1;
  fx->dialog.Field(3003).SetText("1");
  fx->dialog.Field(3008).SetText("2");
  fx->Redesign();
  // Order 2 has to be in the live record before the block length changes, or the checks after it
  // would prove nothing.
  ASSERT_EQ(live().N, 2);
  ASSERT_EQ(live().L, 1);
  host->SetBlockLength(256);
  fx->ChangeBlockLength(256, 1);
  EXPECT_EQ(live().N, 2);
  EXPECT_EQ(live().L, 1);
  EXPECT_EQ(fx->binCount, 129);
  // The live record keeps G = G0 = 0: every row passes the signal unchanged.
  const std::vector<double> x = TestSignal(256);
  const std::vector<double> y = RunBlock(x);
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(y[i], x[i], 1e-12) << i;
  for (int i = 0; i < 256; ++i) ASSERT_EQ(fx->irBuffer[i], 0.0);
  // Start redesigns and the boost is back.
  fx->Start();
  const std::vector<double> z = RunBlock(x);
  // Silence would also differ from x and pass the check below, so it is ruled out first.
  EXPECT_GT(MaxAbs(z), 0.0);
  double diff = 0;
  for (size_t i = 0; i < x.size(); ++i) diff = std::max(diff, std::fabs(z[i] - x[i]));
  EXPECT_GT(diff, 1e-3);
}

TEST_F(EffectTest, StartAndStopSetTheRunningFlag) {
  host->ClearCalls();
  fx->Start();
  EXPECT_TRUE(fx->running.load());
  // Read before Stop, so the two codes come from Start alone.
  EXPECT_EQ(host->Codes(), (std::vector<int>{131, 132}));
  fx->Stop();
  EXPECT_FALSE(fx->running.load());
}

}  // namespace
