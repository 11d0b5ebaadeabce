// The plain cascade loop, the rotation coefficients both loops share, and the
// choice of the vector copy that FilterRowsFast runs.
#include "engine/filter_kernel.h"

#include <cmath>

#include "design/design.h"
#include "engine/filter_kernel_wavefront.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

bool HasAvx2() {
#if defined(QUOREL_KERNEL_AVX2)
  // Reads the processor model that the runtime filled in at load time: no
  // lock, no system call, so it may run on the audio thread.
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

bool HasAvx512() {
#if defined(QUOREL_KERNEL_AVX512)
  return __builtin_cpu_supports("avx512f");
#else
  return false;
#endif
}

}  // namespace

void RotationCoefficients(double w0, double* c, double* d) {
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
  switch (path) {
    case FilterKernelPath::Plain: return true;
    case FilterKernelPath::Sse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case FilterKernelPath::Avx2: return HasAvx2();
    case FilterKernelPath::Avx512: return HasAvx512();
  }
  return false;
}

FilterKernelPath FilterKernelChosen() {
  if (HasAvx512()) return FilterKernelPath::Avx512;
  if (HasAvx2()) return FilterKernelPath::Avx2;
  if (FilterKernelAvailable(FilterKernelPath::Sse2)) return FilterKernelPath::Sse2;
  return FilterKernelPath::Plain;
}

void FilterRowsOn(FilterKernelPath path, const double* in, double* out, int n, int sections,
                  double w0, const double* protoDen, const double* protoNum, double* state) {
  if (!FilterKernelAvailable(path)) path = FilterKernelPath::Plain;
  switch (path) {
    case FilterKernelPath::Avx512:
      FilterRowsAvx512(in, out, n, sections, w0, protoDen, protoNum, state);
      return;
    case FilterKernelPath::Avx2:
      FilterRowsAvx2(in, out, n, sections, w0, protoDen, protoNum, state);
      return;
    case FilterKernelPath::Sse2:
      FilterRowsSse2(in, out, n, sections, w0, protoDen, protoNum, state);
      return;
    case FilterKernelPath::Plain:
      break;
  }
  FilterRowsPlain(in, out, n, sections, w0, protoDen, protoNum, state);
}

void FilterRowsFast(const double* in, double* out, int n, int sections, double w0,
                    const double* protoDen, const double* protoNum, double* state) {
  FilterRowsOn(FilterKernelChosen(), in, out, n, sections, w0, protoDen, protoNum, state);
}
