/*
 * Turns the port values into a design and puts it into a slot. Each check comes before Install, so
 * a refusal at any of them leaves the slot's filters alone.
 */
#include "lv2/band_design.h"

#include <cmath>
#include <limits>
#include <new>

#include "engine/band_rules.h"
#include "engine/design_band.h"

namespace quorel_lv2 {

namespace {

bool Whole(float v, int32_t& out) {
  // The bound is 2^30 as a float, so the cast below cannot overflow, and NaN and infinity are
  // caught first. 4.0 passes as 4, 4.5 is refused.
  if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > float(std::numeric_limits<int32_t>::max() / 2))
    return false;
  out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

bool ToBandSpec(const BandSettings& b, double rateHz, BandSpec& spec) {
  int32_t type = 0, order = 0;
  if (!Whole(b.type, type) || !Whole(b.order, order)) return false;
  // Any whole number is cast here; judging whether it names a type is left to DesignBand.
  spec.type = static_cast<FilterType>(type);
  spec.N = order;
  spec.Fs = rateHz / 1000;
  spec.f0 = double(b.f0) / 1000;
  spec.Df = double(b.df) / 1000;
  spec.G0 = kReferenceGain;
  spec.G = b.g;
  spec.GB = b.gb;
  spec.Gs = b.gs;
  return true;
}

BandStatus DesignInto(const BandSettings& band, double rateHz, FilterSlot& slot) {
  BandSpec spec;
  if (!ToBandSpec(band, rateHz, spec)) return BandStatus::Refused;
  try {
    const DesignOutcome outcome = DesignBand(spec);
    if (!outcome.ok()) return BandStatus::Refused;
    slot.Install(outcome.cascade);
  } catch (const std::bad_alloc&) {
    return BandStatus::Refused;  // the band that played keeps playing
  }
  return BandStatus::AsAsked;
}

}  // namespace quorel_lv2
