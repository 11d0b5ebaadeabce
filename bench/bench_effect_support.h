// An effect linked into a benchmark, answered by a scripted host, and one
// block through Process.
#pragma once

#include <memory>
#include <vector>

#include "module/plugin.h"
#include "tools/quorel-host/loading/host_session.h"
#include "tools/quorel-host/settings/settings_file.h"

struct BenchEffect {
  BenchEffect(const SavedSettings& s, int32_t block = 512) : host(block, 48000) {
    host.SetRecording(false);
    fx = static_cast<PlugIn*>(host.CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); }));
    // The settings reach the plug-in through the host, so they are stored there before LoadState
    // runs; Start comes last.
    host.SetStoredSettings(s.ToBytes());
    fx->LoadState();
    fx->Start();
    out.resize(block);
    ir.resize(block);
  }
  // `in` must hold a full block: the length passed on is the host's, not in.size(). The two
  // outputs point at `out` and `ir`, so copy results before the next call.
  void Block(std::vector<double>& in) {
    const int32_t n = host.blockLength();
    StreamBuffer i0{in.data(), 2, 0, n, n}, o0{out.data(), 2, 0, n, n}, o1{ir.data(), 2, 0, n, n};
    StreamBuffer* inputs[] = {&i0};
    StreamBuffer* outputs[] = {&o0, &o1};
    fx->Process(inputs, outputs, 0);
  }
  HostSession host;
  PlugIn* fx = nullptr;
  std::vector<double> out, ir;
};
