// One band of the equaliser: its design values, the rows of its section
// cascade, the processing state of those rows and its redesign marks.
#pragma once

#include <cstdint>

#include "design/design.h"
#include "engine/band_spec.h"
#include "engine/cascade.h"  // the row widths

// What Process does with a block.
enum ProcessMode : int32_t {
  Bypassed = 5,  // the user bypassed the filter: input copied to output
  Flat = 8,      // G and GB read as 0 during a redesign: input copied to output
  Active = 100,  // the live cascade runs
};

struct BandRecord {
  int32_t N = 5;     // filter order
  int32_t r = 1;     // N mod 2, sign of N
  int32_t L = 2;     // (N - r) / 2: second-order rows after row 0
  double f0 = 5.0;   // centre frequency, kHz
  double Df = 1.0;   // bandwidth, kHz
  double G0 = 0.0;   // reference gain, dB
  double G = 0.0;    // peak gain, dB
  double GB = 0.0;   // bandwidth gain, dB
  double Gs = 0.01;  // stop-band gain, dB
  double w0 = 0.0;   // 2*pi*f0/Fs, radians per sample
  double Dw = 0.0;   // 2*pi*Df/Fs, radians per sample

  // L + 1 rows each, contiguous, row 0 first. Owned by the effect object.
  double* analogNum = nullptr;  // 3 a row
  double* analogDen = nullptr;  // 3 a row
  double* num = nullptr;        // 5 a row, powers of z^-1
  double* den = nullptr;        // 5 a row
  double* protoNum = nullptr;   // 3 a row; Process runs these
  double* protoDen = nullptr;   // 3 a row
  double* state = nullptr;      // 4 a row: two rotating delays

  bool changed = false;       // a redesign of this record is due
  bool orderChanged = false;  // L changed: arrays re-sized before the next design

  // Row count of every array.
  int32_t rows() const { return L + 1; }

  // The band's fields as the engine's design entry takes them.
  BandSpec spec(int32_t type, double Fs) const {
    return BandSpec{static_cast<FilterType>(type), N, Fs, f0, Df, G0, G, GB, Gs};
  }

  // The six cascade arrays in the form the designers take.
  SectionCascade cascade() const {
    return SectionCascade{analogNum, analogDen, protoNum, protoDen, num, den};
  }
};

// Whether rows 0..rows-1 of `rec` may run (CheckRunnable, engine/design_band.h).
bool IsRunnable(const BandRecord& rec, int32_t rows);
