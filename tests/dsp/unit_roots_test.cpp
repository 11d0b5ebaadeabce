// The roots of unity the FFT tables are built from: the quarter circle
// against long double cos and sin, for grids up to order 18.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/unit_roots.h"

namespace {

using dsp_internal::UnitRoots;

// Worst absolute error of FillQuarterCircle on a grid of this order.
double WorstQuarterCircleError(int order) {
  std::vector<Cplx> storage(UnitRoots::StorageBytes(order) / sizeof(Cplx) + 1);
  const UnitRoots roots(order, storage.data());
  const size_t quarter = size_t(1) << (order - 2);
  std::vector<Cplx> got(quarter);
  roots.FillQuarterCircle(got.data());
  const long double twoPi = 6.283185307179586476925286766559005768L;
  double worst = 0;
  for (size_t j = 0; j < quarter; ++j) {
    const long double a = twoPi * static_cast<long double>(j) / std::ldexp(1.0L, order);
    worst = std::max(worst, double(std::fabs(got[j].re - std::cos(a))));
    worst = std::max(worst, double(std::fabs(got[j].im + std::sin(a))));
  }
  return worst;
}

class QuarterCircle : public ::testing::TestWithParam<int> {};

// A few ulps of 1 at most, whatever the grid: every root is one product of
// two directly computed ones, never a long recurrence.
TEST_P(QuarterCircle, EveryRootWithinAFewUlps) {
  EXPECT_LT(WorstQuarterCircleError(GetParam()), 4e-16) << "order " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Orders, QuarterCircle, ::testing::Values(2, 3, 4, 5, 8, 11, 14, 17, 18));

TEST(QuarterCircle, StartsAtOneAndAgreesWithRoot) {
  const int order = 10;
  std::vector<Cplx> storage(UnitRoots::StorageBytes(order) / sizeof(Cplx) + 1);
  const UnitRoots roots(order, storage.data());
  std::vector<Cplx> got(size_t(1) << (order - 2));
  roots.FillQuarterCircle(got.data());
  EXPECT_EQ(got[0].re, 1.0);
  EXPECT_EQ(got[0].im, 0.0);
  for (size_t j = 0; j < got.size(); ++j) {
    const Cplx r = roots.Root(j);
    ASSERT_EQ(got[j].re, r.re) << j;
    ASSERT_EQ(got[j].im, r.im) << j;
  }
}

}  // namespace
