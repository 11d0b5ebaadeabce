// Response of a section cascade on the grid pi*i/n and the approximate
// impulse response made from it.
#include "analysis/response/response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using LComplex = std::complex<long double>;
constexpr long double kPiL = 3.141592653589793238462643383279502884L;

// Owns the work arrays for one test.
struct Workspace {
  ResponseArrays a;
  explicit Workspace(int n) { AllocateResponseArrays(a, n); }
  ~Workspace() { FreeResponseArrays(a); }
};

// Rows of five coefficients for numerator and denominator.
struct Cascade {
  std::vector<double> num;
  std::vector<double> den;
};

// Independent evaluation of prod_k B_k(e^-jw) / A_k(e^-jw) in long double.
LComplex EvaluateCascade(const Cascade& c, int rows, long double w) {
  const LComplex zinv = std::polar(1.0L, -w);
  LComplex h = 1.0L;
  for (int k = 0; k < rows; ++k) {
    LComplex b = 0.0L, a = 0.0L, zp = 1.0L;
    for (int m = 0; m < 5; ++m) {
      b += static_cast<long double>(c.num[5 * k + m]) * zp;
      a += static_cast<long double>(c.den[5 * k + m]) * zp;
      zp *= zinv;
    }
    h *= b / a;
  }
  return h;
}

// Row 0 passes the signal; the rows are appended after it.
Cascade Rows(std::vector<std::vector<double>> numRows, std::vector<std::vector<double>> denRows) {
  Cascade c;
  for (auto& r : numRows) c.num.insert(c.num.end(), r.begin(), r.end());
  for (auto& r : denRows) c.den.insert(c.den.end(), r.begin(), r.end());
  return c;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct ResponseCase {
  std::string name;
  int order;      // N; N/2 + 1 rows are evaluated
  int rowsUsed;   // rows the reference evaluates
  Cascade cascade;
  int n;
};

void PrintTo(const ResponseCase& c, std::ostream* os) {
  *os << "order " << c.order << ", " << c.rowsUsed << (c.rowsUsed == 1 ? " row, " : " rows, ") << c.n << " bins";
}

std::vector<ResponseCase> ResponseCases() {
  const std::vector<double> pass = {1, 0, 0, 0, 0};
  const std::vector<double> poison = {kNaN, kNaN, kNaN, kNaN, kNaN};
  // A stable fourth-order section (poles well inside the unit circle).
  const std::vector<double> quartNum = {0.9, -0.31, 0.42, -0.07, 0.05};
  const std::vector<double> quartDen = {1, -0.52, 0.61, -0.12, 0.08};
  const std::vector<double> biquadNum = {1.2, -1.1, 0.5, 0, 0};
  const std::vector<double> biquadDen = {1, -0.9, 0.4, 0, 0};
  const std::vector<double> firstNum = {0.7, 0.3, 0, 0, 0};
  const std::vector<double> firstDen = {1, -0.25, 0, 0, 0};
  return {
      {"PassThrough", 4, 3, Rows({pass, pass, pass}, {pass, pass, pass}), 17},
      {"Differencer", 1, 1, Rows({{1, -1, 0, 0, 0}}, {pass}), 9},
      {"OrderOneUsesRowZeroOnly", 1, 1, Rows({firstNum, poison}, {firstDen, poison}), 33},
      {"OrderZeroUsesRowZeroOnly", 0, 1, Rows({biquadNum, poison}, {biquadDen, poison}), 33},
      {"OddOrderFive", 5, 3, Rows({firstNum, quartNum, biquadNum}, {firstDen, quartDen, biquadDen}),
       65},
      {"EvenOrderFourOnTwoPoints", 4, 3,
       Rows({{0.8, 0, 0, 0, 0}, quartNum, biquadNum}, {pass, quartDen, biquadDen}), 2},
      {"LargeGrid", 2, 2, Rows({{0.5, 0, 0, 0, 0}, quartNum}, {pass, quartDen}), 513},
  };
}

class ComputeResponseMatches : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(ComputeResponseMatches, IndependentEvaluationOnTheGrid) {
  const ResponseCase& c = GetParam();
  Workspace w(c.n);
  ComputeResponse(w.a, c.order, c.cascade.num.data(), c.cascade.den.data(), 44.1);
  for (int i = 0; i < c.n; ++i) {
    const LComplex ref = EvaluateCascade(c.cascade, c.rowsUsed, kPiL * i / c.n);
    const double tol = 1e-12 * (1.0 + static_cast<double>(std::abs(ref)));
    EXPECT_NEAR(w.a.response[i].re, static_cast<double>(ref.real()), tol) << "i = " << i;
    EXPECT_NEAR(w.a.response[i].im, static_cast<double>(ref.imag()), tol) << "i = " << i;
  }
  // The accumulators are left at zero between calls.
  for (int i = 0; i < c.n; ++i) {
    EXPECT_EQ(w.a.numAcc[i].re, 0.0);
    EXPECT_EQ(w.a.numAcc[i].im, 0.0);
    EXPECT_EQ(w.a.denAcc[i].re, 0.0);
    EXPECT_EQ(w.a.denAcc[i].im, 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cascades, ComputeResponseMatches, ::testing::ValuesIn(ResponseCases()),
                         [](const auto& info) { return info.param.name; });

// Down to rates whose Fs/2/n underflows and whose 2 pi/Fs overflows (a
// saved rate of 1e-314 kHz once gave a grid of NaN and so an impulse
// response of NaN), and 0.
TEST(ComputeResponseGrid, StepIsPiOverNForAnySamplingRate) {
  for (double fs : {1.0, 44.1, 48000.0, 1e300, 1e-300, 1e-308, 1.1e-314, 5e-324, 0.0}) {
    Workspace w(513);
    const std::vector<double> pass = {1, 0, 0, 0, 0};
    ComputeResponse(w.a, 1, pass.data(), pass.data(), fs);
    EXPECT_EQ(w.a.grid[0], 0.0);
    for (int i = 1; i < 513; ++i)
      EXPECT_NEAR(w.a.grid[i], static_cast<double>(kPiL * i / 513), 1e-15) << "Fs " << fs;
    // The last point lies one step below Nyquist.
    EXPECT_NEAR(w.a.grid[512], static_cast<double>(kPiL * 512 / 513), 1e-15);
    EXPECT_LT(w.a.grid[512], 3.1415);
    for (int i = 0; i < 513; ++i)
      ASSERT_TRUE(std::isfinite(w.a.unit[i].re) && std::isfinite(w.a.zinv[i].re)) << "Fs " << fs << ", point " << i;
  }
}

TEST(ComputeResponseGrid, TwoPointsAreZeroAndHalfPi) {
  Workspace w(2);
  const std::vector<double> pass = {1, 0, 0, 0, 0};
  ComputeResponse(w.a, 0, pass.data(), pass.data(), 44.1);
  EXPECT_EQ(w.a.grid[0], 0.0);
  EXPECT_NEAR(w.a.grid[1], static_cast<double>(kPiL / 2), 1e-15);
  EXPECT_EQ(w.a.unit[0].re, 1.0);
  EXPECT_EQ(w.a.unit[0].im, 0.0);
  EXPECT_NEAR(w.a.unit[1].re, 0.0, 1e-15);
  EXPECT_NEAR(w.a.unit[1].im, 1.0, 1e-15);
}

TEST(ComputeResponseGrid, DifferencerIsZeroAtDc) {
  Workspace w(9);
  const std::vector<double> num = {1, -1, 0, 0, 0};
  const std::vector<double> den = {1, 0, 0, 0, 0};
  ComputeResponse(w.a, 1, num.data(), den.data(), 44.1);
  EXPECT_EQ(w.a.response[0].re, 0.0);
  EXPECT_EQ(w.a.response[0].im, 0.0);
}

// At w = 0, z^-1 is exactly 1, so a denominator 1 - c*z^-1 is exactly zero
// (c = 1) or tiny there; the floored reciprocal turns it into 1e8 * B.
struct FlooredCase {
  std::string name;
  double pole;
  double expectedAtDc;  // B(1) = 2.5 times the floored reciprocal of 1 - pole
};

void PrintTo(const FlooredCase& c, std::ostream* os) {
  const std::streamsize precision = os->precision(12);
  *os << "pole " << c.pole << ", B(1) " << c.expectedAtDc;
  os->precision(precision);
}

class FlooredDenominator : public ::testing::TestWithParam<FlooredCase> {};

TEST_P(FlooredDenominator, ContributesAtMostOneE8TimesNumerator) {
  const FlooredCase& c = GetParam();
  Workspace w(17);
  const std::vector<double> num = {2, 0.5, 0, 0, 0};
  const std::vector<double> den = {1, -c.pole, 0, 0, 0};
  ComputeResponse(w.a, 1, num.data(), den.data(), 44.1);
  EXPECT_DOUBLE_EQ(w.a.response[0].re, c.expectedAtDc);
  EXPECT_EQ(w.a.response[0].im, 0.0);
  // Elsewhere the section is the plain quotient.
  Cascade cascade{num, den};
  for (int i = 1; i < 17; ++i) {
    const LComplex ref = EvaluateCascade(cascade, 1, kPiL * i / 17);
    EXPECT_NEAR(w.a.response[i].re, static_cast<double>(ref.real()), 1e-11) << i;
    EXPECT_NEAR(w.a.response[i].im, static_cast<double>(ref.imag()), 1e-11) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FlooredDenominator,
                         ::testing::Values(FlooredCase{"ExactlyZero", 1.0, 2.5e8},
                                           FlooredCase{"BelowTheFloor", 1.0 - 1e-10, 2.5e8}),
                         [](const auto& info) { return info.param.name; });

TEST(ComputeResponseGrid, NoSectionsForNegativeOrderBelowMinusOne) {
  // N = -2 gives N/2 + 1 = 0 rows: the response stays 1.
  Workspace w(5);
  ComputeResponse(w.a, -2, nullptr, nullptr, 44.1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(w.a.response[i].re, 1.0);
    EXPECT_EQ(w.a.response[i].im, 0.0);
  }
}

// irBuffer[t] = (1/M)(Re H0 + (-1)^t Re H(n-1)
//               + 2 sum_{k=1}^{n-2} [Re Hk cos(2 pi k t/M) - Im Hk sin(2 pi k t/M)])
std::vector<long double> DirectImpulseResponse(const Cplx* h, int n) {
  const int m = 2 * n - 2;
  std::vector<long double> ir(m);
  for (int t = 0; t < m; ++t) {
    long double s = h[0].re + ((t % 2) ? -1.0L : 1.0L) * h[n - 1].re;
    for (int k = 1; k <= n - 2; ++k) {
      const long double ang = 2 * kPiL * k * t / m;
      s += 2 * (h[k].re * std::cos(ang) - h[k].im * std::sin(ang));
    }
    ir[t] = s / m;
  }
  return ir;
}

class ImpulseResponseSum : public ::testing::TestWithParam<int> {};

TEST_P(ImpulseResponseSum, MatchesDirectSum) {
  const int n = GetParam();
  Workspace w(n);
  // Arbitrary values, with imaginary parts at the ends that must be dropped.
  for (int i = 0; i < n; ++i) {
    w.a.response[i].re = std::sin(1.3 * i + 0.2) + 0.1 * i;
    w.a.response[i].im = std::cos(0.7 * i * i + 0.5);
  }
  std::vector<double> ir(2 * n - 2, -99.0);
  ComputeImpulseResponse(w.a, ir.data());
  const std::vector<long double> ref = DirectImpulseResponse(w.a.response, n);
  for (int t = 0; t < 2 * n - 2; ++t)
    EXPECT_NEAR(ir[t], static_cast<double>(ref[t]), 1e-13) << "t = " << t;
}

INSTANTIATE_TEST_SUITE_P(SmallGrids, ImpulseResponseSum, ::testing::Values(2, 3, 5, 9, 17, 65),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "Bins";
                         });

TEST(ImpulseResponse, TwoPointsAreHalfSumAndHalfDifference) {
  Workspace w(2);
  const std::vector<double> num = {0.9, -0.31, 0.42, -0.07, 0.05};
  const std::vector<double> den = {1, -0.52, 0.61, -0.12, 0.08};
  ComputeResponse(w.a, 1, num.data(), den.data(), 44.1);
  double ir[2] = {0, 0};
  ComputeImpulseResponse(w.a, ir);
  const double h0 = w.a.response[0].re;
  const double h1 = w.a.response[1].re;
  EXPECT_NE(w.a.response[1].im, 0.0);  // dropped by the packing
  EXPECT_NEAR(ir[0], (h0 + h1) / 2, 1e-15);
  EXPECT_NEAR(ir[1], (h0 - h1) / 2, 1e-15);
}

TEST(ImpulseResponse, PassThroughGivesUnitImpulse) {
  const int n = 513;
  Workspace w(n);
  const std::vector<double> pass = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  ComputeResponse(w.a, 4, pass.data(), pass.data(), 44.1);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(w.a.response[i].re, 1.0);
    EXPECT_EQ(w.a.response[i].im, 0.0);
  }
  std::vector<double> ir(2 * n - 2, -99.0);
  ComputeImpulseResponse(w.a, ir.data());
  EXPECT_NEAR(ir[0], 1.0, 1e-12);
  for (int t = 1; t < 2 * n - 2; ++t) EXPECT_NEAR(ir[t], 0.0, 1e-12) << "t = " << t;
}

TEST(ResponseArraysLifecycle, AllocateZeroFillsAndSetsResponseToOne) {
  ResponseArrays a;
  AllocateResponseArrays(a, 9);
  ASSERT_EQ(a.n, 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(a.grid[i], 0.0);
    EXPECT_EQ(a.unit[i].re, 0.0);
    EXPECT_EQ(a.zinv[i].im, 0.0);
    EXPECT_EQ(a.numAcc[i].re, 0.0);
    EXPECT_EQ(a.denAcc[i].re, 0.0);
    EXPECT_EQ(a.response[i].re, 1.0);
    EXPECT_EQ(a.response[i].im, 0.0);
  }
  for (int i = 0; i < 16; ++i) EXPECT_EQ(a.packed[i], 0.0);

  // Reallocation replaces every array for the new size (the sanitizer build
  // catches a leak or a stale size).
  a.response[0].re = 5.0;
  AllocateResponseArrays(a, 33);
  ASSERT_EQ(a.n, 33);
  EXPECT_EQ(a.response[0].re, 1.0);
  EXPECT_EQ(a.response[32].re, 1.0);
  EXPECT_EQ(a.packed[63], 0.0);

  FreeResponseArrays(a);
  EXPECT_EQ(a.n, 0);
  EXPECT_EQ(a.grid, nullptr);
  EXPECT_EQ(a.response, nullptr);
  EXPECT_EQ(a.packed, nullptr);
  FreeResponseArrays(a);  // freeing twice is harmless
}

}  // namespace
