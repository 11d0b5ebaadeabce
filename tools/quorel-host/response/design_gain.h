// The gain a band is designed to have at one frequency: the band designed
// with the project's designers and its sections' H(e^jw) evaluated there.
// The demo prints it beside the gain measured through the module.
#pragma once

#include "tools/quorel-host/settings/settings_file.h"

// |H| in dB at frequencyHz for the band of `s` at s.Fs (kHz); the
// reference gain is 0 dB and the elliptic tolerance machine epsilon, as the
// effect designs. NaN for a type outside 1..4.
double DesignedGainDb(const SavedSettings& s, double frequencyHz);
