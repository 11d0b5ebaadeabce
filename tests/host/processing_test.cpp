// Audio through the real module: restored settings, the filtered output
// against an independent evaluation of the designed band sections, and a
// save / new instance / load round trip.
#include <cmath>
#include <vector>

#include "design/design.h"
#include "tests/host/module_fixture.h"
#include "tests/support/direct_form.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace {

// Drives the built module through recording host sessions and judges the samples it returns. Each
// test puts settings bytes into its session, has the effect load them, starts it, and pushes one
// fixed signal through it block by block. The results are held against an independently computed
// cascade, a second instance restored from saved bytes, or the input itself. Loading comes before
// starting, and both before any audio.
std::vector<double> Signal(size_t n) {
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = std::sin(0.05 * i) + 0.5 * std::sin(0.7 * i + 1) + (i == 10 ? 1.0 : 0.0);
  return x;
}

// Runs x through fx in blocks of `block`.
std::vector<double> RunThrough(ZevEffect* fx, const std::vector<double>& x, int32_t block,
                        std::vector<double>* firstIr = nullptr) {
  // The last block is padded with zeros and the surplus cut off again: 2000 samples in blocks of
  // 256 take 8 calls, 2048 samples, of which the final 48 are dropped.
  std::vector<double> y;
  std::vector<double> in(block), out(block), ir(block);
  for (size_t start = 0; start < x.size(); start += block) {
    for (int32_t i = 0; i < block; ++i) in[i] = start + i < x.size() ? x[start + i] : 0.0;
    StreamBuffer i0{in.data(), 2, 0, block, block}, o0{out.data(), 2, 0, block, block},
        o1{ir.data(), 2, 0, block, block};
    StreamBuffer* inputs[] = {&i0};
    StreamBuffer* outputs[] = {&o0, &o1};
    EXPECT_EQ(fx->Process(inputs, outputs, 0), 1);
    // ir is overwritten by every call, so the second output has to be copied right after the first
    // block.
    if (firstIr && start == 0) *firstIr = ir;
    y.insert(y.end(), out.begin(), out.end());
  }
  y.resize(x.size());
  return y;
}

TEST_F(ModuleTest, RestoredBoostMatchesADirectFormEvaluation) {
  ZevEffect* fx = NewEffect(512, 48000);
  SavedSettings s;
  s.G = 6;
  s.GB = 1;
  s.Fs = 48;
  host().SetStoredSettings(s.ToBytes());
  // Drops the codes recorded so far, so that the list below holds only what LoadState and Start
  // ask of the host.
  host().ClearCalls();
  fx->LoadState();
  fx->Start();
  // LoadState: code 8, nine times 14, then the redesign's 131/132; Start: 131/132.
  std::vector<int> expected{8, 14, 14, 14, 14, 14, 14, 14, 14, 14, 131, 132, 131, 132};
  EXPECT_EQ(host().Codes(), expected);

  const int rows = 3;
  std::vector<double> aNum(3 * rows), aDen(3 * rows), pNum(3 * rows), pDen(3 * rows), num(5 * rows),
      den(5 * rows);
  // Restates by hand what the module derives from the settings: gains 6 and 1, and angles in
  // radians per sample, 2π·5/48 ≈ 0.654 and 2π·1/48 ≈ 0.131. N, f0 and Df are not set in s, so
  // these arguments must follow the defaults of SavedSettings.
  designButterworth(5, 0, 6, 1, kTwoPi * 5 / 48, kTwoPi * 1 / 48,
                    SectionCascade{aNum.data(), aDen.data(), pNum.data(), pDen.data(), num.data(), den.data()});
  const std::vector<double> x = Signal(4096);
  const std::vector<double> y = RunThrough(fx, x, 512);
  const std::vector<double> ref = test_support::DirectFormSections(num, den, rows, x);
  double scale = 0;
  for (double v : ref) scale = std::max(scale, std::fabs(v));
  // A nearly silent reference would make the comparison meaningless; the tolerance is relative to
  // this peak, 2e-12 for a peak of 2.
  ASSERT_GT(scale, 0.5);
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(y[i], ref[i], 1e-12 * scale) << i;
  fx->Stop();
}

TEST_F(ModuleTest, SaveNewInstanceAndLoadGiveTheSameOutput) {
  ZevEffect* first = NewEffect(256, 44100);
  SavedSettings s;
  s.type = 2;
  s.N = 6;
  s.G = -8;
  s.GB = -2;
  s.f0 = 2.5;
  s.Df = 0.75;
  s.Fs = 44.1;
  host(0).SetStoredSettings(s.ToBytes());
  first->LoadState();
  first->Start();
  first->SaveState();
  const std::vector<uint8_t> saved = host(0).savedSettings();
  ASSERT_EQ(saved.size(), 60u);
  const std::vector<double> x = Signal(2000);
  std::vector<double> irFirst;
  const std::vector<double> y1 = RunThrough(first, x, 256, &irFirst);

  ZevEffect* second = NewEffect(256, 44100);
  host(1).SetStoredSettings(saved);
  second->LoadState();
  second->Start();
  std::vector<double> irSecond;
  const std::vector<double> y2 = RunThrough(second, x, 256, &irSecond);
  // Exact equality is intended: equal settings and equal block boundaries must lead to the same
  // arithmetic.
  EXPECT_EQ(y1, y2);
  EXPECT_EQ(irFirst, irSecond);
  double diff = 0;
  // Two instances that both passed the input through would also agree, so the output must differ
  // from x somewhere by more than 0.02.
  for (size_t i = 0; i < x.size(); ++i) diff = std::max(diff, std::fabs(y1[i] - x[i]));
  EXPECT_GT(diff, 0.02) << "the cut changes the signal";
}

// The gains are set as well, so a bypass flag lost on loading would show up as filtered output.
// 1024 samples fill two whole blocks, and the match with x has to be exact.
TEST_F(ModuleTest, BypassRestoredFromSettingsPassesTheInput) {
  ZevEffect* fx = NewEffect(512, 48000);
  SavedSettings s;
  s.bypass = 1;
  s.G = 6;
  s.GB = 1;
  s.Fs = 48;
  host().SetStoredSettings(s.ToBytes());
  fx->LoadState();
  fx->Start();
  const std::vector<double> x = Signal(1024);
  std::vector<double> ir;
  EXPECT_EQ(RunThrough(fx, x, 512, &ir), x);
  EXPECT_EQ(ir, std::vector<double>(512, 0.0));
}

}  // namespace
