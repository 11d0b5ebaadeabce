// Analog prototypes of the Butterworth, Chebyshev I and Chebyshev II bands:
// row 0 of order zero (even N) or one (odd N), rows 1..L of order two.
#include <cmath>

#include "design/design.h"
#include "design/design_common.h"

using namespace design_detail;

namespace {

// Linear gains and the common quantities of one design.
struct BandValues {
  // The design functions convert from dB before filling these, so the N-th roots are taken of
  // positive gains.
  double G0, G, GB;  // linear
  double WB;         // tan(Dw/2)
  double e;          // band-edge parameter
  double g, g0;      // N-th roots of G and G0
};

// Gains must already be linear and N at least 1, since the roots use the exponent 1/N.
BandValues bandValues(int32_t N, double G0, double G, double GB, double Dw) {
  BandValues v;
  v.G0 = G0;
  v.G = G;
  v.GB = GB;
  // The tangent prewarps the width for the bilinear transform: 1 kHz at 48 kHz gives Dw = 0.1309
  // and WB = 0.0655.
  v.WB = std::tan(Dw / 2.0);
  v.e = bandEdgeParameter(G0, G, GB);
  v.g = std::pow(G, 1.0 / N);
  v.g0 = std::pow(G0, 1.0 / N);
  return v;
}

double* analogNumRow(const SectionCascade& c, int32_t i) { return c.analogNum + kAnalogStride * i; }
double* analogDenRow(const SectionCascade& c, int32_t i) { return c.analogDen + kAnalogStride * i; }

// For even N the second-order rows carry the whole gain, so row 0 is unity. It still has to be
// written because bilinearShift reads every row from 0 to L. For odd N nothing happens here and
// the caller writes the first-order row.
void writeEvenGainRow(int32_t N, const SectionCascade& c) {
  if (sectionRemainder(N) == 0) {
    setRow3(analogNumRow(c, 0), 1.0, 0.0, 0.0);
    setRow3(analogDenRow(c, 0), 1.0, 0.0, 0.0);
  }
}

}  // namespace

// Each row holds the coefficients of 1, s and s². At s = 0, the band centre, a second-order row
// has gain g² and the first-order row g, so N = 5 gives g·g²·g² = G; as s grows the same product
// tends to G0.
void designButterworth(int32_t N, double G0, double G, double GB, double w0, double Dw,
                       const SectionCascade& c) {
  G0 = dbToLinear(G0);
  G = dbToLinear(G);
  GB = dbToLinear(GB);
  // A flat band returns before the band-edge parameter is computed; GB, w0 and Dw have no effect
  // on it.
  if (G == G0) {
    writeFlatCascade(N, G0, c);
    return;
  }
  const BandValues v = bandValues(N, G0, G, GB, Dw);
  const int32_t L = sectionCount(N);
  const double beta = std::pow(v.e, 1.0 / N);
  writeEvenGainRow(N, c);
  if (sectionRemainder(N) == 1) {
    setRow3(analogNumRow(c, 0), v.g * v.WB, v.g0 * beta, 0.0);
    setRow3(analogDenRow(c, 0), v.WB, beta, 0.0);
  }
  for (int32_t i = 1; i <= L; ++i) {
    const double si = std::sin(sectionAngle(i, N));
    setRow3(analogNumRow(c, i), (v.g * v.g) * (v.WB * v.WB), 2.0 * v.g * v.g0 * beta * si * v.WB,
            (v.g0 * v.g0) * (beta * beta));
    setRow3(analogDenRow(c, i), v.WB * v.WB, 2.0 * beta * si * v.WB, beta * beta);
  }
  // Must come last: it turns the analog rows just written into the prototype and digital rows.
  bilinearShift(N, w0, c);
}

void designChebyshev1(int32_t N, double G0, double G, double GB, double w0, double Dw,
                      const SectionCascade& c) {
  G0 = dbToLinear(G0);
  G = dbToLinear(G);
  GB = dbToLinear(GB);
  if (G == G0) {
    writeFlatCascade(N, G0, c);
    return;
  }
  const BandValues v = bandValues(N, G0, G, GB, Dw);
  const int32_t L = sectionCount(N);
  const double root = std::sqrt(1.0 + 1.0 / (v.e * v.e));
  // alpha^N is exp(asinh(1/e)), which makes a = sinh(asinh(1/e)/N).
  const double alpha = std::pow(1.0 / v.e + root, 1.0 / N);
  const double beta = std::pow(G / v.e + GB * root, 1.0 / N);
  const double a = (alpha - 1.0 / alpha) / 2.0;
  const double b = (beta - v.g0 * v.g0 / beta) / 2.0;
  writeEvenGainRow(N, c);
  if (sectionRemainder(N) == 1) {
    setRow3(analogNumRow(c, 0), b * v.WB, v.g0, 0.0);
    setRow3(analogDenRow(c, 0), a * v.WB, 1.0, 0.0);
  }
  for (int32_t i = 1; i <= L; ++i) {
    const double theta = sectionAngle(i, N);
    const double si = std::sin(theta);
    const double ci = std::cos(theta);
    // The s² terms give g0² per row, so the gain far from the centre is exactly G0, while the ci
    // terms put the ripple inside the band.
    setRow3(analogNumRow(c, i), (v.WB * v.WB) * (b * b + (v.g0 * v.g0) * (ci * ci)), 2.0 * v.g0 * b * si * v.WB,
            v.g0 * v.g0);
    setRow3(analogDenRow(c, i), (v.WB * v.WB) * (a * a + ci * ci), 2.0 * a * si * v.WB, 1.0);
  }
  bilinearShift(N, w0, c);
}

void designChebyshev2(int32_t N, double G0, double G, double GB, double w0, double Dw,
                      const SectionCascade& c) {
  G0 = dbToLinear(G0);
  G = dbToLinear(G);
  GB = dbToLinear(GB);
  if (G == G0) {
    writeFlatCascade(N, G0, c);
    return;
  }
  const BandValues v = bandValues(N, G0, G, GB, Dw);
  const int32_t L = sectionCount(N);
  const double root = std::sqrt(1.0 + v.e * v.e);
  const double alpha = std::pow(v.e + root, 1.0 / N);
  const double beta = std::pow(G0 * v.e + GB * root, 1.0 / N);
  const double a = (alpha - 1.0 / alpha) / 2.0;
  const double b = (beta - v.g * v.g / beta) / 2.0;
  writeEvenGainRow(N, c);
  if (sectionRemainder(N) == 1) {
    setRow3(analogNumRow(c, 0), v.g * v.WB, b, 0.0);
    setRow3(analogDenRow(c, 0), v.WB, a, 0.0);
  }
  for (int32_t i = 1; i <= L; ++i) {
    const double theta = sectionAngle(i, N);
    const double si = std::sin(theta);
    const double ci = std::cos(theta);
    // Here the constant terms give exactly g² per row, hence G at the centre, and the ci terms
    // move the ripple outside the band.
    setRow3(analogNumRow(c, i), (v.g * v.g) * (v.WB * v.WB), 2.0 * v.g * b * si * v.WB,
            b * b + (v.g * v.g) * (ci * ci));
    setRow3(analogDenRow(c, i), v.WB * v.WB, 2.0 * a * si * v.WB, a * a + ci * ci);
  }
  bilinearShift(N, w0, c);
}
