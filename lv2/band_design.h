// From the ports' band to a filter slot through the engine's one design
// entry, with the answer the `status` port reports.
#pragma once

#include "engine/band_spec.h"
#include "lv2/band_settings.h"
#include "lv2/filter_slot.h"
#include "lv2/ports.h"

namespace quorel_lv2 {

// The engine's band for the ports at `rateHz`: Hz to kHz, the reference gain
// G0. False when type or order is not a whole number (a host may write any
// float into an integer port).
bool ToBandSpec(const BandSettings& band, double rateHz, BandSpec& spec);

// Designs `band` with DesignBand and installs it into `slot` (zero state),
// AsAsked; or Refused, `slot` as it was, when the ports are not whole where
// they must be or DesignBand refuses (the engine's rules of type, order,
// rate, f0, Df and the gains, or a design that may not run). Allocates (the
// cascade): call it off the audio thread where the host allows.
BandStatus DesignInto(const BandSettings& band, double rateHz, FilterSlot& slot);

}  // namespace quorel_lv2
