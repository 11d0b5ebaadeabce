// Real vector operations: argument checks, extremes with NaNs, clipping, the
// scale and offset shortcuts, and the logarithm's special values.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "dsp/dsp.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Quiet NaNs with an empty payload, differing only in the sign bit. The logarithm cases compare
// against these exact bits, because a NaN compares unequal even to itself.
constexpr uint64_t kNegativeQuietNaN = 0xFFF8000000000000ull;
constexpr uint64_t kPositiveQuietNaN = 0x7FF8000000000000ull;

// Comparing representations instead of values tells -0.0 from +0.0 and lets two identical NaNs
// count as equal; == on doubles does neither.
uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }
double FromBits(uint64_t b) { return std::bit_cast<double>(b); }

// An operation on a caller array of 4 doubles (p) with an output cell (out).
struct CheckCase {
  std::string name;
  // One signature for all the operations: those that change p in place ignore out, and their
  // scalar argument is fixed inside the lambda.
  std::function<DspStatus(double* p, int len, double* out)> call;
  bool hasOutput;
};

// A factor of zero has its own row because it takes a different course from ordinary factors (it
// overwrites instead of multiplying), so its argument checks need showing separately.
std::vector<CheckCase> CheckCases() {
  return {
      {"VecMax", [](double* p, int n, double* o) { return VecMax(p, n, o); }, true},
      {"VecMin", [](double* p, int n, double* o) { return VecMin(p, n, o); }, true},
      {"VecClipAbove", [](double* p, int n, double*) { return VecClipAbove(p, n, 0.5); }, false},
      {"VecScale", [](double* p, int n, double*) { return VecScale(2.0, p, n); }, false},
      {"VecScaleByZero", [](double* p, int n, double*) { return VecScale(0.0, p, n); }, false},
      {"VecAddScalar", [](double* p, int n, double*) { return VecAddScalar(1.0, p, n); }, false},
      {"VecLn", [](double* p, int n, double*) { return VecLn(p, n); }, false},
  };
}

TEST(VectorArgumentChecks, ZeroOrNegativeLengthWritesNothing) {
  for (const CheckCase& c : CheckCases()) {
    for (int len : {0, -1, -1000}) {
      double data[4] = {1.0, 2.0, 3.0, 4.0};
      // 42.0 is a marker: if an operation stored any result before checking the length, the marker
      // would be gone. The operations without an output pass this check trivially, and for them
      // the data checks count.
      double out = 42.0;
      EXPECT_EQ(c.call(data, len, &out), StatusBadLength) << c.name << " len " << len;
      EXPECT_EQ(out, 42.0) << c.name;
      EXPECT_EQ(data[0], 1.0) << c.name;
      EXPECT_EQ(data[3], 4.0) << c.name;
    }
  }
}

TEST(VectorArgumentChecks, NullArrayComesBeforeLength) {
  for (const CheckCase& c : CheckCases()) {
    double out = 42.0;
    EXPECT_EQ(c.call(nullptr, 4, &out), StatusNullPointer) << c.name;
    // Both arguments are bad here, and the null pointer has to be the one reported. Swapping the
    // two checks inside an operation would give StatusBadLength.
    EXPECT_EQ(c.call(nullptr, 0, &out), StatusNullPointer) << c.name;
    EXPECT_EQ(out, 42.0) << c.name;
  }
}

TEST(VectorArgumentChecks, NullOutputOfExtremes) {
  const double data[2] = {1.0, 2.0};
  EXPECT_EQ(VecMax(data, 2, nullptr), StatusNullPointer);
  EXPECT_EQ(VecMin(data, 2, nullptr), StatusNullPointer);
  // The same precedence for the output pointer: with length 0 and no output cell, the null is
  // reported, not the length.
  EXPECT_EQ(VecMax(data, 0, nullptr), StatusNullPointer);
}

struct ExtremeCase {
  std::vector<double> input;
  double max;
  double min;
};

// The expected values follow from starting with the first element and replacing it only when a
// comparison is true. In {3, NaN, 5} the NaN loses its comparison and 5 then beats 3; in {NaN, 5}
// the test of 5 against NaN is false, so the NaN stays to the end. Rewriting the loop with swapped
// or negated comparisons would change these results.
TEST(VectorExtremes, NaNNeverReplacesButIsNeverReplaced) {
  const std::vector<ExtremeCase> cases = {
      {{3.0, kNaN, 5.0}, 5.0, 3.0},
      {{kNaN, 5.0}, kNaN, kNaN},
      {{7.0}, 7.0, 7.0},
      {{-kInf, 2.0, -3.0, kInf}, kInf, -kInf},
      {{1.0, kNaN, kNaN}, 1.0, 1.0},
      {{-0.0, 0.0}, -0.0, -0.0},  // equal values do not replace: the first zero stays
  };
  for (const ExtremeCase& c : cases) {
    double max = 0.0, min = 0.0;
    ASSERT_EQ(VecMax(c.input.data(), int(c.input.size()), &max), StatusOk);
    ASSERT_EQ(VecMin(c.input.data(), int(c.input.size()), &min), StatusOk);
    // Bits are needed for the NaN case, where EXPECT_EQ on values would always fail, and for the
    // zeros, where it would accept either sign.
    EXPECT_EQ(Bits(max), Bits(c.max)) << "max of case starting " << c.input[0];
    EXPECT_EQ(Bits(min), Bits(c.min)) << "min of case starting " << c.input[0];
  }
}

TEST(VectorClip, OnlyElementsAboveTheLevelChange) {
  // The last element is the next double above 3.0, so even the smallest excess must be clipped,
  // while 3.0 itself stays. The NaN survives because NaN > 3.0 is false.
  std::vector<double> p = {1.0, 5.0, kNaN, 3.0, kInf, -kInf, 3.0000000000000004};
  ASSERT_EQ(VecClipAbove(p.data(), int(p.size()), 3.0), StatusOk);
  EXPECT_EQ(p[0], 1.0);
  EXPECT_EQ(p[1], 3.0);
  EXPECT_TRUE(std::isnan(p[2]));
  EXPECT_EQ(p[3], 3.0);
  EXPECT_EQ(p[4], 3.0);
  EXPECT_EQ(p[5], -kInf);
  EXPECT_EQ(p[6], 3.0);
}

// A real multiplication would fail here: NaN and both infinities times 0 give NaN, and -2.5 times
// 0 gives -0.0. The zeros therefore have to be stored, not computed.
TEST(VectorScale, ZeroWipesEverythingToPositiveZero) {
  std::vector<double> p = {kNaN, kInf, -kInf, -2.5, -0.0};
  ASSERT_EQ(VecScale(0.0, p.data(), int(p.size())), StatusOk);
  for (double x : p) EXPECT_EQ(Bits(x), Bits(0.0));
}

TEST(VectorScale, OneLeavesEveryBitAlone) {
  // Arithmetic on a signalling NaN returns a quiet one, so multiplying by 1.0 could not keep these
  // bits. Only leaving the array untouched passes.
  const uint64_t payloadNaN = 0x7FF4000000000123ull;  // signalling NaN with a payload
  std::vector<double> p = {FromBits(payloadNaN), -0.0, 1.5};
  ASSERT_EQ(VecScale(1.0, p.data(), int(p.size())), StatusOk);
  EXPECT_EQ(Bits(p[0]), payloadNaN);
  EXPECT_EQ(Bits(p[1]), Bits(-0.0));
  EXPECT_EQ(p[2], 1.5);
}

TEST(VectorScale, OtherFactorsMultiply) {
  std::vector<double> p = {1.0, -2.0, 0.25};
  ASSERT_EQ(VecScale(-4.0, p.data(), 3), StatusOk);
  // The inputs and products are exact in binary, so plain equality is enough and no tolerance is
  // needed.
  EXPECT_EQ(p, (std::vector<double>{-4.0, 8.0, -1.0}));
}

TEST(VectorAddScalar, ZeroLeavesEveryBitAloneOthersAdd) {
  // A signalling NaN again, now with the sign bit set; adding 0.0 would quiet it.
  const uint64_t payloadNaN = 0xFFF4000000000077ull;
  std::vector<double> p = {FromBits(payloadNaN), -0.0};
  ASSERT_EQ(VecAddScalar(0.0, p.data(), 2), StatusOk);
  EXPECT_EQ(Bits(p[0]), payloadNaN);
  EXPECT_EQ(Bits(p[1]), Bits(-0.0));  // -0 + 0 would give +0: the shortcut did not add

  std::vector<double> q = {1.0, -2.0};
  ASSERT_EQ(VecAddScalar(0.5, q.data(), 2), StatusOk);
  EXPECT_EQ(q, (std::vector<double>{1.5, -1.5}));
}

struct LnCase {
  std::string name;
  std::vector<double> input;
  std::vector<uint64_t> expectedBits;
  DspStatus status;
};

// The sign bit decides before the value does: -0.0 yields NaN and the negative warning, where
// std::log would yield minus infinity, and a NaN with its sign set warns as well. The status is
// the warning of the first offending element, so {1, 0, -3} reports the zero although a negative
// number follows.
TEST(VectorLn, SpecialValuesAndFirstWarning) {
  const uint64_t negInf = Bits(-kInf);
  const std::vector<LnCase> cases = {
      {"zero first", {0.0, -1.0, 1.0}, {negInf, kNegativeQuietNaN, Bits(0.0)}, WarnLogOfZero},
      {"negative first", {-1.0, 0.0}, {kNegativeQuietNaN, negInf}, WarnLogOfNegative},
      {"minus zero", {-0.0}, {kNegativeQuietNaN}, WarnLogOfNegative},
      {"minus infinity", {-kInf}, {kNegativeQuietNaN}, WarnLogOfNegative},
      {"negative NaN", {FromBits(0xFFF8000000000042ull)}, {kNegativeQuietNaN}, WarnLogOfNegative},
      {"positive quiet NaN loses payload", {FromBits(0x7FF8000000000042ull)}, {kPositiveQuietNaN}, StatusOk},
      {"infinity", {kInf}, {Bits(kInf)}, StatusOk},
      {"ordinary", {1.0, std::exp(2.0)}, {Bits(0.0), Bits(std::log(std::exp(2.0)))}, StatusOk},
      {"warning after clean start", {1.0, 0.0, -3.0}, {Bits(0.0), negInf, kNegativeQuietNaN}, WarnLogOfZero},
  };
  for (const LnCase& c : cases) {
    std::vector<double> p = c.input;
    EXPECT_EQ(VecLn(p.data(), int(p.size())), c.status) << c.name;
    // Every element is compared, including those after the one that raised the warning: a warning
    // does not stop the loop, and the rest of the array is still converted.
    for (size_t i = 0; i < p.size(); ++i) {
      EXPECT_EQ(Bits(p[i]), c.expectedBits[i]) << c.name << " element " << i;
    }
  }
}

TEST(VectorLn, SignallingPositiveNaNStaysNaN) {
  double p[1] = {FromBits(0x7FF0000000000001ull)};
  EXPECT_EQ(VecLn(p, 1), StatusOk);
  // Only NaN-ness is required here, not particular bits, unlike the quiet inputs above, which must
  // come out as the NaN without payload.
  EXPECT_TRUE(std::isnan(p[0]));
}

}  // namespace
