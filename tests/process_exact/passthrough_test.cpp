// Pass-through is bit-exact: bypass and the band without a filter (G and GB
// 0 dB) copy subnormals, signed zeros, infinities and NaN payloads as they
// are, whatever floating-point control the caller runs with; and every entry
// leaves the caller's MXCSR and x87 control word as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "module/plugin.h"
#include "tests/support/fp_control.h"
#include "tests/support/special_samples.h"
#include "tools/quorel-host/loading/host_session.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace {

using test_support::FpControl;

constexpr int32_t kBlock = 256;

struct Band {
  const char* name;
  SavedSettings settings;
  bool passesThrough;  // the block comes back as it went in
};

SavedSettings Boost(int32_t bypass) {
  SavedSettings s;
  s.type = 4;
  s.N = 7;
  s.G = 9;
  s.GB = 6;
  s.Gs = 1;
  s.f0 = 3;
  s.Df = 1.5;
  s.Fs = 48;
  s.bypass = bypass;
  return s;
}

const Band kBands[] = {{"bypassed boost", Boost(1), true},
                       {"band without a filter", SavedSettings{0, 0.01, 0, 0, 5, 5, 1, 48, 1}, true},
                       {"running boost", Boost(0), false}};

class PassThrough : public ::testing::Test {
 protected:
  // Runs one entry with the caller's control and checks it is left as it was.
  void Entry(FpControl caller, const std::function<void()>& call, const std::string& what) {
    const FpControl saved = test_support::ReadFpControl();
    test_support::WriteFpControl(caller);
    call();
    const FpControl after = test_support::ReadFpControl();
    test_support::WriteFpControl(saved);
    EXPECT_EQ(after.mxcsr, caller.mxcsr) << what << " left another MXCSR";
    EXPECT_EQ(after.x87, caller.x87) << what << " left another x87 control word";
  }
};

TEST_F(PassThrough, CopiesEveryBitAndLeavesTheCallersControl) {
  const std::vector<double> in = test_support::SpecialSamples(kBlock);
  for (const Band& band : kBands) {
    for (const FpControl caller : test_support::kCallerControls) {
      SCOPED_TRACE(std::string(band.name) + ", caller MXCSR " + std::to_string(caller.mxcsr) + ", x87 " +
                   std::to_string(caller.x87));
      HostSession host(kBlock, 48000);
      PlugIn* fx = nullptr;
      Entry(caller, [&] { fx = static_cast<PlugIn*>(host.CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); })); },
            "construction");
      ASSERT_NE(fx, nullptr);
      host.SetStoredSettings(band.settings.ToBytes());
      Entry(caller, [&] { fx->LoadState(); }, "LoadState");
      Entry(caller, [&] { fx->Start(); }, "Start");
      for (int block = 0; block < 3; ++block) {
        std::vector<double> input(in), out(kBlock, 7.0), ir(kBlock, 7.0);
        StreamBuffer i0{input.data(), 2, 0, kBlock, kBlock}, o0{out.data(), 2, 0, kBlock, kBlock},
            o1{ir.data(), 2, 0, kBlock, kBlock};
        StreamBuffer* inputs[] = {&i0};
        StreamBuffer* outputs[] = {&o0, &o1};
        Entry(caller, [&] { fx->Process(inputs, outputs, 0); }, "Process");
        EXPECT_EQ(std::memcmp(input.data(), in.data(), in.size() * sizeof(double)), 0) << "the input changed";
        if (band.passesThrough) {
          ASSERT_EQ(test_support::FirstDifferentBits(out, in), -1) << "first differing sample, block " << block;
        }
      }
      Entry(caller, [&] { fx->SaveState(); }, "SaveState");
      Entry(caller, [&] { fx->ChangeBlockLength(kBlock / 2, 0); }, "ChangeBlockLength");
      Entry(caller, [&] { fx->Stop(); }, "Stop");
      Entry(caller, [&] { host.Destroy(); }, "deletion");
    }
  }
}

}  // namespace
