/*
 * Converts decibel gains to linear factors and derives the band quantities the designers share; a
 * band without gain change gets its rows written directly.
 */
#include "design/design_common.h"

#include <cmath>

namespace design_detail {

double dbToLinear(double db) { return std::pow(10.0, db / 20.0); }

void writeFlatCascade(int32_t N, double g0, const SectionCascade& c) {
  const int32_t L = sectionCount(N);
  for (int32_t i = 0; i <= L; ++i) {
    // Row gains multiply, so g0 enters only once.
    const double gain = i == 0 ? g0 : 1.0;
    setRow3(c.protoNum + kProtoStride * i, gain, 0.0, 0.0);
    setRow3(c.protoDen + kProtoStride * i, 1.0, 0.0, 0.0);
    double* num = c.num + kDigitalStride * i;
    double* den = c.den + kDigitalStride * i;
    for (int j = 0; j < kDigitalStride; ++j) {
      num[j] = 0.0;
      den[j] = 0.0;
    }
    num[0] = gain;
    den[0] = 1.0;
  }
}

// GB must lie strictly between G0 and G; G = G0 would put −1 under the root.
double bandEdgeParameter(double g0, double g, double gb) {
  return std::sqrt((g * g - gb * gb) / (gb * gb - g0 * g0));
}

// N = 4 gives π/8 and 3π/8.
double sectionAngle(int32_t i, int32_t N) {
  return (2.0 * i - 1.0) / N * kPi / 2.0;
}

}  // namespace design_detail
