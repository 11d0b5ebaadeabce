// Helpers shared by the transform tests: random signals, the direct O(N^2)
// sums of the two transforms in long double, and a relative RMS error.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "dsp/dsp.h"

namespace fft_test {

inline std::vector<double> RandomDoubles(size_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> v(count);
  for (double& x : v) x = dist(rng);
  return v;
}

inline std::vector<Cplx> RandomComplex(size_t count, uint32_t seed) {
  const std::vector<double> d = RandomDoubles(2 * count, seed);
  std::vector<Cplx> v(count);
  for (size_t i = 0; i < count; ++i) v[i] = {d[2 * i], d[2 * i + 1]};
  return v;
}

// cos and sin of 2*pi*j/n for j = 0 .. n-1, in long double.
struct LongRoots {
  std::vector<long double> c, s;
  explicit LongRoots(size_t n) : c(n), s(n) {
    const long double twoPi = 6.283185307179586476925286766559005768L;
    for (size_t j = 0; j < n; ++j) {
      const long double a = twoPi * static_cast<long double>(j) / static_cast<long double>(n);
      c[j] = std::cos(a);
      s[j] = std::sin(a);
    }
  }
};

// X[k] = scale * sum_t x[t] exp(-2 pi i k t / N), re and im interleaved.
inline std::vector<long double> DirectForward(const std::vector<Cplx>& x, long double scale) {
  const size_t n = x.size();
  const LongRoots roots(n);
  std::vector<long double> out(2 * n);
  for (size_t k = 0; k < n; ++k) {
    long double re = 0, im = 0;
    size_t j = 0;  // k*t mod n
    for (size_t t = 0; t < n; ++t) {
      const long double c = roots.c[j], s = roots.s[j];
      re += x[t].re * c + x[t].im * s;
      im += x[t].im * c - x[t].re * s;
      j += k;
      if (j >= n) j -= n;
    }
    out[2 * k] = scale * re;
    out[2 * k + 1] = scale * im;
  }
  return out;
}

// x[t] = scale * (R0 + (-1)^t R(N/2) + 2 sum_k (Rk cos - Ik sin)) from the packed half spectrum.
inline std::vector<long double> DirectRealInverse(const std::vector<double>& packed, long double scale) {
  const size_t n = packed.size();
  std::vector<long double> out(n);
  if (n == 1) {
    out[0] = scale * packed[0];
    return out;
  }
  const LongRoots roots(n);
  for (size_t t = 0; t < n; ++t) {
    long double sum = packed[0] + ((t & 1) ? -1.0L : 1.0L) * packed[n - 1];
    size_t j = t;  // k*t mod n for k = 1
    for (size_t k = 1; k < n / 2; ++k) {
      sum += 2.0L * (packed[2 * k - 1] * roots.c[j] - packed[2 * k] * roots.s[j]);
      j += t;
      if (j >= n) j -= n;
    }
    out[t] = scale * sum;
  }
  return out;
}

// sqrt(sum (got - want)^2 / sum want^2) over interleaved values.
inline double RelativeRmsError(const double* got, const std::vector<long double>& want) {
  long double err = 0, ref = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    const long double d = static_cast<long double>(got[i]) - want[i];
    err += d * d;
    ref += want[i] * want[i];
  }
  return static_cast<double>(std::sqrt(err / ref));
}

inline double Tolerance(int order) { return 1e-14 * (order < 1 ? 1.0 : double(order)); }

}  // namespace fft_test
