// The band measured from a signal and the module's output for it, against
// its design: the transfer function estimated over segments of up to 2^15
// samples, its phase put on the designed curve's turns for drawing, and
// the largest difference in dB over the band (between its edges) where the
// coherence is above 0.99 and the estimate resolves the design.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/response/band_response.h"
#include "analysis/response/transfer_estimate.h"
#include "engine/band_spec.h"
#include "engine/cascade.h"

inline constexpr double kMeasuredCoherence = 0.99;
// The designed level may change this much over the estimate's main lobe for
// a bin to be compared.
inline constexpr double kResolvedDb = 0.1;

struct BandMeasurement {
  MeasuredResponse measured;
  Agreement agreement;  // over the band
  BandEdges edges;
  double binHz = 0.0;
};

// False with a one-line reason when the signals are too short to measure.
bool MeasureBand(const double* in, const double* out, int64_t count, const BandSpec& spec, const Cascade& cascade,
                 BandMeasurement& result, std::string& error);

// "measured against designed over the band 4.085 - 6.085 kHz (coherence
// above 0.99, 1.465 Hz bins, 1365 bins): largest difference 0.0021 dB at
// 5.12 kHz"
std::string AgreementText(const BandMeasurement& m);
