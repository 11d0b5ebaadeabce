// Elliptic band: poles and zeros of the analog prototype from the Jacobi
// functions cd and asn, with the response modulus k from the degree equation.
#include <cmath>

#include "design/design.h"
#include "design/design_common.h"
#include "design/jacobi.h"

using namespace design_detail;
using jacobi::Complex;

namespace {

constexpr Complex kOne{1.0, 0.0};

// Analog second-order factor (WB², −2·WB·Re(1/p), |1/p|²) of the point p.
void writePointRow(double* row, Complex point, double WB) {
  const Complex inv = jacobi::complexDivide(kOne, point);
  setRow3(row, WB * WB, -2.0 * WB * inv.re, inv.re * inv.re + inv.im * inv.im);
}

Complex dividedBy(Complex u, double n) { return {u.re / n, u.im / n}; }

}  // namespace

void designElliptic(int32_t N, double G0, double G, double GB, double w0, double Dw, double Gs,
                    double tol, const SectionCascade& c) {
  G0 = dbToLinear(G0);
  G = dbToLinear(G);
  GB = dbToLinear(GB);
  Gs = dbToLinear(Gs);
  if (G == G0) {
    writeFlatCascade(N, G0, c);
    return;
  }
  const int32_t L = sectionCount(N);
  const double WB = std::tan(Dw / 2.0);
  const double e = bandEdgeParameter(G0, G, GB);
  const double es = std::sqrt((G * G - Gs * Gs) / (Gs * Gs - G0 * G0));
  const double k1 = e / es;
  // k with its complement: near k = 1 the Jacobi functions need k', which
  // k itself no longer holds.
  const jacobi::Modulus m = jacobi::ellipticModulus(N, k1, tol);
  const double k = m.k;
  const double order = static_cast<double>(N);

  Complex U0{0.0, 0.0};
  if (G0 != 0.0) U0 = dividedBy(jacobi::asnNormalized({0.0, G / (e * G0)}, k1, tol), order);
  const Complex V0 = dividedBy(jacobi::asnNormalized({0.0, 1.0 / e}, k1, tol), order);

  double* num0 = c.analogNum;
  double* den0 = c.analogDen;
  if (sectionRemainder(N) == 0) {
    setRow3(num0, GB, 0.0, 0.0);
    setRow3(den0, 1.0, 0.0, 0.0);
  } else {
    if (G0 == 0.0) {
      setRow3(num0, G * WB, 0.0, 0.0);
    } else if (G == 0.0) {
      // Limit of (G·WB, G/Im z, 0) as G → 0: z = cd(U0 − 1) = sn(U0·K(k)) with
      // U0 ≈ j·G/(e·G0·N·K(k1)), so G/Im z → G0·e·N·K(k1)/K(k). Both K are
      // the Landen products that asnNormalized and cdNormalized work with
      // (π for k = 1, the single step of cd), so the limit matches the
      // general row for tiny G and stays finite when k is exactly 1.
      const double limit = G0 * e * order * jacobi::landenK(k1, tol) / jacobi::landenK(m, tol);
      setRow3(num0, 0.0, limit, 0.0);
    } else {
      const Complex z = jacobi::cdNormalized({U0.re - 1.0, U0.im}, m, tol);
      setRow3(num0, G * WB, G / z.im, 0.0);
    }
    const Complex p = jacobi::cdNormalized({V0.re - 1.0, V0.im}, m, tol);
    setRow3(den0, WB, 1.0 / p.im, 0.0);
  }

  for (int32_t i = 1; i <= L; ++i) {
    const double ui = (2.0 * i - 1.0) / order;
    Complex zero;
    if (G0 == 0.0) {
      zero = jacobi::complexDivide({0.0, 1.0}, k * jacobi::cdNormalized({ui, 0.0}, m, tol));
    } else if (G == 0.0) {
      zero = jacobi::timesJ(jacobi::cdNormalized({ui, 0.0}, m, tol));
    } else {
      zero = jacobi::timesJ(jacobi::cdNormalized({ui - U0.re, -U0.im}, m, tol));
    }
    const Complex pole = jacobi::timesJ(jacobi::cdNormalized({ui - V0.re, -V0.im}, m, tol));
    writePointRow(c.analogNum + kAnalogStride * i, zero, WB);
    writePointRow(c.analogDen + kAnalogStride * i, pole, WB);
  }
  bilinearShift(N, w0, c);
}
