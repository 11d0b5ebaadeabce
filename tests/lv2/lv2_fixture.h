// Loading the built bundle in the lilv host, running signals through a
// plug-in block by block, and measuring what comes out.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lv2/lilv_host/lilv_host.h"
#include "lv2/ports.h"

namespace lv2_test {

using Channels = std::vector<std::vector<float>>;

// The world with the built bundle only, made once per test program.
inline lilv_host::World& BundleWorld() {
  static lilv_host::World world({QUOREL_LV2_BUNDLE});
  return world;
}

struct Band {
  float type = 1, order = 4, f0 = 1000, df = 500, g = 6, gb = 3, gs = 0.5f;
};

inline void SetBand(lilv_host::Instance& p, const Band& b) {
  p.SetControl("type", b.type);
  p.SetControl("order", b.order);
  p.SetControl("f0", b.f0);
  p.SetControl("df", b.df);
  p.SetControl("g", b.g);
  p.SetControl("gb", b.gb);
  p.SetControl("gs", b.gs);
}

// An activated instance of `uri` with `band` set before activation.
inline std::unique_ptr<lilv_host::Instance> Load(std::string_view uri, double rate, uint32_t block, const Band& band,
                                                 lilv_host::WorkerMode worker = lilv_host::WorkerMode::Offered) {
  std::string error;
  auto p = lilv_host::Instance::Make(BundleWorld(), uri, rate, block, worker, error);
  EXPECT_TRUE(p) << error;
  if (!p) return nullptr;
  SetBand(*p, band);
  p->Activate();
  return p;
}

// Runs `in` through `p` in blocks of `block` frames; before each block,
// `before(frame)` may change ports. Returns the output channels.
inline Channels RunBlocks(lilv_host::Instance& p, const Channels& in, uint32_t block,
                          const std::function<void(size_t)>& before = {}) {
  const size_t frames = in[0].size();
  Channels out(in.size(), std::vector<float>(frames));
  std::vector<float> zeros(block);
  for (size_t at = 0; at < frames; at += block) {
    if (before) before(at);
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(block, frames - at));
    std::vector<const float*> ins;
    std::vector<float*> outs;
    for (size_t ch = 0; ch < in.size(); ++ch) {
      ins.push_back(in[ch].data() + at);
      outs.push_back(out[ch].data() + at);
    }
    p.Run(ins.data(), outs.data(), n);
  }
  return out;
}

inline std::vector<float> Sine(double hz, double rate, size_t frames, double amplitude = 0.25) {
  std::vector<float> s(frames);
  for (size_t i = 0; i < frames; ++i) s[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * i / rate));
  return s;
}

inline double Rms(const std::vector<float>& x, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
  return std::sqrt(sum / double(to - from));
}

// The gain in dB of `out` against `in` over [from, to).
inline double GainDb(const std::vector<float>& in, const std::vector<float>& out, size_t from, size_t to) {
  return 20 * std::log10(Rms(out, from, to) / Rms(in, from, to));
}

// The largest sample-to-sample step over [from, to).
inline double LargestStep(const std::vector<float>& x, size_t from, size_t to) {
  double m = 0;
  for (size_t i = from + 1; i < to; ++i) m = std::max(m, std::fabs(double(x[i]) - x[i - 1]));
  return m;
}

inline const quorel_lv2::Layout& LayoutOf(std::string_view uri) {
  return uri == quorel_lv2::kStereo.uri ? quorel_lv2::kStereo : quorel_lv2::kMono;
}

}  // namespace lv2_test
