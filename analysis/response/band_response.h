// The band's response as the module runs it, at any frequencies: magnitude,
// unwrapped phase and group delay of the cascade of rotated sections (each
// prototype row b0 + b1 v + b2 v^2 over 1 + a1 v + a2 v^2, its delay v the
// rotating two-state element of the sample loop, which moves the row from
// DC to w0).
#pragma once

#include <vector>

#include "engine/cascade.h"

// The rows that run: `rows` prototype rows of three coefficients each, and
// the centre they are rotated to (radians per sample).
struct RotatedRows {
  int rows = 0;
  const double* protoNum = nullptr;
  const double* protoDen = nullptr;
  double w0 = 0.0;
};

RotatedRows RowsOf(const Cascade& cascade);

// One frequency of the response.
struct ResponseRow {
  double hz = 0.0;       // frequency
  double db = 0.0;       // magnitude, 20 log10 |H|
  double degrees = 0.0;  // phase, unwrapped continuously from 0 Hz
  double samples = 0.0;  // group delay, -d(phase)/d(w)
};

// `count` frequencies evenly spaced on a logarithmic axis from fromHz to toHz,
// both included (both above 0; a count of 1 gives fromHz alone).
std::vector<double> LogSpacedHz(double fromHz, double toHz, int count);

// The response at each of `hz` (any order, each from 0 to half of rateHz) of
// the rows run at rateHz. The group delay is the analytic derivative of each
// row's phase; the phase is the exact angle of H, its turns counted along a
// walk from 0 Hz fine enough to follow every root near the unit circle.
std::vector<ResponseRow> BandResponse(const RotatedRows& rows, double rateHz, const std::vector<double>& hz);

// The frequencies of the band's marks for a design at w0 with bandwidth Dw
// (radians per sample): the two band edges, where the level is GB. The
// rotation maps the prototype's edge at Dw to edges Dw apart around the
// angle whose cosine is cos(w0) cos(Dw/2).
struct BandEdges {
  double lowHz = 0.0;
  double highHz = 0.0;
};
BandEdges BandEdgesHz(double w0, double Dw, double rateHz);
