// Random settings a host may store, and random test signals, the same for
// the same seed. Header only: the validator and the robustness tests share
// it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tools/quorel-host/settings/settings_file.h"

// Uniform noise in [-1, 1).
inline std::vector<double> RandomNoise(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> x(n);
  for (double& v : x) v = u(rng);
  return x;
}

// Valid settings at a rate of fsKHz: gains in the order the effect keeps (GB
// strictly between 0 and G, Gs strictly between 0 and GB), a band inside
// the Nyquist range, two decimals where the effect keeps two, orders 1 to
// maxOrder, every filter type.
inline SavedSettings RandomValidSettings(std::mt19937& rng, double fsKHz, int32_t maxOrder = 16) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  auto round2 = [](double v) { return std::round(v * 100.0) / 100.0; };
  SavedSettings s;
  s.bypass = 0;
  s.type = 1 + static_cast<int32_t>(rng() % 4);
  s.N = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(maxOrder));
  s.Fs = fsKHz;
  const double nyquist = fsKHz / 2.0;
  s.f0 = std::max(0.01, round2(nyquist * (0.05 + 0.85 * u(rng))));
  const double room = std::min(s.f0, nyquist - s.f0);
  s.Df = std::max(0.01, round2(room * (0.1 + 0.7 * u(rng))));
  const double sign = (rng() & 1) ? 1.0 : -1.0;
  s.G = round2(sign * (1.0 + 23.0 * u(rng)));
  s.GB = round2(s.G * (0.2 + 0.6 * u(rng)));
  s.Gs = round2(s.GB * (0.1 + 0.7 * u(rng)));
  if (s.Gs == 0.0) s.Gs = s.GB / 2.0;
  return s;
}
