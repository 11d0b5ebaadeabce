/*
 * Takes the band's start values from the port table, so they are kept in one place.
 */
#include "lv2/band_settings.h"

#include "lv2/ports.h"

namespace quorel_lv2 {

namespace {

float DefaultOf(Control c) { return static_cast<float>(kControls[static_cast<uint32_t>(c)].defaultValue); }

}  // namespace

BandSettings BandSettings::Defaults() {
  // Values match the fields by position, so both orders must agree.
  return {DefaultOf(Control::Type), DefaultOf(Control::Order), DefaultOf(Control::F0), DefaultOf(Control::Df),
          DefaultOf(Control::G),    DefaultOf(Control::Gb),    DefaultOf(Control::Gs)};
}

}  // namespace quorel_lv2
