// One band of the equaliser as a value: what a user or a saved setting asks
// for. Frequencies in kHz, gains in dB.
#pragma once

#include <cstdint>

#include "design/design.h"

struct BandSpec {
  FilterType type = Butterworth;
  int32_t N = 5;     // filter order
  double Fs = 48.0;  // sample rate
  double f0 = 5.0;   // centre frequency
  double Df = 1.0;   // bandwidth
  double G0 = 0.0;   // reference gain
  double G = 0.0;    // peak gain
  double GB = 0.0;   // bandwidth gain
  double Gs = 0.01;  // stop-band gain (elliptic)
};

// 2*pi*f/Fs: a frequency in radians per sample, as every face computes w0
// and Dw.
inline double RadiansPerSample(double f, double Fs) { return kTwoPi * f / Fs; }
