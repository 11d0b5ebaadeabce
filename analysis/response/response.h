// Frequency response of a section cascade on a grid of frequencies, and the
// approximate impulse response made from it with an inverse real FFT.
#pragma once

#include <cstdint>

#include "dsp/dsp.h"

// Work arrays of the response computation, all of n elements except packed
// (M = 2n - 2 doubles). Owned by the effect object, sized once per n.
struct ResponseArrays {
  int n = 0;
  double* grid = nullptr;      // angular frequencies, radians per sample
  Cplx* unit = nullptr;        // e^(j w)
  Cplx* zinv = nullptr;        // z^-1 at each grid point
  Cplx* numAcc = nullptr;      // one section's numerator polynomial
  Cplx* denAcc = nullptr;      // one section's denominator polynomial
  Cplx* response = nullptr;    // running product over the sections, H at the end
  double* packed = nullptr;    // H as a packed half spectrum of M values
  // grid, unit and zinv depend on n and Fs alone: they are filled for
  // gridFs and kept until Fs or the arrays change.
  bool gridFilled = false;
  double gridFs = 0.0;
};

// Frees any previous arrays of `a`, allocates all of them for binCount points,
// zero fills grid, unit, zinv and packed, sets numAcc and denAcc to 0 and
// response to 1. A binCount below 1 leaves `a` empty (n = 0).
void AllocateResponseArrays(ResponseArrays& a, int32_t binCount);

// Releases every array of `a` and sets n to 0.
void FreeResponseArrays(ResponseArrays& a);

// Fills a.response with H(e^(j w_i)), w_i = pi*i/n, of the cascade of order N:
// N/2 + 1 rows of five coefficients (powers of z^-1) in num and den.
// Fs is the sampling rate in any unit (only ratios matter). Also fills grid,
// unit and zinv (e^(-j w_i)) when n or Fs differ from the last call's; the
// accumulators numAcc and denAcc stay zero. Allocates nothing.
void ComputeResponse(ResponseArrays& a, int32_t N, const double* num, const double* den,
                     double Fs);

// Fills irBuffer (M = 2n - 2 doubles) with the inverse real FFT of
// a.response, sample k of the response used as bin k.
void ComputeImpulseResponse(ResponseArrays& a, double* irBuffer);
