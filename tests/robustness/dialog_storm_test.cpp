// A storm of parameter changes made as a user makes them, on the dialog's
// thread, while another thread processes without a pause: values typed
// into the fields and committed by Enter or by moving the focus away,
// wheel turns, filter types picked in the list, the bypass box clicked. A
// fixed count of operations; every output sample stays finite, no buffer
// is overrun, and afterwards the instance sounds exactly like a fresh one
// given the settings it saves. Built in the native-tsan preset it also
// shows that the dialog's side and the audio thread share nothing
// unsynchronised.
#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "platform/headless/user.h"
#include "tests/robustness/linked_fixture.h"
#include "tools/quorel-host/loading/threaded_host.h"

namespace robustness {
namespace {

using namespace platform::headless;

ZevEffect* QUOREL_CDECL MakeLinkedEffect(HostCallback cb, int32_t a, int32_t b) { return new PlugIn(cb, a, b); }

constexpr int kOperations = 6000;
constexpr int32_t kBlock = 256;

// Design rates a user types: half of each has at most two decimals, like
// every text the storm leaves in the fields, so the saved settings (shown
// with two decimals when loaded) describe the same filter.
constexpr const char* kRates[] = {"32", "44.1", "48", "88.2", "96"};

std::string Two(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// What a user types into a field: mostly sensible values, now and then
// one the dialog must correct (a negative width, a centre above half the
// rate, a zero gain).
class Typist {
 public:
  explicit Typist(uint32_t seed) : rng_(seed) {}

  std::string ValueFor(int id, double fsKHz) {
    switch (id) {
      case propid::G:
        return Chance(20) ? "0" : Two(Signed(1.0, 24.0));
      case propid::GB:
      case propid::Gs:
        return Two(Signed(0.05, 24.0));
      case propid::F0:
        if (Chance(25)) return Chance(2) ? "-3" : Two(fsKHz);
        return Two(fsKHz * Uniform(0.02, 0.48));
      case propid::Df:
        return Chance(25) ? "-1" : Two(fsKHz * Uniform(0.005, 0.2));
      case propid::N:
        return std::to_string(Chance(50) ? 100 + static_cast<int>(rng_() % 157) : 1 + static_cast<int>(rng_() % 24));
      case propid::Fs:
        return kRates[rng_() % 5];
      default:  // the plot range
        return std::to_string(5 + static_cast<int>(rng_() % 60));
    }
  }
  // A band that a Butterworth design boosts audibly at the rate shown.
  std::string FinalF0(double fsKHz) { return Two(fsKHz * Uniform(0.05, 0.4)); }
  std::string FinalDf(double fsKHz) { return Two(fsKHz * Uniform(0.02, 0.08)); }
  std::string FinalN() { return std::to_string(1 + static_cast<int>(rng_() % 24)); }

  bool Chance(uint32_t oneIn) { return rng_() % oneIn == 0; }
  uint32_t Next() { return rng_(); }

 private:
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  double Signed(double lo, double hi) { return (Chance(2) ? -1.0 : 1.0) * Uniform(lo, hi); }
  std::mt19937 rng_;
};

// The fields a user types into, and those the wheel turns (not the rate,
// whose six shown decimals a notch would keep).
constexpr int kTyped[] = {propid::G, propid::GB, propid::Gs, propid::F0, propid::Df,
                          propid::N, propid::Fs, propid::Range};
constexpr int kTurned[] = {propid::G, propid::GB, propid::Gs, propid::F0, propid::Df, propid::N, propid::Range};

TEST(DialogStorm, UserChangesWhileProcessingLeaveNoTrace) {
  ThreadedHost host(kBlock, 48000);
  auto* fx = static_cast<PlugIn*>(host.Create(&MakeLinkedEffect));
  ASSERT_NE(fx, nullptr);
  fx->Start();
  PropDialog& dlg = fx->dialog;

  std::atomic<bool> stop{false};
  std::atomic<long> blocks{0}, nonFinite{0}, overruns{0};
  std::thread audio([&] {
    GuardedBuffer in(kBlock), out(kBlock), ir(kBlock);
    const std::vector<double> x = RandomNoise(kBlock, 31);
    while (!stop.load()) {
      in.Reset(0.0);
      out.Reset(0.0);
      ir.Reset(0.0);
      std::copy(x.begin(), x.end(), in.data());
      StreamBuffer i0{in.data(), 2, 0, kBlock, kBlock}, o0{out.data(), 2, 0, kBlock, kBlock},
          o1{ir.data(), 2, 0, kBlock, kBlock};
      StreamBuffer* inputs[] = {&i0};
      StreamBuffer* outputs[] = {&o0, &o1};
      fx->Process(inputs, outputs, 0);
      for (int32_t i = 0; i < kBlock; ++i)
        if (!std::isfinite(out.data()[i]) || !std::isfinite(ir.data()[i])) nonFinite.fetch_add(1);
      if (!in.GuardsIntact() || !out.GuardsIntact() || !ir.GuardsIntact()) overruns.fetch_add(1);
      blocks.fetch_add(1);
    }
  });

  Typist user(17);
  for (int op = 0; op < kOperations; ++op) {
    const uint32_t kind = user.Next() % 16;
    if (kind < 7) {  // type a value and press Enter
      const int id = kTyped[user.Next() % 8];
      TypeText(dlg, id, user.ValueFor(id, fx->Fs));
      PressKey(dlg, id, VK_RETURN);
    } else if (kind < 10) {  // type a value and move on to another field
      const int id = kTyped[user.Next() % 8];
      TypeText(dlg, id, user.ValueFor(id, fx->Fs));
      MoveFocus(dlg, kTyped[user.Next() % 8]);
    } else if (kind < 13) {  // turn the wheel over a field
      const int notches = 1 + static_cast<int>(user.Next() % 3);
      Wheel(dlg, kTurned[user.Next() % 7], (user.Chance(2) ? -120 : 120) * notches);
    } else if (kind < 15) {  // pick a filter type
      SelectListItem(dlg, propid::Filter, static_cast<int>(user.Next() % 4));
    } else {  // the bypass box
      Click(dlg, propid::Bypass);
    }
    PumpMessages();
  }
  // The final settings, made while audio still runs: filtering, a
  // Butterworth design (it runs for every band) boosting a band of
  // moderate width, at the design rate the storm left.
  if (dlg.IsBypassChecked()) Click(dlg, propid::Bypass);
  SelectListItem(dlg, propid::Filter, 0);
  const std::pair<int, std::string> finals[] = {{propid::F0, user.FinalF0(fx->Fs)},
                                                {propid::Df, user.FinalDf(fx->Fs)},
                                                {propid::N, user.FinalN()},
                                                {propid::G, "12"}};
  for (const auto& [id, text] : finals) {
    TypeText(dlg, id, text);
    PressKey(dlg, id, VK_RETURN);
    PumpMessages();
  }
  fx->SaveState();
  const std::vector<uint8_t> saved = host.savedSettings();
  stop.store(true);
  audio.join();

  EXPECT_GE(host.liveUpdatesBegun(), 4000) << "each commit, wheel turn and list pick redesigns";
  EXPECT_TRUE(host.bracketsBalanced());
  EXPECT_GT(blocks.load(), 1000);
  EXPECT_EQ(nonFinite.load(), 0);
  EXPECT_EQ(overruns.load(), 0);

  // The saved settings are those the user made last.
  SavedSettings last;
  ASSERT_TRUE(SavedSettings::FromBytes(saved, last));
  EXPECT_EQ(last.bypass, 0);
  EXPECT_EQ(last.type, 1);
  EXPECT_DOUBLE_EQ(last.G, 12.0);

  // Let the state of the last blocks die away, then compare with a fresh
  // instance given the saved settings.
  auto run = [](ZevEffect* effect, const std::vector<double>& x) {
    std::vector<double> y;
    for (size_t at = 0; at + kBlock <= x.size(); at += kBlock) {
      std::vector<double> in(x.begin() + at, x.begin() + at + kBlock), out(kBlock), ir(kBlock);
      StreamBuffer i0{in.data(), 2, 0, kBlock, kBlock}, o0{out.data(), 2, 0, kBlock, kBlock},
          o1{ir.data(), 2, 0, kBlock, kBlock};
      StreamBuffer* inputs[] = {&i0};
      StreamBuffer* outputs[] = {&o0, &o1};
      effect->Process(inputs, outputs, 0);
      y.insert(y.end(), out.begin(), out.end());
    }
    return y;
  };
  run(fx, std::vector<double>(1 << 18, 0.0));
  ThreadedHost freshHost(kBlock, 48000);
  ZevEffect* fresh = freshHost.Create(&MakeLinkedEffect);
  ASSERT_NE(fresh, nullptr);
  freshHost.SetStoredSettings(saved);
  fresh->LoadState();
  fresh->Start();
  const std::vector<double> x = RandomNoise(16 * kBlock, 32);
  const std::vector<double> expected = run(fresh, x);
  EXPECT_LE(RelativeDifference(run(fx, x), expected), 1e-12);
  EXPECT_GT(RelativeDifference(expected, x), 1e-3) << "the final design filters";
}

}  // namespace
}  // namespace robustness
