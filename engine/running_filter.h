// What the audio thread runs: a copy of a designed cascade (its prototype
// rows and w0) with its own processing state, the work arrays of the block
// length, and the approximate impulse response it hands out. The writer side
// fills these and publishes them through Handoffs, and changes none while it
// is published (the audio thread writes only the state); ProcessBlock reads
// nothing else.
//
// The arrays of a filter or a table may hold more than it is filled with:
// the writer refills the objects Publish hands back in place when they are
// large enough, so a redesign of the same size allocates nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/cascade.h"

struct RunningFilter {
  int32_t rows = 0;                    // rows the cascade runs
  double w0 = 0.0;
  int32_t capacity = 0;                // rows each array holds
  std::unique_ptr<double[]> protoNum;  // capacity x 3
  std::unique_ptr<double[]> protoDen;  // capacity x 3
  std::unique_ptr<double[]> state;     // capacity x 4, zero when filled; the audio thread's
  // Every row multiplies by 1 (1, 0, 0 over 1, 0, 0: the flat cascade of a
  // band without a filter): blocks are copied bit for bit instead of run
  // through arithmetic that would flush subnormals and change signed zeros
  // and signalling NaNs.
  bool passesThrough = false;

  // A filter of no rows whose arrays hold `capacity` rows.
  static std::unique_ptr<RunningFilter> WithCapacity(int32_t capacity);
  // Makes `f` a copy of rows 0..rows-1 of protoNum and protoDen at w0 with
  // zero state: in place when f holds that many rows, else f becomes a new
  // filter (f is left as it was when that allocation fails).
  static void FromRows(std::unique_ptr<RunningFilter>& f, const double* protoNum, const double* protoDen,
                       double w0, int32_t rows);
  // The same for every row of a designed cascade.
  static void FromCascade(std::unique_ptr<RunningFilter>& f, const Cascade& c);
  // The same for one row that multiplies by 1: the signal passes unchanged.
  // The state holds at least stateRows rows (all zero), as many as the live
  // record has.
  static void PassThrough(std::unique_ptr<RunningFilter>& f, int32_t stateRows = 1);
};

// The block's input copy and filtered output, made for one block length and
// replaced only when that length changes.
struct WorkArrays {
  int32_t length = 0;  // samples each array holds
  std::unique_ptr<double[]> inWork;
  std::unique_ptr<double[]> outWork;

  static std::unique_ptr<WorkArrays> Make(int32_t length);
};

struct ImpulseTable {
  int32_t length = 0;    // values handed out
  int32_t capacity = 0;  // values the array holds
  std::unique_ptr<double[]> values;

  // A table of no values whose array holds `capacity` values.
  static std::unique_ptr<ImpulseTable> WithCapacity(int32_t capacity);
  // Makes `t` a copy of values[0..length-1] (none when values is null): in
  // place when t holds that many, else t becomes a new table (t is left as
  // it was when that allocation fails).
  static void Copy(std::unique_ptr<ImpulseTable>& t, const double* values, int32_t length);
};
