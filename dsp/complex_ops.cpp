// Complex vector operations: magnitude, fill, offset, product, floored reciprocal.
#include <cmath>

#include "dsp/dsp.h"

namespace {

// Writes the reciprocals of src into dst (which may be src itself) with the
// magnitude of each result limited to 1/floor.
DspStatus FlooredReciprocal(const Cplx* src, Cplx* dst, int len, double floor) {
  if (src == nullptr || dst == nullptr) return StatusNullPointer;
  if (len <= 0) return StatusBadLength;
  if (floor < 0.0) return StatusNegativeFloor;
  if (floor > 0.0) {
    const double floorSquared = floor * floor;
    const double limit = 1.0 / floor;
    for (int i = 0; i < len; ++i) {
      const double a = src[i].re;
      const double b = src[i].im;
      const double m = a * a + b * b;
      if (m == 0.0) {
        dst[i] = {limit, 0.0};
      } else if (m < floorSquared) {
        // Keep the phase of 1/z, cap its magnitude at 1/floor.
        const double d = floor * std::sqrt(m);
        dst[i] = {a / d, -b / d};
      } else {
        dst[i] = {a / m, -b / m};
      }
    }
    return StatusOk;
  }
  // Floor zero (a NaN floor is treated the same way): exact reciprocals,
  // +inf for a zero element and a warning once the array is done.
  DspStatus result = StatusOk;
  for (int i = 0; i < len; ++i) {
    const double a = src[i].re;
    const double b = src[i].im;
    const double m = a * a + b * b;
    if (m == 0.0) {
      dst[i] = {INFINITY, 0.0};
      result = WarnZeroDivisor;
    } else {
      dst[i] = {a / m, -b / m};
    }
  }
  return result;
}

}  // namespace

DspStatus CplxMagnitude(const Cplx* src, double* dst, int len) {
  if (src == nullptr || dst == nullptr) return StatusNullPointer;
  if (len <= 0) return StatusBadLength;
  for (int i = 0; i < len; ++i) {
    dst[i] = std::sqrt(src[i].re * src[i].re + src[i].im * src[i].im);
  }
  return StatusOk;
}

DspStatus CplxSet(double re, double im, Cplx* dst, int len) {
  if (dst == nullptr) return StatusNullPointer;
  if (len <= 0) return StatusBadLength;
  for (int i = 0; i < len; ++i) dst[i] = {re, im};
  return StatusOk;
}

DspStatus CplxAddScalar(double re, double im, Cplx* p, int len) {
  if (p == nullptr) return StatusNullPointer;
  if (len <= 0) return StatusBadLength;
  for (int i = 0; i < len; ++i) {
    p[i].re += re;
    p[i].im += im;
  }
  return StatusOk;
}

DspStatus CplxMulInPlace(const Cplx* src, Cplx* srcdst, int len) {
  if (src == nullptr || srcdst == nullptr) return StatusNullPointer;
  if (len <= 0) return StatusBadLength;
  for (int i = 0; i < len; ++i) {
    const double a = src[i].re, b = src[i].im;
    const double c = srcdst[i].re, d = srcdst[i].im;
    srcdst[i] = {a * c - b * d, b * c + a * d};
  }
  return StatusOk;
}

DspStatus CplxRecip(const Cplx* src, Cplx* dst, int len, double floor) {
  return FlooredReciprocal(src, dst, len, floor);
}

DspStatus CplxRecipInPlace(Cplx* p, int len, double floor) {
  return FlooredReciprocal(p, p, len, floor);
}
