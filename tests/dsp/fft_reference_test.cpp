// The transforms against the direct sums of their definitions, the small
// cases written out by hand, and the forward-then-inverse round trip.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/dsp.h"
#include "fft_test_support.h"

namespace {

using fft_test::DirectForward;
using fft_test::DirectRealInverse;
using fft_test::RandomComplex;
using fft_test::RandomDoubles;
using fft_test::RelativeRmsError;
using fft_test::Tolerance;

// Runs the forward complex and the packed real inverse transform and measures how far their
// results lie from independently computed values. Forward and RealInverse make a plan, run it once
// and destroy it; the input length must be 2^order. The parameterised tests compare with long
// double direct sums over a range of orders, each with its own random seeds. The later tests fix
// the order to check the scaling flags, tiny inputs with exact answers, and one large size with a
// known spectrum.
std::vector<Cplx> Forward(const std::vector<Cplx>& x, int order, int scaling) {
  ComplexFftPlan* plan = nullptr;
  // An ASSERT macro returns without a value and cannot be used in a function that returns a
  // vector. After a failed create the plan is null, and the transform answers that with
  // StatusNullPointer.
  EXPECT_EQ(FftComplexCreate(&plan, order, scaling), StatusOk);
  std::vector<Cplx> out(x.size());
  EXPECT_EQ(FftComplexForward(x.data(), out.data(), plan, nullptr), StatusOk);
  EXPECT_EQ(FftComplexDestroy(plan), StatusOk);
  return out;
}

std::vector<double> RealInverse(const std::vector<double>& packed, int order, int scaling) {
  RealFftPlan* plan = nullptr;
  EXPECT_EQ(FftRealCreate(&plan, order, scaling), StatusOk);
  int bytes = -1;
  EXPECT_EQ(FftRealScratchSize(plan, &bytes), StatusOk);
  // Orders 0 and 1 report size 0; one byte keeps data() non-null, so this route uses caller
  // scratch.
  std::vector<unsigned char> scratch(bytes > 0 ? bytes : 1);
  std::vector<double> out(packed.size());
  EXPECT_EQ(FftRealInversePacked(packed.data(), out.data(), plan, scratch.data()), StatusOk);
  EXPECT_EQ(FftRealDestroy(plan), StatusOk);
  return out;
}

class FftAgainstDirectSum : public ::testing::TestWithParam<int> {};

TEST_P(FftAgainstDirectSum, ComplexForward) {
  const int order = GetParam();
  const size_t n = size_t(1) << order;
  const std::vector<Cplx> x = RandomComplex(n, 1000 + order);
  const std::vector<Cplx> got = Forward(x, order, ScaleInverseByN);
  // The spectrum is read as a flat run of doubles, re then im, to match the interleaved sums.
  // ScaleInverseByN leaves the forward direction unscaled, hence the factor 1.
  EXPECT_LT(RelativeRmsError(&got[0].re, DirectForward(x, 1.0L)), Tolerance(order));
}

TEST_P(FftAgainstDirectSum, ComplexForwardInPlaceIsBitIdentical) {
  const int order = GetParam();
  const size_t n = size_t(1) << order;
  const std::vector<Cplx> x = RandomComplex(n, 2000 + order);
  const std::vector<Cplx> outOfPlace = Forward(x, order, ScaleForwardByN);
  std::vector<Cplx> inPlace = x;
  ComplexFftPlan* plan = nullptr;
  ASSERT_EQ(FftComplexCreate(&plan, order, ScaleForwardByN), StatusOk);
  ASSERT_EQ(FftComplexForward(inPlace.data(), inPlace.data(), plan, nullptr), StatusOk);
  FftComplexDestroy(plan);
  EXPECT_EQ(std::memcmp(inPlace.data(), outOfPlace.data(), n * sizeof(Cplx)), 0);
  EXPECT_LT(RelativeRmsError(&inPlace[0].re, DirectForward(x, 1.0L / n)), Tolerance(order));
}

// Any N doubles form a valid packed half spectrum, so random values need no symmetry.
TEST_P(FftAgainstDirectSum, RealInverse) {
  const int order = GetParam();
  const size_t n = size_t(1) << order;
  const std::vector<double> packed = RandomDoubles(n, 3000 + order);
  const std::vector<double> got = RealInverse(packed, order, ScaleNone);
  EXPECT_LT(RelativeRmsError(got.data(), DirectRealInverse(packed, 1.0L)), Tolerance(order));
}

TEST_P(FftAgainstDirectSum, RealInverseInPlace) {
  const int order = GetParam();
  const size_t n = size_t(1) << order;
  const std::vector<double> packed = RandomDoubles(n, 4000 + order);
  // The transform overwrites p, while the direct sum still needs the original spectrum.
  std::vector<double> p = packed;
  RealFftPlan* plan = nullptr;
  ASSERT_EQ(FftRealCreate(&plan, order, ScaleInverseByN), StatusOk);
  ASSERT_EQ(FftRealInversePacked(p.data(), p.data(), plan, nullptr), StatusOk);
  FftRealDestroy(plan);
  EXPECT_LT(RelativeRmsError(p.data(), DirectRealInverse(packed, 1.0L / n)), Tolerance(order));
}

// Complex forward of a real signal, packed into the half-spectrum layout,
// then the real inverse divided by N gives the signal back.
TEST_P(FftAgainstDirectSum, ForwardThenInverseRoundTrip) {
  const int order = GetParam();
  const size_t n = size_t(1) << order;
  const std::vector<double> signal = RandomDoubles(n, 5000 + order);
  std::vector<Cplx> x(n);
  for (size_t t = 0; t < n; ++t) x[t] = {signal[t], 0.0};
  const std::vector<Cplx> spectrum = Forward(x, order, ScaleInverseByN);
  std::vector<double> packed(n);
  // For N = 8 the layout is R0, R1, I1, R2, I2, R3, I3, R4. Bins above N/2 are left out because a
  // real signal makes them conjugates of the lower ones, and bins 0 and N/2 have no imaginary part
  // to store.
  packed[0] = spectrum[0].re;
  if (n > 1) packed[n - 1] = spectrum[n / 2].re;
  for (size_t k = 1; k < n / 2; ++k) {
    packed[2 * k - 1] = spectrum[k].re;
    packed[2 * k] = spectrum[k].im;
  }
  const std::vector<double> back = RealInverse(packed, order, ScaleInverseByN);
  std::vector<long double> want(signal.begin(), signal.end());
  // Two transforms contribute error, so the bound is doubled.
  EXPECT_LT(RelativeRmsError(back.data(), want), 2 * Tolerance(order));
}

// The end of Range is exclusive, so 14 is the last order. The direct sums grow with N squared,
// about 268 million terms there.
INSTANTIATE_TEST_SUITE_P(Orders0To14, FftAgainstDirectSum, ::testing::Range(0, 15));

// The two factors multiply to 1/8 for the three flags that scale, which makes a round trip return
// the signal, and to 1 for ScaleNone.
struct ScalingCase {
  int scaling;
  long double forwardFactor;  // for order 3, N = 8
  long double inverseFactor;
};

TEST(FftScaling, EachFlagScalesItsDirection) {
  const int order = 3;
  const long double rootEighth = 1.0L / std::sqrt(8.0L);
  const std::vector<ScalingCase> cases = {
      {ScaleForwardByN, 1.0L / 8, 1.0L},
      {ScaleInverseByN, 1.0L, 1.0L / 8},
      {ScaleBothBySqrtN, rootEighth, rootEighth},
      {ScaleNone, 1.0L, 1.0L},
  };
  const std::vector<Cplx> x = RandomComplex(8, 77);
  const std::vector<double> packed = RandomDoubles(8, 78);
  for (const ScalingCase& c : cases) {
    const std::vector<Cplx> f = Forward(x, order, c.scaling);
    // Tighter than Tolerance(3), which would be 3e-14.
    EXPECT_LT(RelativeRmsError(&f[0].re, DirectForward(x, c.forwardFactor)), 1e-15) << c.scaling;
    const std::vector<double> r = RealInverse(packed, order, c.scaling);
    EXPECT_LT(RelativeRmsError(r.data(), DirectRealInverse(packed, c.inverseFactor)), 1e-15)
        << c.scaling;
  }
}

TEST(FftSmallCases, OrderZeroCopiesTimesTheForwardScale) {
  const std::vector<Cplx> x = {{3.0, -2.0}};
  const std::vector<Cplx> unscaled = Forward(x, 0, ScaleInverseByN);
  EXPECT_EQ(unscaled[0].re, 3.0);
  EXPECT_EQ(unscaled[0].im, -2.0);
  const std::vector<Cplx> scaled = Forward(x, 0, ScaleForwardByN);  // N = 1
  EXPECT_EQ(scaled[0].re, 3.0);
  EXPECT_EQ(RealInverse({5.0}, 0, ScaleInverseByN)[0], 5.0);
  // N = 2 gives the sum and the difference: 3 + 1 = 4 and 3 - 1 = 2.
  EXPECT_EQ(RealInverse({3.0, 1.0}, 1, ScaleNone), (std::vector<double>{4.0, 2.0}));
}

struct ComplexExample {
  std::vector<Cplx> input;
  std::vector<Cplx> expected;
};

// An impulse at t = 1 gives exp(-2 pi i k / 4), which is 1, -i, -1, i. The values are compared
// exactly, and a zero of either sign passes.
TEST(FftSmallCases, OrderTwoComplexImpulses) {
  const std::vector<ComplexExample> cases = {
      {{{1, 0}, {0, 0}, {0, 0}, {0, 0}}, {{1, 0}, {1, 0}, {1, 0}, {1, 0}}},
      {{{0, 0}, {1, 0}, {0, 0}, {0, 0}}, {{1, 0}, {0, -1}, {-1, 0}, {0, 1}}},
  };
  for (const ComplexExample& c : cases) {
    const std::vector<Cplx> got = Forward(c.input, 2, ScaleInverseByN);
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(got[k].re, c.expected[k].re) << k;
      EXPECT_EQ(got[k].im, c.expected[k].im) << k;
    }
  }
}

TEST(FftSmallCases, OrderTwoRealInverse) {
  EXPECT_EQ(RealInverse({4, 0, 0, 0}, 2, ScaleInverseByN), (std::vector<double>{1, 1, 1, 1}));
  // Here I1 = -2, so the sum is 4 sin(2 pi t / 4); divided by 4 it gives 0, 1, 0, -1.
  EXPECT_EQ(RealInverse({0, 0, -2, 0}, 2, ScaleInverseByN), (std::vector<double>{0, 1, 0, -1}));
}

// A delta at t0 has the spectrum exp(-2 pi i k t0 / N): checks a large order
// (tables well beyond what the direct sum can reach) bin by bin.
TEST(FftLargeOrder, DeltaGivesExactRotations) {
  const int order = 20;
  const size_t n = size_t(1) << order;
  // An odd t0 shares no factor with N = 2^20, so k * t0 mod N takes each value once and every
  // rotation is tested.
  const size_t t0 = 123457;
  std::vector<Cplx> x(n, Cplx{0.0, 0.0});
  x[t0] = {1.0, 0.0};
  const std::vector<Cplx> got = Forward(x, order, ScaleInverseByN);
  const long double twoPi = 6.283185307179586476925286766559005768L;
  double worst = 0;
  for (size_t k = 0; k < n; ++k) {
    // Reducing modulo n first keeps the angle below a full turn. Where size_t has 32 bits the
    // product wraps, but the remainder stays right because n divides 2^32.
    const long double a = twoPi * static_cast<long double>((k * t0) % n) / n;
    worst = std::max(worst, double(std::fabs(got[k].re - std::cos(a))));
    // The expected imaginary part is -sin(a), so the difference is a sum.
    worst = std::max(worst, double(std::fabs(got[k].im + std::sin(a))));
  }
  EXPECT_LT(worst, 1e-14 * order);
}

}  // namespace
