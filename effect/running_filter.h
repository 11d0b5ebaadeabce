// What the audio thread runs: an immutable copy of the live cascade (its
// rows and w0) with its own processing state and work arrays, and the
// approximate impulse response it hands out. The redesign makes a new one
// and publishes it through a Handoff; Process never reads the band records.
#pragma once

#include <cstdint>
#include <memory>

#include "effect/band_record.h"

struct RunningFilter {
  int32_t rows = 0;
  double w0 = 0.0;
  std::unique_ptr<double[]> protoNum;  // rows x 3
  std::unique_ptr<double[]> protoDen;  // rows x 3
  std::unique_ptr<double[]> state;     // rows x 4, zero when made; the audio thread's
  int32_t workLength = 0;              // samples the work arrays hold
  std::unique_ptr<double[]> inWork;
  std::unique_ptr<double[]> outWork;

  // A copy of rows 0..rows-1 of `rec` at its w0, with zero state.
  static std::unique_ptr<RunningFilter> FromRecord(const BandRecord& rec, int32_t rows, int32_t workLength);
  // One row that multiplies by 1: the signal passes unchanged. The state
  // array holds stateRows rows (all zero), as many as the live record has.
  static std::unique_ptr<RunningFilter> PassThrough(int32_t workLength, int32_t stateRows = 1);
};

struct ImpulseTable {
  int32_t length = 0;
  std::unique_ptr<double[]> values;

  static std::unique_ptr<ImpulseTable> Copy(const double* values, int32_t length);
};

// Whether rows 0..rows-1 of `rec` may run: every coefficient of protoNum,
// protoDen, num and den finite, w0 finite, and every prototype denominator
// (1, q1, q2) strictly stable: |q2| < 1 and |q1| < 1 + q2 (for a first-order
// row, q2 = 0, that is |q1| < 1).
bool IsRunnable(const BandRecord& rec, int32_t rows);
