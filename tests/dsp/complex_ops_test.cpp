// Complex vector operations: argument checks, the arithmetic, and the
// reciprocal with its magnitude floor.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "dsp/dsp.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// One operation behind a common signature, so that a single table drives the shared argument
// checks. Each lambda ignores the parameters its operation lacks.
struct CheckCase {
  std::string name;
  // src: read-only input array, dst: written array (may be null), len, floor
  std::function<DspStatus(const Cplx* src, Cplx* dst, int len)> call;
};

// The fixed arguments, such as the floor 1e-8, are valid, so only the pointer or length a test
// passes can cause the error. CplxMagnitude writes doubles, so it gets the address of the first
// re, and a null dst is passed on as null.
std::vector<CheckCase> CheckCases() {
  return {
      {"CplxMagnitude",
       [](const Cplx* s, Cplx* d, int n) { return CplxMagnitude(s, d ? &d->re : nullptr, n); }},
      {"CplxSet", [](const Cplx*, Cplx* d, int n) { return CplxSet(1.0, 2.0, d, n); }},
      {"CplxAddScalar", [](const Cplx*, Cplx* d, int n) { return CplxAddScalar(1.0, 2.0, d, n); }},
      {"CplxMulInPlace", [](const Cplx* s, Cplx* d, int n) { return CplxMulInPlace(s, d, n); }},
      {"CplxRecip", [](const Cplx* s, Cplx* d, int n) { return CplxRecip(s, d, n, 1e-8); }},
      {"CplxRecipInPlace", [](const Cplx*, Cplx* d, int n) { return CplxRecipInPlace(d, n, 1e-8); }},
  };
}

TEST(ComplexArgumentChecks, ZeroOrNegativeLengthWritesNothing) {
  const Cplx src[2] = {{3.0, 4.0}, {1.0, 1.0}};
  for (const CheckCase& c : CheckCases()) {
    for (int len : {0, -5}) {
      Cplx dst[2] = {{7.0, 8.0}, {9.0, 10.0}};
      EXPECT_EQ(c.call(src, dst, len), StatusBadLength) << c.name;
      EXPECT_EQ(dst[0].re, 7.0) << c.name;
      EXPECT_EQ(dst[1].im, 10.0) << c.name;
    }
  }
}

TEST(ComplexArgumentChecks, NullWrittenArrayComesFirst) {
  const Cplx src[1] = {{3.0, 4.0}};
  for (const CheckCase& c : CheckCases()) {
    EXPECT_EQ(c.call(src, nullptr, 1), StatusNullPointer) << c.name;
    // Two arguments are wrong here, and the null pointer must be the one reported, ahead of the
    // zero length.
    EXPECT_EQ(c.call(src, nullptr, 0), StatusNullPointer) << c.name;
  }
}

TEST(ComplexArgumentChecks, NullSourceArray) {
  Cplx dst[1] = {{1.0, 1.0}};
  double mag[1] = {5.0};
  EXPECT_EQ(CplxMagnitude(nullptr, mag, 1), StatusNullPointer);
  // A null source also wins over a bad length, and in the next line over a negative floor.
  EXPECT_EQ(CplxMulInPlace(nullptr, dst, 0), StatusNullPointer);
  EXPECT_EQ(CplxRecip(nullptr, dst, 1, -1.0), StatusNullPointer);
  EXPECT_EQ(mag[0], 5.0);
  EXPECT_EQ(dst[0].re, 1.0);
}

TEST(ComplexArgumentChecks, NegativeFloorWritesNothingButLengthIsCheckedFirst) {
  const Cplx src[2] = {{1.0, 0.0}, {0.0, 2.0}};
  Cplx dst[2] = {{7.0, 7.0}, {7.0, 7.0}};
  EXPECT_EQ(CplxRecip(src, dst, 2, -1e-8), StatusNegativeFloor);
  // Length and floor are both wrong, and the length is reported. With the null tests above, this
  // fixes the order as pointer, length, floor.
  EXPECT_EQ(CplxRecip(src, dst, 0, -1e-8), StatusBadLength);
  Cplx inPlace[2] = {{1.0, 0.0}, {0.0, 2.0}};
  EXPECT_EQ(CplxRecipInPlace(inPlace, 2, -0.5), StatusNegativeFloor);
  EXPECT_EQ(dst[0].re, 7.0);
  EXPECT_EQ(dst[1].im, 7.0);
  EXPECT_EQ(inPlace[0].re, 1.0);
  EXPECT_EQ(inPlace[1].im, 2.0);
}

// The inputs give exactly representable results, such as 5 from (3, 4) and 13 from (-5, 12), so
// exact comparison is justified.
TEST(ComplexArithmetic, MagnitudeSetAddMultiply) {
  const Cplx src[3] = {{3.0, 4.0}, {-5.0, 12.0}, {0.0, -2.0}};
  double mag[3];
  ASSERT_EQ(CplxMagnitude(src, mag, 3), StatusOk);
  EXPECT_EQ(mag[0], 5.0);
  EXPECT_EQ(mag[1], 13.0);
  EXPECT_EQ(mag[2], 2.0);

  Cplx p[2];
  ASSERT_EQ(CplxSet(1.5, -2.5, p, 2), StatusOk);
  EXPECT_EQ(p[1].re, 1.5);
  EXPECT_EQ(p[1].im, -2.5);
  // Works on the values CplxSet just stored: 1.5 + 0.5 is 2 and -2.5 + 0.25 is -2.25.
  ASSERT_EQ(CplxAddScalar(0.5, 0.25, p, 2), StatusOk);
  EXPECT_EQ(p[0].re, 2.0);
  EXPECT_EQ(p[0].im, -2.25);

  const Cplx a[2] = {{1.0, 2.0}, {0.0, 1.0}};
  Cplx b[2] = {{3.0, 4.0}, {0.0, 1.0}};
  // The second array is both factor and result, so its old re is still needed for im. Using the
  // new re of -5 would give 1*4 + 2*(-5) = -6 instead of 10.
  ASSERT_EQ(CplxMulInPlace(a, b, 2), StatusOk);
  EXPECT_EQ(b[0].re, -5.0);  // 1*3 - 2*4
  EXPECT_EQ(b[0].im, 10.0);  // 2*3 + 1*4
  EXPECT_EQ(b[1].re, -1.0);  // j*j
  EXPECT_EQ(b[1].im, 0.0);
}

struct RecipCase {
  std::string name;
  double floor;
  Cplx input;
  Cplx expected;
};

TEST(ComplexReciprocal, FlooredValues) {
  // The expected values follow conj(z) / (|z| * max(|z|, floor)): the floor limits the magnitude
  // while the phase is kept. For 3 + 4j, |z| is 5, so floor 0.5 divides by 5*5 = 25 and floor 10
  // by 5*10 = 50. Zero has no phase and gives the real value 1/floor.
  const std::vector<RecipCase> cases = {
      {"zero under floor", 1e-8, {0.0, 0.0}, {1e8, 0.0}},
      {"tiny real keeps phase", 1e-8, {1e-9, 0.0}, {1e8, 0.0}},
      {"tiny imaginary keeps phase", 1e-8, {0.0, 1e-9}, {0.0, -1e8}},
      {"above floor exact", 1e-8, {2.0, 0.0}, {0.5, 0.0}},
      {"general above floor", 0.5, {3.0, 4.0}, {3.0 / 25.0, -4.0 / 25.0}},
      {"general under floor", 10.0, {3.0, 4.0}, {3.0 / 50.0, -4.0 / 50.0}},
      {"floor zero exact", 0.0, {0.0, 0.5}, {0.0, -2.0}},
  };
  for (const RecipCase& c : cases) {
    Cplx out[1];
    ASSERT_EQ(CplxRecip(&c.input, out, 1, c.floor), StatusOk) << c.name;
    // The expected values are themselves rounded, so a few units in the last place are allowed.
    // The in-place form below must match the other form exactly.
    EXPECT_DOUBLE_EQ(out[0].re, c.expected.re) << c.name;
    EXPECT_DOUBLE_EQ(out[0].im, c.expected.im) << c.name;
    Cplx inPlace[1] = {c.input};
    ASSERT_EQ(CplxRecipInPlace(inPlace, 1, c.floor), StatusOk) << c.name;
    EXPECT_EQ(inPlace[0].re, out[0].re) << c.name;
    EXPECT_EQ(inPlace[0].im, out[0].im) << c.name;
  }
}

TEST(ComplexReciprocal, ZeroFloorWarnsAfterFinishingTheArray) {
  const Cplx src[3] = {{2.0, 0.0}, {0.0, 0.0}, {0.0, 4.0}};
  Cplx out[3];
  // The zero in the middle yields a warning, not an early stop: its result is infinity with a zero
  // imaginary part, and the element after it is still computed, 1/(4j) = -0.25j.
  EXPECT_EQ(CplxRecip(src, out, 3, 0.0), WarnZeroDivisor);
  EXPECT_EQ(out[0].re, 0.5);
  EXPECT_EQ(out[1].re, kInf);
  EXPECT_EQ(out[1].im, 0.0);
  EXPECT_EQ(out[2].re, 0.0);
  EXPECT_EQ(out[2].im, -0.25);

  Cplx p[3] = {src[0], src[1], src[2]};
  EXPECT_EQ(CplxRecipInPlace(p, 3, 0.0), WarnZeroDivisor);
  EXPECT_EQ(p[1].re, kInf);
  EXPECT_EQ(p[2].im, -0.25);
}

}  // namespace
