// The response computation against the plain evaluation, bit for bit: every
// copy of the section loop (scalar, SSE2, AVX2, AVX-512 where the processor
// has them) and ComputeResponse itself give exactly the values of the
// primitives applied in sequence, section by section.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis/response/response.h"
#include "analysis/response/response_kernel.h"
#include "dsp/dsp.h"

namespace {

// The evaluation as the primitives sequence it: grid, unit, then for each
// section z^-1 (floor 1e-13) recomputed before each Horner pass, the floored
// reciprocal of the denominator (1e-8), the two products, the accumulators
// set back to zero.
struct PlainResponse {
  explicit PlainResponse(int n)
      : n(n), grid(n), unit(n), zinv(n), numAcc(n), denAcc(n), response(n) {}

  void Compute(int N, const double* num, const double* den, double Fs) {
    const double step = Fs * 0.5 / n;
    for (int i = 0; i < n; ++i) grid[i] = step * i;
    VecScale(6.283185307179586 / Fs, grid.data(), n);
    for (int i = 0; i < n; ++i) unit[i] = Cplx{std::cos(grid[i]), std::sin(grid[i])};
    CplxSet(1.0, 0.0, response.data(), n);
    CplxSet(0.0, 0.0, numAcc.data(), n);
    CplxSet(0.0, 0.0, denAcc.data(), n);
    for (int k = 0; k < N / 2 + 1; ++k) {
      CplxRecip(unit.data(), zinv.data(), n, 1e-13);
      for (int m = 4; m >= 0; --m) {
        CplxMulInPlace(zinv.data(), numAcc.data(), n);
        CplxAddScalar(num[5 * k + m], 0.0, numAcc.data(), n);
      }
      CplxRecip(unit.data(), zinv.data(), n, 1e-13);
      for (int m = 4; m >= 0; --m) {
        CplxMulInPlace(zinv.data(), denAcc.data(), n);
        CplxAddScalar(den[5 * k + m], 0.0, denAcc.data(), n);
      }
      CplxRecipInPlace(denAcc.data(), n, 1e-8);
      CplxMulInPlace(numAcc.data(), denAcc.data(), n);
      CplxMulInPlace(denAcc.data(), response.data(), n);
      CplxSet(0.0, 0.0, numAcc.data(), n);
      CplxSet(0.0, 0.0, denAcc.data(), n);
    }
  }

  int n;
  std::vector<double> grid;
  std::vector<Cplx> unit, zinv, numAcc, denAcc, response;
};

struct Workspace {
  ResponseArrays a;
  explicit Workspace(int n) { AllocateResponseArrays(a, n); }
  ~Workspace() { FreeResponseArrays(a); }
};

bool SameBits(const void* x, const void* y, size_t bytes) { return std::memcmp(x, y, bytes) == 0; }

// First index where the two arrays differ in any bit, -1 when none does.
int FirstDifference(const Cplx* x, const Cplx* y, int n) {
  for (int i = 0; i < n; ++i)
    if (!SameBits(&x[i], &y[i], sizeof(Cplx))) return i;
  return -1;
}

// A random cascade of `sections` rows. Some rows are made hard on purpose:
// a denominator exactly zero at w = 0 (its coefficients cancel at z^-1 = 1),
// one that is zero everywhere, one below the 1e-8 floor, and coefficients
// that are signed zeros.
struct Cascade {
  int order;
  std::vector<double> num, den;
};

Cascade RandomCascade(std::mt19937_64& rng, int sections) {
  std::uniform_real_distribution<double> coef(-1.0, 1.0);
  std::uniform_int_distribution<int> kind(0, 9);
  Cascade c;
  // N = 2(S - 1) or 2(S - 1) + 1 both give S rows.
  c.order = 2 * (sections - 1) + static_cast<int>(rng() & 1);
  for (int k = 0; k < sections; ++k) {
    double b[5], a[5];
    for (int m = 0; m < 5; ++m) {
      b[m] = coef(rng);
      a[m] = 0.5 * coef(rng);
    }
    a[0] = 1.0;
    switch (kind(rng)) {
      case 0:  // 0.375 - 0.375 z^-1: exactly zero at w = 0
        a[0] = 0.375, a[1] = -0.375, a[2] = a[3] = a[4] = 0.0;
        break;
      case 1:  // zero everywhere: 1e8 + j0
        a[0] = a[1] = a[2] = a[3] = a[4] = 0.0;
        break;
      case 2:  // below the floor everywhere: magnitude capped at 1e8
        a[0] = 3e-9, a[1] = -1e-9, a[2] = a[3] = a[4] = 0.0;
        break;
      case 3:  // signed zeros in both polynomials
        b[4] = -0.0, b[3] = 0.0, a[4] = -0.0, a[2] = -0.0;
        break;
      default:
        break;
    }
    c.num.insert(c.num.end(), b, b + 5);
    c.den.insert(c.den.end(), a, a + 5);
  }
  return c;
}

std::vector<ResponseKernelPath> AvailablePaths() {
  std::vector<ResponseKernelPath> paths;
  for (ResponseKernelPath p : {ResponseKernelPath::Scalar, ResponseKernelPath::Sse2,
                               ResponseKernelPath::Avx2, ResponseKernelPath::Avx512})
    if (ResponseKernelAvailable(p)) paths.push_back(p);
  return paths;
}

class ResponseBitExact : public ::testing::TestWithParam<int> {};

TEST_P(ResponseBitExact, EveryCopyEqualsThePlainEvaluation) {
  const int n = GetParam();
  std::mt19937_64 rng(0x5EC7104ull + static_cast<unsigned>(n));
  PlainResponse plain(n);
  Workspace w(n);
  for (int sections = 1; sections <= 21; ++sections) {
    const Cascade c = RandomCascade(rng, sections);
    plain.Compute(c.order, c.num.data(), c.den.data(), 48.0);
    for (ResponseKernelPath path : AvailablePaths()) {
      SCOPED_TRACE(std::string(ResponseKernelName(path)) + ", " + std::to_string(sections) +
                   " sections");
      CplxSet(-7.0, 3.0, w.a.response, n);  // stale values must not survive
      ComputeResponseOn(path, w.a, c.order, c.num.data(), c.den.data(), 48.0);
      EXPECT_EQ(FirstDifference(w.a.response, plain.response.data(), n), -1);
      EXPECT_TRUE(SameBits(w.a.grid, plain.grid.data(), n * sizeof(double)));
      EXPECT_TRUE(SameBits(w.a.unit, plain.unit.data(), n * sizeof(Cplx)));
      EXPECT_TRUE(SameBits(w.a.zinv, plain.zinv.data(), n * sizeof(Cplx)));
      // The accumulators are zero between calls, as after the plain loop.
      EXPECT_TRUE(SameBits(w.a.numAcc, plain.numAcc.data(), n * sizeof(Cplx)));
      EXPECT_TRUE(SameBits(w.a.denAcc, plain.denAcc.data(), n * sizeof(Cplx)));
    }
    ComputeResponse(w.a, c.order, c.num.data(), c.den.data(), 48.0);
    EXPECT_EQ(FirstDifference(w.a.response, plain.response.data(), n), -1)
        << "ComputeResponse, " << sections << " sections";
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, ResponseBitExact, ::testing::Values(2, 3, 257, 513, 2049),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "Points";
                         });

// The grid is kept between calls only while the sampling rate stays the
// same: a new rate, or new arrays, give the grid of the new rate.
TEST(ResponseBitExactGrid, NewSamplingRateRebuildsTheGrid) {
  const int n = 257;
  std::mt19937_64 rng(77);
  const Cascade c = RandomCascade(rng, 6);
  PlainResponse plain(n);
  Workspace w(n);
  for (double fs : {48.0, 48.0, 44.1, 96000.0, 44.1}) {
    ComputeResponse(w.a, c.order, c.num.data(), c.den.data(), fs);
    plain.Compute(c.order, c.num.data(), c.den.data(), fs);
    EXPECT_TRUE(SameBits(w.a.grid, plain.grid.data(), n * sizeof(double))) << "Fs " << fs;
    EXPECT_EQ(FirstDifference(w.a.response, plain.response.data(), n), -1) << "Fs " << fs;
  }
  AllocateResponseArrays(w.a, 513);
  PlainResponse larger(513);
  ComputeResponse(w.a, c.order, c.num.data(), c.den.data(), 44.1);
  larger.Compute(c.order, c.num.data(), c.den.data(), 44.1);
  EXPECT_TRUE(SameBits(w.a.grid, larger.grid.data(), 513 * sizeof(double)));
  EXPECT_EQ(FirstDifference(w.a.response, larger.response.data(), 513), -1);
}

// At w = 0 a denominator exactly zero contributes 1e8 times the numerator in
// every copy, and the points around it are the plain quotient.
TEST(ResponseBitExactGrid, ZeroDenominatorAtAGridPointInEveryLane) {
  for (int n : {3, 9, 17}) {
    const std::vector<double> num = {2.0, 0.5, 0, 0, 0};
    const std::vector<double> den = {0.375, -0.375, 0, 0, 0};
    PlainResponse plain(n);
    plain.Compute(1, num.data(), den.data(), 44.1);
    ASSERT_EQ(plain.response[0].re, 2.5e8);
    Workspace w(n);
    for (ResponseKernelPath path : AvailablePaths()) {
      ComputeResponseOn(path, w.a, 1, num.data(), den.data(), 44.1);
      EXPECT_EQ(FirstDifference(w.a.response, plain.response.data(), n), -1)
          << ResponseKernelName(path) << ", n " << n;
    }
  }
}

}  // namespace
