/*
 * Fits or judges band gains by their order, and finds filter types by number or text in the shared
 * kFilterTypes table.
 */
#include "engine/band_rules.h"

#include <cmath>

double FitGain(double v, double r) {
  if (r > 0) {
    v = std::fabs(v);
    if (v == 0) v = 1;
    // For r = 6, v = -9 becomes 9, then 5. For r = 0.5, r - 1 is negative, so half of r, 0.25, is
    // used.
    if (v >= r) {
      v = r - 1;
      if (v <= 0) v = r / 2;
    }
  } else if (r < 0) {
    v = -std::fabs(v);
    if (v == 0) v = -1;
    if (v <= r) {
      v = r + 1;
      if (v >= 0) v = r / 2;
    }
  }
  return v;
}

namespace {

bool StrictlyBetween(double v, double a, double b) { return (a < v && v < b) || (b < v && v < a); }

}  // namespace

bool BandwidthGainInOrder(double G0, double G, double GB) { return G == G0 || StrictlyBetween(GB, G0, G); }

bool StopGainInOrder(double G0, double G, double GB, double Gs) {
  return G == G0 || StrictlyBetween(Gs, G0, GB);
}

// Indexing by t - 1 needs the table to stay in type-number order.
const FilterTypeInfo* FindFilterType(int32_t t) { return IsFilterType(t) ? &kFilterTypes[t - 1] : nullptr; }

bool ParseFilterType(std::string_view text, FilterType& type) {
  for (const FilterTypeInfo& info : kFilterTypes) {
    const char number[2] = {static_cast<char>('0' + info.type), '\0'};
    if (text == info.keyword || text == std::string_view(number, 1)) {
      type = info.type;
      return true;
    }
  }
  return false;
}
