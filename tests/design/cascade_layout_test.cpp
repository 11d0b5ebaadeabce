// The section layout: row classes of bilinearShift, the shelving reduction,
// the no-filtering case and the invariants every design leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>

#include "design/design.h"
#include "design_test_support.h"

using namespace design_test;
using C = std::complex<long double>;

namespace {

// Checks how a design is laid out in a CascadeStore: three prototype and five digital coefficients
// per row, numerator and denominator apart. bilinearShift is tested first on analog rows written
// by hand, against a direct evaluation of the frequency mapping, then through designByType at the
// band positions where the rows shrink. The later tests run whole designs and check what must hold
// whatever the type: rows fully written, leading denominators of 1, unused coefficients exactly 0,
// and nothing left from an earlier design in the same store.
constexpr FilterType kTypes[] = {Butterworth, ChebyshevI, ChebyshevII, Elliptic};

// Valid boost values for each type (dB), band away from 0 and π.
Band boostFor(FilterType type, double w0 = 1.1, double Dw = 0.4) {
  switch (type) {
    case ChebyshevI: return {0.0, 12.0, 11.0, 0.0, w0, Dw};
    case ChebyshevII: return {0.0, 12.0, 1.0, 0.0, w0, Dw};
    case Elliptic: return {0.0, 12.0, 11.0, 1.0, w0, Dw};
    default: return {0.0, 12.0, 9.0, 0.0, w0, Dw};
  }
}

// The analog row evaluated at s = (1 − ζ)/(1 + ζ), ζ = z⁻¹(c0 − z⁻¹)/(1 − c0·z⁻¹).
C analogRowAt(const double* b, const double* a, double w0, long double w) {
  const C zinv = std::polar(1.0L, -w);
  const long double c0 = std::cos(static_cast<long double>(w0));
  const C zeta = zinv * (c0 - zinv) / (1.0L - c0 * zinv);
  // At w = w0 ζ is 1 and s is 0, so the band centre reads b[0] / a[0]. The work is in long double
  // to keep the reference's own rounding well below the 1e-12 it is used to check.
  const C s = (1.0L - zeta) / (1.0L + zeta);
  const C n = static_cast<long double>(b[0]) + s * (static_cast<long double>(b[1]) + s * static_cast<long double>(b[2]));
  const C d = static_cast<long double>(a[0]) + s * (static_cast<long double>(a[1]) + s * static_cast<long double>(a[2]));
  return n / d;
}

C digitalRowAt(const CascadeStore& s, int row, long double w) {
  const C zinv = std::polar(1.0L, -w);
  C n = 0.0L, d = 0.0L, p = 1.0L;
  // p runs through the powers of z⁻¹, so coefficient j is the factor of z⁻ʲ.
  for (int j = 0; j < 5; ++j) {
    n += static_cast<long double>(s.num[5 * row + j]) * p;
    d += static_cast<long double>(s.den[5 * row + j]) * p;
    p *= zinv;
  }
  return n / d;
}

}  // namespace

// ---------------------------------------------------------------------------
// bilinearShift on hand-made analog rows

struct RowCase {
  const char* name;
  double b[3];
  double a[3];
  // The higher degree in s of numerator and denominator. The mapping is quadratic in z⁻¹, so the
  // digital row has twice this order.
  int expectedOrder;  // 0 gain, 1 first-order, 2 second-order
};

class BilinearShiftRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(BilinearShiftRows, DigitalRowMatchesTheMappedAnalogRowAndHasItsOrder) {
  const RowCase& rc = GetParam();
  const double w0 = 0.8;
  // N = 1 gives a store with row 0 alone, which one analog row of three coefficients fills.
  CascadeStore s(1);
  std::memcpy(s.analogNum.data(), rc.b, sizeof rc.b);
  std::memcpy(s.analogDen.data(), rc.a, sizeof rc.a);
  bilinearShift(1, w0, s.view());

  // The list includes w0 itself, where s is 0, and points near both ends of the range. The
  // tolerance is relative to the size of the wanted value.
  for (long double w : {0.05L, 0.5L, 0.8L, 1.3L, 2.9L}) {
    const C want = analogRowAt(rc.b, rc.a, w0, w);
    const C got = digitalRowAt(s, 0, w);
    EXPECT_NEAR(static_cast<double>(std::abs(got - want)), 0.0, 1e-12 * static_cast<double>(std::abs(want)))
        << rc.name << " at w = " << static_cast<double>(w);
  }
  EXPECT_EQ(s.protoDen[0], 1.0);
  EXPECT_EQ(s.den[0], 1.0);
  // Coefficients beyond the row's order are exactly 0.
  const int usedProto = rc.expectedOrder + 1;
  // A gain row uses 1 digital coefficient, first order 3 and second order 5.
  const int usedDigital = rc.expectedOrder == 0 ? 1 : 2 * rc.expectedOrder + 1;
  for (int j = usedProto; j < 3; ++j) {
    EXPECT_EQ(s.protoNum[j], 0.0) << rc.name << " protoNum " << j;
    EXPECT_EQ(s.protoDen[j], 0.0) << rc.name << " protoDen " << j;
  }
  for (int j = usedDigital; j < 5; ++j) {
    EXPECT_EQ(s.num[j], 0.0) << rc.name << " num " << j;
    EXPECT_EQ(s.den[j], 0.0) << rc.name << " den " << j;
  }
  if (rc.expectedOrder > 0) {
    // Guards against clearing too much. It holds even for a constant analog denominator, because
    // clearing fractions multiplies it by 1 + ζ: 1.5 under a first-order numerator becomes 1.5 +
    // 1.5ζ, or 1 and 1 once normalised.
    EXPECT_NE(s.den[2 * rc.expectedOrder], 0.0) << rc.name << " highest used den coefficient";
  }
}

INSTANTIATE_TEST_SUITE_P(
    RowClasses, BilinearShiftRows,
    ::testing::Values(RowCase{"gain", {2.5, 0, 0}, {0.5, 0, 0}, 0},
                      RowCase{"first order, both", {0.3, 1.2, 0}, {0.4, 0.9, 0}, 1},
                      RowCase{"first order, numerator constant", {0.7, 0, 0}, {0.4, 0.9, 0}, 1},
                      RowCase{"first order, numerator only", {0.7, 0.2, 0}, {1.5, 0, 0}, 1},
                      RowCase{"second order", {0.2, 0.3, 1.1}, {0.5, 0.6, 0.9}, 2},
                      RowCase{"second order, denominator only", {0.8, 0, 0}, {0.5, 0.6, 0.9}, 2},
                      RowCase{"second order, numerator only", {0.8, 0.1, 0.4}, {1.2, 0.3, 0}, 2}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "first order,
      // both" becomes "first_order__both".
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(BilinearShift, EachRowIsClassifiedByItself) {
  // N = 4: row 0 a gain row, row 1 second order, row 2 a second-order slot
  // whose s² terms vanish: it is treated as a first-order row.
  CascadeStore s(4);
  // Three rows of three coefficients, constant term first.
  const double an[] = {2, 0, 0, 0.3, 0.4, 1.0, 0.5, 0.7, 0};
  const double ad[] = {1, 0, 0, 0.6, 0.8, 1.0, 0.9, 1.1, 0};
  std::memcpy(s.analogNum.data(), an, sizeof an);
  std::memcpy(s.analogDen.data(), ad, sizeof ad);
  bilinearShift(4, 1.0, s.view());
  // The gain row is just 2 / 1.
  EXPECT_EQ(s.num[0], 2.0);
  // Indices are 5 · row + power of z⁻¹: 5 + 4 is the z⁻⁴ term of row 1, 10 + 2 the z⁻² term of row
  // 2.
  EXPECT_NE(s.num[5 + 4], 0.0);
  EXPECT_NE(s.num[10 + 2], 0.0);
  EXPECT_EQ(s.num[10 + 3], 0.0);
  EXPECT_EQ(s.num[10 + 4], 0.0);
  EXPECT_EQ(s.den[10 + 3], 0.0);
  EXPECT_EQ(s.den[10 + 4], 0.0);
}

// ---------------------------------------------------------------------------
// Shelving reduction at w0 = 0 and w0 = π; nothing special at π/2

struct ShelfCase {
  double w0;
  // The value of cos(w0): 1 for the low shelf, -1 for the high one.
  double sign;
};

class ShelvingReduction : public ::testing::TestWithParam<std::tuple<FilterType, int, ShelfCase>> {};

TEST_P(ShelvingReduction, DigitalRowsAreThePrototypeWithMiddleCoefficientTimesCosW0) {
  const auto [type, N, shelf] = GetParam();
  // The exact comparisons below rest on cos giving precisely 1 or -1 for these doubles.
  ASSERT_EQ(std::cos(shelf.w0), shelf.sign);
  CascadeStore s(N);
  designByType(type, N, boostFor(type, shelf.w0), s);
  // With c0 = ±1 a factor cancels in the mapping and ζ is simply ±z⁻¹. The squared term then keeps
  // its sign, only the middle coefficient takes that of c0, and the last two digital coefficients
  // must be exactly 0.
  for (int i = 0; i < s.rows; ++i) {
    EXPECT_EQ(s.num[5 * i + 0], s.protoNum[3 * i + 0]) << "row " << i;
    EXPECT_EQ(s.num[5 * i + 1], shelf.sign * s.protoNum[3 * i + 1]) << "row " << i;
    EXPECT_EQ(s.num[5 * i + 2], s.protoNum[3 * i + 2]) << "row " << i;
    EXPECT_EQ(s.den[5 * i + 0], 1.0) << "row " << i;
    EXPECT_EQ(s.den[5 * i + 1], shelf.sign * s.protoDen[3 * i + 1]) << "row " << i;
    EXPECT_EQ(s.den[5 * i + 2], s.protoDen[3 * i + 2]) << "row " << i;
    for (int j = 3; j < 5; ++j) {
      EXPECT_EQ(s.num[5 * i + j], 0.0) << "row " << i;
      EXPECT_EQ(s.den[5 * i + j], 0.0) << "row " << i;
    }
  }
  // The shelf reaches G at its own end of the band: w = 0 for a low shelf,
  // π for a high shelf (centre value G at odd N for every type).
  if (N % 2 == 1) {
    EXPECT_NEAR(static_cast<double>(gainDb(s, shelf.w0)), 12.0, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Shelves, ShelvingReduction,
                         ::testing::Combine(::testing::ValuesIn(kTypes), ::testing::Values(1, 2, 5, 8),
                                            ::testing::Values(ShelfCase{0.0, 1.0}, ShelfCase{kPi, -1.0})));

TEST(BilinearShift, QuarterSampleRateIsNotSpecial) {
  // kPi is a rounded π, so the cosine comes out near 6e-17 instead of 0. The rows must come from
  // the general mapping, with no shortcut for a zero cosine.
  ASSERT_NE(std::cos(kPi / 2), 0.0);
  for (FilterType type : kTypes) {
    CascadeStore s(4);
    designByType(type, 4, boostFor(type, kPi / 2), s);
    // Starts at 1 because row 0 is a plain gain at N = 4 and has no odd coefficients to look at.
    for (int i = 1; i < s.rows; ++i) {
      // Fourth-order sections with tiny, non-zero odd coefficients.
      EXPECT_NE(s.den[5 * i + 4], 0.0) << typeName(type);
      EXPECT_NE(s.den[5 * i + 1], 0.0) << typeName(type);
      EXPECT_LT(std::fabs(s.den[5 * i + 1]), 1e-15) << typeName(type);
      EXPECT_NE(s.den[5 * i + 3], 0.0) << typeName(type);
    }
  }
}

// ---------------------------------------------------------------------------
// No-filtering case

class NoFiltering : public ::testing::TestWithParam<std::tuple<FilterType, int, double>> {};

TEST_P(NoFiltering, EqualGainsWriteTheFlatCascadeAndLeaveTheAnalogRows) {
  const auto [type, N, gainDbValue] = GetParam();
  // A value the flat cascade would not contain, so any write to the analog arrays shows up at the
  // end.
  const double sentinel = 7.25;
  CascadeStore s(N, sentinel);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // GB, Gs and Dw do not matter here, so not-a-number values must not leak in.
  designByType(type, N, Band{gainDbValue, gainDbValue, nan, nan, 0.7, nan}, s);
  // 3 dB is a factor of about 1.4125. Row 0 carries all of it and the other rows are 1, so the
  // product over the rows is the wanted gain. The comparison is exact, so the design has to arrive
  // at the same double.
  const double g0 = std::pow(10.0, gainDbValue / 20.0);
  for (int i = 0; i < s.rows; ++i) {
    const double gain = i == 0 ? g0 : 1.0;
    EXPECT_EQ(s.protoNum[3 * i], gain);
    EXPECT_EQ(s.num[5 * i], gain);
    EXPECT_EQ(s.protoDen[3 * i], 1.0);
    EXPECT_EQ(s.den[5 * i], 1.0);
    for (int j = 1; j < 3; ++j) {
      EXPECT_EQ(s.protoNum[3 * i + j], 0.0);
      EXPECT_EQ(s.protoDen[3 * i + j], 0.0);
    }
    for (int j = 1; j < 5; ++j) {
      EXPECT_EQ(s.num[5 * i + j], 0.0);
      EXPECT_EQ(s.den[5 * i + j], 0.0);
    }
  }
  for (double v : s.analogNum) EXPECT_EQ(v, sentinel);
  for (double v : s.analogDen) EXPECT_EQ(v, sentinel);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, NoFiltering,
                         ::testing::Combine(::testing::ValuesIn(kTypes), ::testing::Values(1, 2, 7, 20),
                                            ::testing::Values(0.0, 3.0, -6.5)));

// ---------------------------------------------------------------------------
// Invariants of every design

class DesignInvariants : public ::testing::TestWithParam<std::tuple<FilterType, int>> {};

TEST_P(DesignInvariants, EveryRowIsWrittenFiniteWithUnusedCoefficientsZero) {
  const auto [type, N] = GetParam();
  CascadeStore s(N);  // filled with not-a-number values
  designByType(type, N, boostFor(type), s);
  // Since the store starts as not-a-number, a coefficient that was never written fails the finite
  // check.
  for (int i = 0; i < s.rows; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_TRUE(std::isfinite(s.protoNum[3 * i + j])) << "row " << i << " coefficient " << j;
      EXPECT_TRUE(std::isfinite(s.protoDen[3 * i + j])) << "row " << i << " coefficient " << j;
    }
    for (int j = 0; j < 5; ++j) {
      EXPECT_TRUE(std::isfinite(s.num[5 * i + j])) << "row " << i << " coefficient " << j;
      EXPECT_TRUE(std::isfinite(s.den[5 * i + j])) << "row " << i << " coefficient " << j;
    }
    EXPECT_EQ(s.protoDen[3 * i], 1.0);
    EXPECT_EQ(s.den[5 * i], 1.0);
  }
  // Row 0: a gain row at even N, first order at odd N.
  const int usedProto = N % 2 == 0 ? 1 : 2;
  const int usedDigital = N % 2 == 0 ? 1 : 3;
  for (int j = usedProto; j < 3; ++j) {
    EXPECT_EQ(s.protoNum[j], 0.0);
    EXPECT_EQ(s.protoDen[j], 0.0);
  }
  for (int j = usedDigital; j < 5; ++j) {
    EXPECT_EQ(s.num[j], 0.0);
    EXPECT_EQ(s.den[j], 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, DesignInvariants,
                         ::testing::Combine(::testing::ValuesIn(kTypes), ::testing::Values(1, 2, 3, 4, 9, 16, 20)));

TEST(DesignInvariants, ChangingRowZeroFromFirstOrderToGainLeavesNoOldCoefficient) {
  // N = 5 and N = 4 share L = 2; row 0 turns from first order into a gain row.
  for (FilterType type : kTypes) {
    CascadeStore reused(5);
    designByType(type, 5, boostFor(type), reused);
    // The second design overwrites the first in the same arrays, so the higher coefficients of row
    // 0 have to be cleared, not just skipped.
    designByType(type, 4, boostFor(type), reused);
    CascadeStore fresh(4);
    designByType(type, 4, boostFor(type), fresh);
    // Whole arrays are compared for equality. Not-a-number never equals itself, so a coefficient
    // left unwritten in the fresh store fails here too.
    EXPECT_EQ(reused.protoNum, fresh.protoNum) << typeName(type);
    EXPECT_EQ(reused.protoDen, fresh.protoDen) << typeName(type);
    EXPECT_EQ(reused.num, fresh.num) << typeName(type);
    EXPECT_EQ(reused.den, fresh.den) << typeName(type);
    // Equality alone would pass if both designs left the same wrong value, so the zeros of the
    // gain row are checked directly.
    for (int j = 1; j < 5; ++j) EXPECT_EQ(reused.num[j], 0.0) << typeName(type);
  }
}

TEST(DesignInvariants, SecondOrderGivesAGainRowFirst) {
  for (FilterType type : kTypes) {
    CascadeStore s(2);
    const Band band = boostFor(type);
    designByType(type, 2, band, s);
    // The elliptic gain row carries GB, 11 dB or about 3.548 here; for the other types it is
    // exactly 1.
    const double expected = type == Elliptic ? std::pow(10.0, band.GB / 20.0) : 1.0;
    EXPECT_EQ(s.protoNum[0], expected) << typeName(type);
    EXPECT_EQ(s.protoNum[1], 0.0) << typeName(type);
    EXPECT_EQ(s.protoNum[2], 0.0) << typeName(type);
    EXPECT_EQ(s.protoDen[0], 1.0) << typeName(type);
    EXPECT_EQ(s.protoDen[1], 0.0) << typeName(type);
  }
}
