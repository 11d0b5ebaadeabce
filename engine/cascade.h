// A designed section cascade that owns its rows: L + 1 rows of each of the
// six arrays the designers fill, with the w0 and Dw it was designed for.
#pragma once

#include <cstdint>
#include <vector>

#include "design/design.h"

// Widths of a row in each array of a cascade.
constexpr int kAnalogRowWidth = 3;
constexpr int kDigitalRowWidth = 5;
constexpr int kProtoRowWidth = 3;
constexpr int kStateRowWidth = 4;

struct Cascade {
  int32_t N = 0;      // order
  int32_t L = 0;      // second-order rows after row 0
  double w0 = 0.0;    // radians per sample
  double Dw = 0.0;
  std::vector<double> analogNum, analogDen;  // 3 a row
  std::vector<double> protoNum, protoDen;    // 3 a row; what runs
  std::vector<double> num, den;              // 5 a row, powers of z^-1

  int32_t rows() const { return L + 1; }
  // Zeroed rows for order n (L = sectionCount(n)).
  static Cascade ForOrder(int32_t n);
  // The arrays in the form the designers take.
  SectionCascade view();
};
