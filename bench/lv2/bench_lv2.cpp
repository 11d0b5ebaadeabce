// This plug-in beside two other LV2 equalisers (lsp-plugins' parametric
// equaliser and x42's fil4, both in Debian) in our lilv host, on the same
// 5-minute signal in blocks of 512 and 4096 frames: time per sample, and the
// gains each measures at f0, at the asked band's edges and an octave below
// and above f0. The peers make second-order (or cascaded) bells, so each is
// set to the nearest band it can make: its centre and peak gain as asked,
// its width tuned (by bisection on the measured gain) until the lower band
// edge has the asked band-edge gain. Their settings are printed as each
// benchmark's label.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lv2/lilv_host/lilv_host.h"

namespace {

constexpr double kRate = 48000;
constexpr double kF0 = 1000, kDf = 500, kG = 6, kGb = 3;
constexpr size_t kSignalFrames = size_t(5 * 60 * kRate);

using Controls = std::vector<std::pair<std::string, float>>;

struct Contender {
  std::string name;
  std::string uri;
  Controls controls;
  std::string widthSymbol;  // the port tuned to the asked band edge; empty for none
  float widthLow = 0, widthHigh = 0;
};

// The band edges of the asked band: Df apart, centred (in cos) so that the
// band maps onto f0 (w1 + w2 = 2 acos(cos w0 cos(Dw/2))).
void BandEdges(double& f1, double& f2) {
  const double w0 = 2 * M_PI * kF0 / kRate, dw = 2 * M_PI * kDf / kRate;
  const double wc = std::acos(std::cos(w0) * std::cos(dw / 2));
  f1 = (wc - dw / 2) * kRate / (2 * M_PI);
  f2 = (wc + dw / 2) * kRate / (2 * M_PI);
}

lilv_host::World& Peers() {
  static lilv_host::World world({QUOREL_LV2_BUNDLE, "/usr/lib/lv2/lsp-plugins.lv2", "/usr/lib/lv2/fil4.lv2"});
  return world;
}

std::unique_ptr<lilv_host::Instance> Make(const Contender& c, const Controls& extra, uint32_t block) {
  std::string error;
  auto p = lilv_host::Instance::Make(Peers(), c.uri, kRate, block, lilv_host::WorkerMode::Offered, error);
  if (!p) {
    std::fprintf(stderr, "bench_lv2: %s\n", error.c_str());
    return nullptr;
  }
  for (const auto& [symbol, value] : c.controls)
    if (!p->SetControl(symbol, value)) std::fprintf(stderr, "bench_lv2: %s has no port %s\n", c.uri.c_str(), symbol.c_str());
  for (const auto& [symbol, value] : extra) p->SetControl(symbol, value);
  p->Activate();
  return p;
}

// The gain in dB at `hz`: a sine for 10 s, the RMS of the last 2 s
// against the input's (the peers glide to new settings, and a steep band
// edge rings for seconds).
double GainAt(const Contender& c, const Controls& extra, double hz) {
  auto p = Make(c, extra, 512);
  if (!p) return NAN;
  const size_t frames = size_t(10 * kRate), from = size_t(8 * kRate);
  std::vector<float> in(frames), out(frames);
  for (size_t i = 0; i < frames; ++i) in[i] = float(0.25 * std::sin(2 * M_PI * hz * double(i) / kRate));
  for (size_t at = 0; at < frames; at += 512) {
    const float* ins[1] = {in.data() + at};
    float* outs[1] = {out.data() + at};
    p->Run(ins, outs, uint32_t(std::min<size_t>(512, frames - at)));
  }
  double a = 0, b = 0;
  for (size_t i = from; i < frames; ++i) {
    a += double(in[i]) * in[i];
    b += double(out[i]) * out[i];
  }
  return 10 * std::log10(b / a);
}

// The width that puts the asked band-edge gain at the lower edge.
float TuneWidth(const Contender& c, double f1) {
  float lo = c.widthLow, hi = c.widthHigh;
  const double atLo = GainAt(c, {{c.widthSymbol, lo}}, f1);
  for (int i = 0; i < 30; ++i) {
    const float mid = 0.5f * (lo + hi);
    const double g = GainAt(c, {{c.widthSymbol, mid}}, f1);
    // Which side of the target lies towards `lo`'s end.
    if ((g < kGb) == (atLo < kGb))
      lo = mid;
    else
      hi = mid;
  }
  return 0.5f * (lo + hi);
}

const std::vector<float>& Signal() {
  static const std::vector<float> s = [] {
    std::vector<float> v(kSignalFrames);
    uint32_t seed = 12345;
    for (float& x : v) {
      seed = seed * 1664525u + 1013904223u;
      x = float(0.25 * (int32_t(seed) / 2147483648.0));
    }
    return v;
  }();
  return s;
}

std::string Settings(const Controls& controls) {
  std::string s;
  for (const auto& [symbol, value] : controls) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%s=%g", s.empty() ? "" : " ", symbol.c_str(), value);
    s += buf;
  }
  return s;
}

void Register(const Contender& c) {
  double f1, f2;
  BandEdges(f1, f2);
  Contender tuned = c;
  if (!c.widthSymbol.empty()) tuned.controls.emplace_back(c.widthSymbol, TuneWidth(c, f1));
  const double atF0 = GainAt(tuned, {}, kF0), atF1 = GainAt(tuned, {}, f1), atF2 = GainAt(tuned, {}, f2);
  // Away from the band, where the orders differ: an octave below and above.
  const double atHalf = GainAt(tuned, {}, kF0 / 2), atDouble = GainAt(tuned, {}, 2 * kF0);
  const std::string label = Settings(tuned.controls);
  for (uint32_t block : {512u, 4096u}) {
    benchmark::RegisterBenchmark(("LV2/" + c.name + "/block:" + std::to_string(block)).c_str(),
                                 [=](benchmark::State& state) {
                                   auto p = Make(tuned, {}, block);
                                   if (!p) {
                                     state.SkipWithError("plug-in did not load");
                                     return;
                                   }
                                   const std::vector<float>& in = Signal();
                                   std::vector<float> out(block);
                                   for (auto _ : state) {
                                     for (size_t at = 0; at < in.size(); at += block) {
                                       const float* ins[1] = {in.data() + at};
                                       float* outs[1] = {out.data()};
                                       p->Run(ins, outs, uint32_t(std::min<size_t>(block, in.size() - at)));
                                     }
                                     benchmark::DoNotOptimize(out.data());
                                   }
                                   state.counters["ns_per_sample"] = benchmark::Counter(
                                       double(in.size()) * 1e-9,
                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
                                   state.counters["dB_f0"] = atF0;
                                   state.counters["dB_lo_edge"] = atF1;
                                   state.counters["dB_hi_edge"] = atF2;
                                   state.counters["dB_f0/2"] = atHalf;
                                   state.counters["dB_2f0"] = atDouble;
                                   state.SetLabel(label);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
  }
}

Controls Quorel(int type, int order) {
  return {{"type", float(type)}, {"order", float(order)}, {"f0", float(kF0)}, {"df", float(kDf)},
          {"g", float(kG)},      {"gb", float(kGb)},      {"gs", 0.5f}};
}

// lsp-plugins: filter 0 a bell in IIR mode, the rest off.
Controls Lsp(int filterMode, int slope) {
  return {{"mode", 0},          {"ft_0", 1}, {"fm_0", float(filterMode)}, {"s_0", float(slope)},
          {"f_0", float(kF0)},  {"g_0", float(std::pow(10.0, kG / 20))}};
}

// fil4: section 3 a bell, the other sections and the shelves off.
Controls Fil4() {
  return {{"sec1", 0}, {"sec2", 0}, {"sec4", 0}, {"LSsec", 0}, {"HSsec", 0}, {"HighPass", 0}, {"LowPass", 0},
          {"sec3", 1}, {"freq3", float(kF0)}, {"gain3", float(kG)}};
}

}  // namespace

int main(int argc, char** argv) {
  double f1, f2;
  BandEdges(f1, f2);
  std::printf("asked band: f0 %g Hz, Df %g Hz at GB %g dB (edges %.2f and %.2f Hz), G %g dB, at %g Hz\n", kF0, kDf,
              kGb, f1, f2, kG, kRate);
  const Contender contenders[] = {
      {"quorel/butterworth-N1", "urn:quorel:band", Quorel(1, 1), "", 0, 0},
      {"quorel/butterworth-N2", "urn:quorel:band", Quorel(1, 2), "", 0, 0},
      {"quorel/butterworth-N4", "urn:quorel:band", Quorel(1, 4), "", 0, 0},
      {"quorel/elliptic-N5", "urn:quorel:band", Quorel(4, 5), "", 0, 0},
      {"quorel/butterworth-N16", "urn:quorel:band", Quorel(1, 16), "", 0, 0},
      {"lsp/bell-RLC-BT-x1", "http://lsp-plug.in/plugins/lv2/para_equalizer_x16_mono", Lsp(0, 0), "q_0", 0.1f, 100},
      {"lsp/bell-RLC-BT-x4", "http://lsp-plug.in/plugins/lv2/para_equalizer_x16_mono", Lsp(0, 3), "q_0", 0.1f, 100},
      {"fil4/section3", "http://gareus.org/oss/lv2/fil4#mono", Fil4(), "q3", 0.0625f, 4},
  };
  for (const Contender& c : contenders) Register(c);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
