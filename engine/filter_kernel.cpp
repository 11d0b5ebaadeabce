// The plain cascade loop, the rotation coefficients both loops share, and the
// choice of the vector copy that FilterRowsFast runs.
#include "engine/filter_kernel.h"

#include <cmath>

#include "design/design.h"
#include "engine/filter_kernel_wavefront.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

using RowsFn = void (*)(const double*, double*, int, int, double, const double*, const double*, double*);

// A null entry marks an instruction set this build has no copy for; the plain loop is present in
// every build.
constexpr dsp::KernelCopies<RowsFn> kCopies{
    FilterRowsPlain,
#if defined(__SSE2__)
    FilterRowsSse2,
#else
    nullptr,
#endif
#if defined(QUOREL_KERNEL_AVX2)
    FilterRowsAvx2,
#else
    nullptr,
#endif
#if defined(QUOREL_KERNEL_AVX512)
    FilterRowsAvx512,
#else
    nullptr,
#endif
};

}  // namespace

void RotationCoefficients(double w0, double* c, double* d) {
  // The exact cases matter because rounding spoils the general formula: the cosine of kHalfPi
  // comes out near 6e-17, not 0.
  if (w0 == 0.0) {
    *c = 1.0;
    *d = 0.0;
  } else if (w0 == kHalfPi) {
    *c = 0.0;
    *d = 1.0;
  } else if (w0 == kPi) {
    *c = -1.0;
    *d = 0.0;
  } else {
    // The root is never negative, so d equals sin(w0) only for w0 from 0 to pi; pi/3 gives c = 0.5
    // and d of about 0.866.
    const double cw = std::cos(w0);
    *c = cw;
    *d = std::sqrt(1.0 - cw * cw);
  }
}

void FilterRowsPlain(const double* in, double* out, int n, int sections, double w0,
                     const double* protoDen, const double* protoNum, double* state) {
  double c, d;
  RotationCoefficients(w0, &c, &d);
  for (int i = 0; i < n; ++i) out[i] = 0.0;
  for (int i = 0; i < n; ++i) {
    double t = in[i];
    for (int k = 0; k < sections; ++k) {
      const double* b = protoNum + 3 * k;
      const double* a = protoDen + 3 * k;
      double* s = state + 4 * k;
      const double y = b[0] * t + s[0];
      // Reads s[2] before it is overwritten below; the second delay must still hold the previous
      // sample's value. With c = 1 and d = 0 the updates reduce to s[0] = u and s[2] = v, plain
      // unit delays. With c = 0 and d = 1, u returns through s[0] negated and two samples later.
      const double u = b[1] * t - a[1] * y + s[2];
      const double v = b[2] * t - a[2] * y;
      const double s1 = s[1];
      s[0] = c * u - d * s1;
      s[1] = c * s1 + d * u;
      const double s3 = s[3];
      s[2] = c * v - d * s3;
      s[3] = c * s3 + d * v;
      t = y;
    }
    out[i] = t;
  }
}

bool FilterKernelAvailable(FilterKernelPath path) {
  // Two conditions: the build contains this very copy, and the detected level reaches it.
  return kCopies.LevelOf(path) == path && path <= dsp::DetectedVectorLevel();
}

FilterKernelPath FilterKernelChosen() { return kCopies.LevelOf(dsp::ChosenVectorLevel()); }

void FilterRowsOn(FilterKernelPath path, const double* in, double* out, int n, int sections,
                  double w0, const double* protoDen, const double* protoNum, double* state) {
  // Falls back to the plain loop, so a caller can name any path without running instructions the
  // processor lacks.
  if (!FilterKernelAvailable(path)) path = FilterKernelPath::Plain;
  kCopies.Pick(path)(in, out, n, sections, w0, protoDen, protoNum, state);
}

void FilterRowsFast(const double* in, double* out, int n, int sections, double w0,
                    const double* protoDen, const double* protoNum, double* state) {
  kCopies.Chosen()(in, out, n, sections, w0, protoDen, protoNum, state);
}
