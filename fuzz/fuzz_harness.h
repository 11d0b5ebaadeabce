// What both fuzz targets do around their input: a fresh effect linked in,
// a scripted host, blocks of a fixed signal, and the checks that no input
// may break (finite output from finite input, bounded field texts).
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "module/plugin.h"
#include "tools/quorel-host/loading/host_session.h"

namespace fuzz {

// Stops the run with a reason libFuzzer records with the input.
inline void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// The numeric fields of the dialog.
constexpr int kFields[] = {3001, 3002, 3003, 3018, 3006, 3007, 3008, 3010, 3016};
constexpr int kFieldCount = sizeof kFields / sizeof kFields[0];

struct Harness {
  explicit Harness(int32_t block = 256, int32_t rate = 48000) : host(block, rate) {
    host.SetRecording(false);
    fx = static_cast<PlugIn*>(host.CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); }));
    Require(fx != nullptr, "the effect could not be made");
  }

  // Start, then blocks of a fixed finite signal: every output sample must
  // be finite, and every field text bounded.
  void RunAndCheck(int blocks = 3) {
    fx->Start();
    const int32_t n = host.blockLength();
    std::vector<double> in(n), out(n), ir(n);
    for (int b = 0; b < blocks; ++b) {
      for (int32_t i = 0; i < n; ++i) in[i] = std::sin(0.05 * (i + b * n)) + (i == 0 ? 1.0 : 0.0);
      StreamBuffer i0{in.data(), 2, 0, n, n}, o0{out.data(), 2, 0, n, n}, o1{ir.data(), 2, 0, n, n};
      StreamBuffer* inputs[] = {&i0};
      StreamBuffer* outputs[] = {&o0, &o1};
      fx->Process(inputs, outputs, 0);
      for (int32_t i = 0; i < n; ++i) {
        Require(std::isfinite(out[i]), "non-finite filtered output");
        Require(std::isfinite(ir[i]), "non-finite impulse-response output");
      }
    }
    for (int id : kFields) Require(fx->dialog.Field(id).GetText(4096).size() <= 2047, "unbounded field text");
  }

  HostSession host;
  PlugIn* fx = nullptr;
};

}  // namespace fuzz
