// What the effect refuses to run and what it limits: unstable or non-finite
// designs are not installed, orders are held to what runs in real time, a
// block longer than the work arrays is filtered in pieces, and Process
// leaves the caller's floating-point control state as it found it.
#include <xmmintrin.h>

#include "engine/band_rules.h"
#include "platform/headless/user.h"
#include "platform/messages.h"
#include "tests/robustness/linked_fixture.h"

namespace robustness {
namespace {

// A band wider than the Nyquist range: its sections have poles outside the
// unit circle.
SavedSettings Unstable() {
  SavedSettings s = Boost(1, 6);
  s.f0 = 20.0;
  s.Df = 40.0;
  return s;
}

bool StrictlyStable(const double* protoDen, int rows) {
  for (int k = 0; k < rows; ++k) {
    const double q1 = protoDen[3 * k + 1], q2 = protoDen[3 * k + 2];
    if (!(std::fabs(q2) < 1.0 && std::fabs(q1) < 1.0 + q2)) return false;
  }
  return true;
}

using FilterGuard = LinkedEffectTest;

TEST_F(FilterGuard, TheUnstableCaseReallyIsUnstable) {
  const SavedSettings s = Unstable();
  const int32_t L = sectionCount(s.N);
  std::vector<double> an(3 * (L + 1)), ad(3 * (L + 1)), pn(3 * (L + 1)), pd(3 * (L + 1)), n(5 * (L + 1)),
      d(5 * (L + 1));
  designButterworth(s.N, 0.0, s.G, s.GB, kTwoPi * s.f0 / s.Fs, kTwoPi * s.Df / s.Fs,
                    SectionCascade{an.data(), ad.data(), pn.data(), pd.data(), n.data(), d.data()});
  EXPECT_FALSE(StrictlyStable(pd.data(), L + 1));
}

TEST_F(FilterGuard, AnUnstableDesignLeavesThePreviousFilterRunning) {
  const std::vector<double> x = RandomNoise(256, 2);
  Load(Boost(1, 6));
  fx->Start();
  std::vector<double> irBefore;
  Block(x, &irBefore);

  // A twin that keeps the previous filter throughout.
  HostSession twinHost(256, 48000);
  twinHost.SetRecording(false);
  auto* twin = static_cast<PlugIn*>(twinHost.CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); }));
  twinHost.SetStoredSettings(Boost(1, 6).ToBytes());
  twin->LoadState();
  twin->Start();
  auto twinBlock = [&](const std::vector<double>& in) {
    std::vector<double> input(in), out(256), ir(256);
    StreamBuffer i0{input.data(), 2, 0, 256, 256}, o0{out.data(), 2, 0, 256, 256}, o1{ir.data(), 2, 0, 256, 256};
    StreamBuffer* inputs[] = {&i0};
    StreamBuffer* outputs[] = {&o0, &o1};
    twin->Process(inputs, outputs, 0);
    return out;
  };
  twinBlock(x);

  Load(Unstable());
  for (int b = 0; b < 3; ++b) {
    std::vector<double> ir;
    const std::vector<double> y = Block(x, &ir);
    EXPECT_LE(RelativeDifference(y, twinBlock(x)), 1e-12) << "block " << b;
    EXPECT_EQ(ir, irBefore);
  }
}

// Stable coefficients whose poles lie nearer the unit circle than the
// filter holds in double precision (a steep elliptic band at order 16): the
// design check refuses it, so the previous filter keeps running.
TEST_F(FilterGuard, ADesignTheCheckRefusesLeavesThePreviousFilterRunning) {
  Load(Boost(4, 6));
  fx->Start();
  const RunningFilter* before = fx->runningFilter.current();
  ASSERT_NE(before, nullptr);
  const std::vector<double> protoDen(before->protoDen.get(), before->protoDen.get() + 3 * before->rows);

  SavedSettings steep = Boost(4, 16);
  steep.f0 = 5.0;
  steep.Df = 1.0;
  steep.G = 6.0;
  steep.GB = 3.0;
  steep.Gs = 0.5;
  Load(steep);
  const BandRecord& edited = fx->records[kEditedRecord];
  ASSERT_EQ(edited.N, 16);
  ASSERT_TRUE(IsRunnable(edited, edited.rows()));  // only the check refuses it
  const RunningFilter* running = fx->runningFilter.current();
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(std::vector<double>(running->protoDen.get(), running->protoDen.get() + 3 * running->rows), protoDen);
  EXPECT_EQ(fx->records[kLiveRecord].N, 6);
  ExpectWorking();
}

TEST_F(FilterGuard, AnUnstableFirstDesignPassesTheSignalUnchanged) {
  Load(Unstable());
  fx->Start();
  const std::vector<double> x = RandomNoise(256, 3);
  EXPECT_LE(RelativeDifference(Block(x), x), 1e-12);
}

TEST_F(FilterGuard, ANonFiniteDesignIsNotInstalled) {
  Load(Boost(2, 5));
  fx->Start();
  const std::vector<double> x = RandomNoise(256, 4);
  SavedSettings huge = Boost(2, 5);
  huge.G = 1e300;
  huge.GB = 1e299;
  Load(huge);
  EXPECT_TRUE(std::isfinite(fx->records[kLiveRecord].protoNum[0]));
  ExpectWorking();
}

TEST_F(FilterGuard, ATypedOrderAboveTheLimitIsClampedAndShown) {
  using namespace platform::headless;
  TypeText(fx->dialog, 3008, "99999999");
  PressKey(fx->dialog, 3008, VK_RETURN);
  PumpMessages();
  EXPECT_EQ(fx->records[kEditedRecord].N, kMaxOrder);
  EXPECT_EQ(Text(3008), std::to_string(kMaxOrder));
  fx->Start();
  EXPECT_EQ(fx->records[kLiveRecord].L, sectionCount(kMaxOrder));
  ExpectWorking();
}

struct LoadedOrder {
  int32_t stored, expected;
};

class LoadedOrders : public LinkedEffectTest, public ::testing::WithParamInterface<LoadedOrder> {};

TEST_P(LoadedOrders, AreHeldBetweenOneAndTheLimit) {
  SavedSettings s = Boost(1, GetParam().stored);
  Load(s);
  EXPECT_EQ(fx->records[kEditedRecord].N, GetParam().expected);
  EXPECT_EQ(Text(3008), std::to_string(GetParam().expected));
  ExpectWorking();
}

INSTANTIATE_TEST_SUITE_P(Orders, LoadedOrders,
                         ::testing::Values(LoadedOrder{kMaxOrder + 1, kMaxOrder},
                                           LoadedOrder{std::numeric_limits<int32_t>::max(), kMaxOrder},
                                           LoadedOrder{0, 1}, LoadedOrder{-5, 1},
                                           LoadedOrder{std::numeric_limits<int32_t>::min(), 1},
                                           LoadedOrder{7, 7}));

TEST_F(FilterGuard, ABlockLongerThanTheWorkArraysIsFilteredInPieces) {
  Load(Boost(3, 7));
  fx->Start();
  const int32_t irLength = fx->irLength;
  std::vector<double> irNormal;
  Block(std::vector<double>(256, 0.0), &irNormal);

  // A twin that was told about the longer block.
  HostSession longHost(1000, 48000);
  longHost.SetRecording(false);
  auto* twin = static_cast<PlugIn*>(longHost.CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); }));
  longHost.SetStoredSettings(Boost(3, 7).ToBytes());
  twin->LoadState();
  twin->Start();

  const std::vector<double> x = RandomNoise(1000, 5);
  std::vector<double> input(x), expected(1000), irTwin(1000);
  StreamBuffer i0{input.data(), 2, 0, 1000, 1000}, o0{expected.data(), 2, 0, 1000, 1000},
      o1{irTwin.data(), 2, 0, 1000, 1000};
  StreamBuffer* inputs[] = {&i0};
  StreamBuffer* outputs[] = {&o0, &o1};
  twin->Process(inputs, outputs, 0);

  // Fresh state on this side too, then the host answers 1000 without telling.
  Load(Boost(3, 7));
  fx->Start();
  host->SetBlockLength(1000);
  std::vector<double> ir;
  const std::vector<double> y = Block(x, &ir);
  EXPECT_LE(RelativeDifference(y, expected), 1e-12);
  ASSERT_EQ(ir.size(), 1000u);
  // The impulse response as far as there is one, zeros after it.
  for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(ir[i], irNormal[i]) << i;
  for (int32_t i = 256; i < 1000; ++i) EXPECT_EQ(ir[i], i < irLength ? fx->irBuffer[i] : 0.0) << i;
}

TEST_F(FilterGuard, ProcessRestoresTheCallersFloatingPointControl) {
  Load(Boost(1, 6));
  fx->Start();
  const unsigned before = _mm_getcsr();
  const unsigned odd = (before & ~0x8040u) | 0x6000u;  // round toward zero, no flush
  _mm_setcsr(odd);
  const std::vector<double> x = RandomNoise(256, 6);
  Block(x);
  const unsigned after = _mm_getcsr();
  _mm_setcsr(before);
  EXPECT_EQ(after & ~0x3Fu, odd & ~0x3Fu);  // the sticky exception flags aside
}

// A refused design of another order leaves the live record as the filter
// that keeps running: its order, rows and state are those of that filter.
TEST_F(FilterGuard, ARefusedOrderChangeLeavesTheLiveRecordAsItRuns) {
  Load(Boost(1, 6));
  fx->Start();
  const BandRecord& live = fx->records[kLiveRecord];
  const int32_t rows = live.rows();
  const std::vector<double> protoNum(live.protoNum, live.protoNum + 3 * rows);
  const std::vector<double> num(live.num, live.num + 5 * rows);

  SavedSettings wide = Unstable();
  wide.N = 10;
  Load(wide);
  const BandRecord& edited = fx->records[kEditedRecord];
  ASSERT_EQ(edited.L, 5);
  ASSERT_FALSE(IsRunnable(edited, edited.rows()));
  EXPECT_EQ(live.N, 6);
  EXPECT_EQ(live.rows(), rows);
  EXPECT_EQ(std::vector<double>(live.protoNum, live.protoNum + 3 * rows), protoNum);
  EXPECT_EQ(std::vector<double>(live.num, live.num + 5 * rows), num);
  const RunningFilter* running = fx->runningFilter.current();
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(running->rows, live.rows());
  EXPECT_EQ(live.state, running->state.get());
  EXPECT_EQ(std::vector<double>(running->protoNum.get(), running->protoNum.get() + 3 * rows), protoNum);

  // A design of that order that may run replaces both.
  Load(Boost(1, 10));
  EXPECT_EQ(live.N, 10);
  EXPECT_EQ(live.rows(), 6);
  EXPECT_EQ(fx->runningFilter.current()->rows, 6);
  EXPECT_EQ(live.state, fx->runningFilter.current()->state.get());
  ExpectWorking();
}

// Installing the live record follows the same policy as the redesign: rows
// that may not run are not installed and the previous filter keeps running.
TEST_F(FilterGuard, LiveRowsThatMayNotRunLeaveThePreviousFilterRunning) {
  Load(Boost(1, 6));
  fx->Start();
  BandRecord& live = fx->records[kLiveRecord];
  const RunningFilter* before = fx->runningFilter.current();
  ASSERT_NE(before, nullptr);
  const double w0 = live.w0;
  live.w0 = std::numeric_limits<double>::quiet_NaN();
  fx->InstallLiveFilter();
  EXPECT_EQ(fx->runningFilter.current(), before);
  EXPECT_EQ(live.state, before->state.get());
  live.w0 = w0;
  ExpectWorking();
}

}  // namespace
}  // namespace robustness
