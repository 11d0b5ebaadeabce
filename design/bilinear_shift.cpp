// Bilinear transform of the analog rows onto digital prototype sections
// (s = (1 − ζ)/(1 + ζ)), then the shift of the band centre to w0 by
// ζ = z⁻¹·(c0 − z⁻¹)/(1 − c0·z⁻¹), which doubles every row's order.
#include <cmath>

#include "design/design.h"
#include "design/design_common.h"

using namespace design_detail;

namespace {

void writeRow5(double* row, double a, double b, double c, double d, double e) {
  row[0] = a;
  row[1] = b;
  row[2] = c;
  row[3] = d;
  row[4] = e;
}

}  // namespace

void bilinearShift(int32_t N, double w0, const SectionCascade& c) {
  const int32_t L = sectionCount(N);
  const double c0 = std::cos(w0);
  // At w0 = 0 or π the substitution is ζ = c0·z⁻¹: the shelving filters keep
  // sections of order two at most.
  const bool shelving = c0 == 1.0 || c0 == -1.0;
  for (int32_t i = 0; i <= L; ++i) {
    const double* bn = c.analogNum + kAnalogStride * i;
    const double* an = c.analogDen + kAnalogStride * i;
    const double B0 = bn[0], B1 = bn[1], B2 = bn[2];
    const double A0 = an[0], A1 = an[1], A2 = an[2];
    double* pNum = c.protoNum + kProtoStride * i;
    double* pDen = c.protoDen + kProtoStride * i;
    double* num = c.num + kDigitalStride * i;
    double* den = c.den + kDigitalStride * i;

    if (B1 == 0.0 && A1 == 0.0 && B2 == 0.0 && A2 == 0.0) {
      // Gain row.
      const double p0 = B0 / A0;
      setRow3(pNum, p0, 0.0, 0.0);
      setRow3(pDen, 1.0, 0.0, 0.0);
      writeRow5(num, p0, 0.0, 0.0, 0.0, 0.0);
      writeRow5(den, 1.0, 0.0, 0.0, 0.0, 0.0);
    } else if (B2 == 0.0 && A2 == 0.0) {
      // First-order row.
      const double D = A0 + A1;
      const double p0 = (B0 + B1) / D;
      const double p1 = (B0 - B1) / D;
      const double q1 = (A0 - A1) / D;
      setRow3(pNum, p0, p1, 0.0);
      setRow3(pDen, 1.0, q1, 0.0);
      if (shelving) {
        writeRow5(num, p0, c0 * p1, 0.0, 0.0, 0.0);
        writeRow5(den, 1.0, c0 * q1, 0.0, 0.0, 0.0);
      } else {
        writeRow5(num, p0, c0 * (p1 - p0), -p1, 0.0, 0.0);
        writeRow5(den, 1.0, c0 * (q1 - 1.0), -q1, 0.0, 0.0);
      }
    } else {
      // Second-order row.
      const double D = A0 + A1 + A2;
      const double p0 = (B0 + B1 + B2) / D;
      const double p1 = 2.0 * (B0 - B2) / D;
      const double p2 = (B0 - B1 + B2) / D;
      const double q1 = 2.0 * (A0 - A2) / D;
      const double q2 = (A0 - A1 + A2) / D;
      setRow3(pNum, p0, p1, p2);
      setRow3(pDen, 1.0, q1, q2);
      if (shelving) {
        writeRow5(num, p0, c0 * p1, p2, 0.0, 0.0);
        writeRow5(den, 1.0, c0 * q1, q2, 0.0, 0.0);
      } else {
        const double cc = c0 * c0;
        writeRow5(num, p0, c0 * (p1 - 2.0 * p0), (p0 - p1 + p2) * cc - p1, c0 * (p1 - 2.0 * p2), p2);
        writeRow5(den, 1.0, c0 * (q1 - 2.0), (1.0 - q1 + q2) * cc - q1, c0 * (q1 - 2.0 * q2), q2);
      }
    }
  }
}
