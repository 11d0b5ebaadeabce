// A transfer function measured from a signal and a system's output for it:
// averaged cross-spectra over windowed, half-overlapping segments (Hann
// window, the project's FFT), H = Sxy / Sxx with the coherence
// |Sxy|^2 / (Sxx Syy) at every bin above 0 Hz up to half the rate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/response/band_response.h"

struct MeasuredResponse {
  std::vector<double> hz, db, degrees, coherence;
};

// Segments of 2^order samples (order 4 to 20); false with a one-line reason
// when the signals are shorter than one segment or the transform cannot be
// made. The phase is unwrapped from bin to bin.
bool EstimateTransfer(const double* in, const double* out, int64_t count, double rateHz, int order,
                      MeasuredResponse& measured, std::string& error);

// The largest segment order for `count` samples, at most `maxOrder`, with at
// least eight segments averaged; below order 8 (256 samples) -1.
int SegmentOrderFor(int64_t count, int maxOrder);

// Puts each measured phase on the turn (a multiple of 360 degrees) nearest
// the designed phase at the same frequency, `designedDegrees` one value per
// bin: for drawing both on one axis.
void AlignTurns(MeasuredResponse& measured, const std::vector<double>& designedDegrees);

// Where a measurement can be held to the design: bins from fromHz to toHz
// whose coherence is above minCoherence and around which the designed level
// changes by at most resolvedDb within the window's main lobe (two bins on
// each side, the estimate's resolution; features narrower than that are
// smoothed by any estimate of this kind). The largest difference there.
struct Agreement {
  double largestDb = 0.0;
  double atHz = 0.0;
  int bins = 0;
};
Agreement CompareWithDesign(const MeasuredResponse& measured, const RotatedRows& rows, double rateHz, double fromHz,
                            double toHz, double minCoherence, double resolvedDb);
