// Steps that every designer shares: gain conversion, the flat cascade of the
// no-filtering case and the common quantities.
#pragma once

#include <cstdint>

#include "design/design.h"

namespace design_detail {

constexpr int kAnalogStride = 3;
constexpr int kProtoStride = 3;
constexpr int kDigitalStride = 5;

// linear = 10^(dB/20)
double dbToLinear(double db);

// Every prototype and digital row an identity section, row 0 with gain g0
// (linear). The analog rows are left as they are.
void writeFlatCascade(int32_t N, double g0, const SectionCascade& c);

// e = sqrt((G² − GB²)/(GB² − G0²)) from linear gains.
double bandEdgeParameter(double g0, double g, double gb);

// θi = ((2i − 1)/N)·π/2 of second-order row i = 1..L.
double sectionAngle(int32_t i, int32_t N);

inline void setRow3(double* row, double a, double b, double c) {
  row[0] = a;
  row[1] = b;
  row[2] = c;
}

}  // namespace design_detail
