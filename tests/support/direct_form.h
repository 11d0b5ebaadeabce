// A plain reference for filtered output: a cascade of direct-form sections
// of five coefficients each (powers of z^-1), numerator over denominator.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace test_support {

// Section k uses num[5k..5k+4] and den[5k..5k+4]; runs over the whole signal.
inline std::vector<double> DirectFormSections(const double* num, const double* den, int rows,
                                              std::vector<double> x) {
  for (int k = 0; k < rows; ++k) {
    std::vector<double> y(x.size(), 0.0);
    for (size_t n = 0; n < x.size(); ++n) {
      double acc = 0;
      for (int m = 0; m < 5; ++m)
        if (n >= size_t(m)) acc += num[5 * k + m] * x[n - m];
      for (int m = 1; m < 5; ++m)
        if (n >= size_t(m)) acc -= den[5 * k + m] * y[n - m];
      y[n] = acc / den[5 * k];
    }
    x = y;
  }
  return x;
}

inline std::vector<double> DirectFormSections(const std::vector<double>& num, const std::vector<double>& den,
                                              int rows, std::vector<double> x) {
  return DirectFormSections(num.data(), den.data(), rows, std::move(x));
}

}  // namespace test_support
