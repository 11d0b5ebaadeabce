// The effect linked into the test and answered by a scripted host, for the
// tests that act on the dialog as a user or look inside the effect.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "module/plugin.h"
#include "tools/quorel-host/loading/host_session.h"
#include "tools/quorel-host/settings/random_settings.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace robustness {

class LinkedEffectTest : public ::testing::Test {
 protected:
  void SetUp() override { Make(256, 48000); }

  void Make(int32_t block, int32_t rateHz) {
    host = std::make_unique<HostSession>(block, rateHz);
    host->SetRecording(false);
    fx = static_cast<PlugIn*>(host->CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); }));
    ASSERT_NE(fx, nullptr);
  }

  void Load(const std::vector<uint8_t>& bytes) {
    host->SetStoredSettings(bytes);
    fx->LoadState();
  }
  void Load(const SavedSettings& s) { Load(s.ToBytes()); }

  std::string Text(int id) { return fx->dialog.Field(id).GetText(4096); }

  // One block of the host's block length; the IR output in *ir when asked.
  std::vector<double> Block(const std::vector<double>& in, std::vector<double>* ir = nullptr) {
    const int32_t n = host->blockLength();
    std::vector<double> input(in), out(n, 0.0), irOut(n, 0.0);
    input.resize(n, 0.0);
    StreamBuffer i0{input.data(), 2, 0, n, n}, o0{out.data(), 2, 0, n, n}, o1{irOut.data(), 2, 0, n, n};
    StreamBuffer* inputs[] = {&i0};
    StreamBuffer* outputs[] = {&o0, &o1};
    fx->Process(inputs, outputs, 0);
    if (ir) *ir = irOut;
    return out;
  }

  // Blocks of a finite signal give finite output, and every field holds a
  // bounded text.
  void ExpectWorking() {
    fx->Start();
    const std::vector<double> x = RandomNoise(static_cast<size_t>(host->blockLength()), 21);
    for (int b = 0; b < 3; ++b) {
      std::vector<double> ir;
      const std::vector<double> y = Block(x, &ir);
      for (size_t i = 0; i < y.size(); ++i) {
        ASSERT_TRUE(std::isfinite(y[i])) << "block " << b << " sample " << i;
        ASSERT_TRUE(std::isfinite(ir[i])) << "IR sample " << i;
      }
    }
    for (int id : {3001, 3002, 3003, 3006, 3007, 3008, 3010, 3016, 3018}) EXPECT_LE(Text(id).size(), 400u) << id;
  }

  std::unique_ptr<HostSession> host;
  PlugIn* fx = nullptr;
};

inline SavedSettings Boost(int32_t type = 1, int32_t N = 6) {
  return {.Gs = 2.0, .GB = 4.5, .G = 9.0, .N = N, .f0 = 4.0, .Df = 1.5, .Fs = 48.0, .type = type};
}

inline double RelativeDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double worst = 0.0, scale = 0.0;
  if (a.size() != b.size()) return INFINITY;
  for (size_t i = 0; i < a.size(); ++i) {
    worst = std::max(worst, std::fabs(a[i] - b[i]));
    scale = std::max(scale, std::fabs(b[i]));
  }
  return scale > 0.0 ? worst / scale : worst;
}

}  // namespace robustness
