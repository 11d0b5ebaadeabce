// The band as the control ports ask for it.
#pragma once

#include <bit>
#include <cstdint>

namespace quorel_lv2 {

// The seven design ports' values as the host wrote them.
struct BandSettings {
  float type = 0, order = 0, f0 = 0, df = 0, g = 0, gb = 0, gs = 0;

  // The port defaults.
  static BandSettings Defaults();
};

// Equal when every value has the same bits, so a NaN the host keeps
// writing is one request, not one per block.
inline bool SameBits(const BandSettings& a, const BandSettings& b) {
  const float x[] = {a.type, a.order, a.f0, a.df, a.g, a.gb, a.gs};
  const float y[] = {b.type, b.order, b.f0, b.df, b.g, b.gb, b.gs};
  for (int i = 0; i < 7; ++i)
    if (std::bit_cast<uint32_t>(x[i]) != std::bit_cast<uint32_t>(y[i])) return false;
  return true;
}

}  // namespace quorel_lv2
