// The built module loaded at run time (QUOREL_BIN names its folder), with
// hosts that may be asked from any thread, and the few steps every test
// here repeats: load settings, start, run a signal in blocks.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/settings/random_settings.h"
#include "tools/quorel-host/settings/settings_file.h"
#include "tools/quorel-host/loading/threaded_host.h"

namespace robustness {

inline std::string ModulePath() {
  const char* bin = std::getenv("QUOREL_BIN");
  return std::string(bin ? bin : "build/native/bin") + "/Quorel.so";
}

// One effect instance and its host.
class Instance {
 public:
  Instance(LoadEffectFn load, int32_t block, int32_t rate) : host_(block, rate), fx_(host_.Create(load)) {}

  ZevEffect* fx() const { return fx_; }
  ThreadedHost& host() { return host_; }

  void Load(const std::vector<uint8_t>& bytes) {
    host_.SetStoredSettings(bytes);
    fx_->LoadState();
  }
  void Load(const SavedSettings& s) { Load(s.ToBytes()); }
  std::vector<uint8_t> Save() {
    fx_->SaveState();
    return host_.savedSettings();
  }
  // The host's block length changes: code 11 answers n, then the entry.
  void SetBlockLength(int32_t n) {
    host_.SetBlockLength(n);
    fx_->ChangeBlockLength(n, 1);
  }

  // One block of host().blockLength() samples; the IR output in *ir when
  // asked.
  std::vector<double> Block(const double* in, std::vector<double>* ir = nullptr) {
    const int32_t n = host_.blockLength();
    std::vector<double> input(in, in + n), out(n, 0.0), irOut(n, 0.0);
    StreamBuffer i0{input.data(), 2, 0, n, n}, o0{out.data(), 2, 0, n, n}, o1{irOut.data(), 2, 0, n, n};
    StreamBuffer* inputs[] = {&i0};
    StreamBuffer* outputs[] = {&o0, &o1};
    fx_->Process(inputs, outputs, 0);
    if (ir) *ir = irOut;
    return out;
  }

  // The whole signal in blocks of the host's block length (the signal's
  // length a multiple of it).
  std::vector<double> Run(const std::vector<double>& x) {
    const size_t n = static_cast<size_t>(host_.blockLength());
    std::vector<double> y;
    y.reserve(x.size());
    for (size_t at = 0; at + n <= x.size(); at += n) {
      const std::vector<double> out = Block(x.data() + at);
      y.insert(y.end(), out.begin(), out.end());
    }
    return y;
  }

 private:
  ThreadedHost host_;
  ZevEffect* fx_;
};

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(module.Open(ModulePath())) << module.error(); }
  void TearDown() override { instances.clear(); }

  Instance& New(int32_t block = 512, int32_t rate = 48000) {
    instances.push_back(std::make_unique<Instance>(module.loadEffect(), block, rate));
    EXPECT_NE(instances.back()->fx(), nullptr);
    return *instances.back();
  }

  ModuleLoader module;  // outlives the instances (declared first)
  std::vector<std::unique_ptr<Instance>> instances;
};

// Largest difference between a and b relative to the largest magnitude of
// b (the reference).
inline double RelativeDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double worst = 0.0, scale = 0.0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    worst = std::max(worst, std::fabs(a[i] - b[i]));
    scale = std::max(scale, std::fabs(b[i]));
  }
  if (a.size() != b.size()) return INFINITY;
  return scale > 0.0 ? worst / scale : worst;
}

inline bool AllFinite(const std::vector<double>& v) {
  for (double x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

// A fixed design per filter type, boost and cut, odd and even order.
inline SavedSettings Design(int32_t type, int32_t N, double G, double GB, double Gs) {
  return {.Gs = Gs, .GB = GB, .G = G, .N = N, .f0 = 4.0, .Df = 1.5, .Fs = 48.0, .type = type};
}

}  // namespace robustness
