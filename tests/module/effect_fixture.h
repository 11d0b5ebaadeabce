// An effect object linked into the test, answering a scripted host that
// records every callback, plus an independent evaluation of a cascade of
// direct-form sections for comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "module/plugin.h"
#include "tests/support/direct_form.h"
#include "tools/quorel-host/loading/host_session.h"

class EffectTest : public ::testing::Test {
 protected:
  void SetUp() override { Make(512, 48000); }

  void Make(int32_t block, int32_t rateHz) {
    host = std::make_unique<HostSession>(block, rateHz);
    fx = static_cast<PlugIn*>(host->CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); }));
    ASSERT_NE(fx, nullptr);
  }

  BandRecord& live() { return fx->records[kLiveRecord]; }
  BandRecord& edited() { return fx->records[kEditedRecord]; }
  std::string Text(int id) { return fx->dialog.Field(id).GetText(2047); }

  // One Process call over `in` (block length samples); returns the filtered
  // output, and the IR output in *ir when asked.
  std::vector<double> RunBlock(const std::vector<double>& in, std::vector<double>* ir = nullptr) {
    const int32_t n = host->blockLength();
    std::vector<double> input(in), out(n, -7.0), irOut(n, -7.0);
    StreamBuffer i0{input.data(), 2, 0, n, n}, o0{out.data(), 2, 0, n, n}, o1{irOut.data(), 2, 0, n, n};
    StreamBuffer* inputs[] = {&i0};
    StreamBuffer* outputs[] = {&o0, &o1};
    EXPECT_EQ(fx->Process(inputs, outputs, 0), 1);
    if (ir) *ir = irOut;
    return out;
  }

  std::unique_ptr<HostSession> host;
  PlugIn* fx = nullptr;
};

// Direct-form evaluation of `rows` sections of five coefficients each
// (powers of z^-1), numerator over denominator, over the whole signal.
inline std::vector<double> DirectFormCascade(const double* num, const double* den, int rows,
                                             const std::vector<double>& x) {
  return test_support::DirectFormSections(num, den, rows, x);
}

inline double MaxAbs(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

// A deterministic test signal: a few sines and a step.
inline std::vector<double> TestSignal(size_t n, size_t offset = 0) {
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i + offset);
    x[i] = 0.5 * std::sin(0.013 * t) + 0.3 * std::sin(0.61 * t + 0.2) + 0.2 * std::cos(1.7 * t) +
           (i + offset == 3 ? 1.0 : 0.0);
  }
  return x;
}
