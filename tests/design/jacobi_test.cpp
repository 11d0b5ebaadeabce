// The Jacobi elliptic functions, the complete integrals and the degree
// equation against known values and identities.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "design/design.h"
#include "design/jacobi.h"
#include "design_test_support.h"

using namespace jacobi;
using design_test::kTol;

namespace {

// K = π / (2·AGM(1, kc)) with kc the complementary modulus, in long double,
// independent of the Landen code.
long double agmFromComplement(long double kc) {
  long double a = 1.0L, b = kc;
  for (int i = 0; i < 60 && a != b; ++i) {
    const long double an = (a + b) / 2.0L;
    b = std::sqrt(a * b);
    a = an;
  }
  return 3.14159265358979323846264338327950288L / (2.0L * a);
}

long double agmK(long double k) { return agmFromComplement(std::sqrt(1.0L - k * k)); }
long double agmRatio(long double k) { return agmFromComplement(k) / agmK(k); }

// Near k = 1 the double 1 − k·k carries a relative error of about
// 1e-16/(1 − k), which K inherits through ln(4/k'): a conditioning allowance.
double nearOneAllowance(double k) { return 3e-17 / (1.0 - k); }
// Just above kmin, K' comes from the Landen product of k' = sqrt(1 − k²),
// where 1 − k'² keeps k² only to about 1e-16/k² relative.
double nearZeroAllowance(double k) { return 3e-17 / (k * k); }

void expectComplexNear(Complex got, std::complex<double> want, double tol, const char* what) {
  EXPECT_NEAR(got.re, want.real(), tol) << what;
  EXPECT_NEAR(got.im, want.imag(), tol) << what;
}

}  // namespace

// ---------------------------------------------------------------------------
// Complex helpers

struct SqrtCase {
  double x, y, re, im;
};

class ComplexSqrtCases : public ::testing::TestWithParam<SqrtCase> {};

TEST_P(ComplexSqrtCases, PrincipalRoot) {
  const SqrtCase& c = GetParam();
  const Complex r = complexSqrt({c.x, c.y});
  EXPECT_NEAR(r.re, c.re, 1e-15 * std::max(1.0, std::fabs(c.re)));
  EXPECT_NEAR(r.im, c.im, 1e-15 * std::max(1.0, std::fabs(c.im)));
  EXPECT_EQ(std::signbit(r.im), std::signbit(c.im));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComplexSqrtCases,
    ::testing::Values(SqrtCase{0, 0, 0, 0}, SqrtCase{4, 0, 2, 0}, SqrtCase{-4, 0, 0, 2},
                      SqrtCase{-4, -0.0, 0, 2},  // a zero y counts as positive
                      SqrtCase{0, 2, 1, 1}, SqrtCase{0, -2, 1, -1}, SqrtCase{3, 4, 2, 1}, SqrtCase{-3, 4, 1, 2},
                      SqrtCase{-3, -4, 1, -2}, SqrtCase{5, -12, 3, -2},
                      SqrtCase{1e300, 1e300, 1.0986841134678099e150, 4.5508986056222733e149}));

TEST(ComplexDivide, SmithQuotients) {
  struct Case {
    Complex a, b;
    std::complex<double> want;
  } cases[] = {
      {{1, 2}, {3, 4}, {11.0 / 25, 2.0 / 25}},
      {{1, 0}, {0, 2}, {0, -0.5}},
      {{1, 1}, {1, 1}, {1, 0}},
      {{2, -3}, {-1, 0.5}, {-2.8, 1.6}},
      {{1, 0}, {1e300, 1e300}, {5e-301, -5e-301}},  // no overflow in |b|²
  };
  for (const Case& c : cases) {
    const Complex q = complexDivide(c.a, c.b);
    EXPECT_NEAR(q.re, c.want.real(), 1e-15 * std::max(1e-300, std::abs(c.want)));
    EXPECT_NEAR(q.im, c.want.imag(), 1e-15 * std::max(1e-300, std::abs(c.want)));
  }
}

// ---------------------------------------------------------------------------
// Landen sequence and complete integrals

TEST(LandenSequence, TermsFallBelowTheThresholdWithinNine) {
  for (double k : {1e-3, 0.1, 0.5, 0.9, 0.999999, 0.9999999999995}) {
    double terms[kLandenCapacity];
    const int n = landenSequence(k, kTol, terms);
    ASSERT_GE(n, 1) << k;
    EXPECT_LE(n, 9) << k;
    EXPECT_LE(terms[n - 1], kTol) << k;
    for (int i = 1; i < n; ++i) EXPECT_LT(terms[i], terms[i - 1]) << k;
    for (int i = 0; i + 1 < n; ++i) EXPECT_GT(terms[i], kTol) << k;
  }
  double terms[kLandenCapacity];
  EXPECT_EQ(landenSequence(kTol, kTol, terms), 0);
  EXPECT_EQ(landenSequence(0.0, kTol, terms), 0);
  // A zero threshold still ends within the buffer.
  EXPECT_LE(landenSequence(0.999, 0.0, terms), 13);
  // A modulus of exactly 1 keeps its terms at 1: the buffer bounds the loop.
  EXPECT_EQ(landenSequence(1.0, kTol, terms), kLandenCapacity);
}

TEST(CompleteIntegral, MatchesTheArithmeticGeometricMean) {
  for (double k : {0.0, 1e-7, 0.1, 0.5, 0.7071067811865476, 0.9, 0.999999, 0.99999999999999}) {
    const double want = static_cast<double>(agmK(k));
    EXPECT_NEAR(ellipticK(k, kTol), want, 2e-15 * want + nearOneAllowance(k)) << "k = " << k;
    EXPECT_NEAR(landenK(k, kTol), want, 2e-15 * want + nearOneAllowance(k)) << "k = " << k;
  }
  EXPECT_EQ(ellipticK(0.0, kTol), kPi / 2);
  // The single Landen step of cd at k = 1 has the term 1: (π/2)·2.
  EXPECT_EQ(landenK(1.0, kTol), kPi);
}

TEST(EllipticRatio, KnownValues) {
  EXPECT_NEAR(ellipticRatio(std::sqrt(0.5), kTol), 1.0, 2e-16);
  EXPECT_EQ(ellipticRatio(1.0, kTol), 0.0);
  EXPECT_TRUE(std::isinf(ellipticRatio(0.0, kTol)));
  for (double k : {1e-9, 5e-7, 2e-6, 0.01, 0.3, 0.8, 0.99999, 0.99999999999999}) {
    const double want = static_cast<double>(agmRatio(k));
    EXPECT_NEAR(ellipticRatio(k, kTol), want, want * (2e-14 + nearZeroAllowance(k)) + nearOneAllowance(k))
        << "k = " << k;
  }
}

// ---------------------------------------------------------------------------
// sn, cd, asn

TEST(SnNormalized, KnownValues) {
  for (double k : {1e-3, 0.2, 0.6, 0.95, 0.999999}) {
    const double kc = std::sqrt(1.0 - k * k);
    EXPECT_NEAR(snNormalized(1.0, k), 1.0, 1e-15) << k;
    EXPECT_EQ(snNormalized(0.0, k), 0.0) << k;
    // sn(K/2) = 1/sqrt(1 + k')
    EXPECT_NEAR(snNormalized(0.5, k), 1.0 / std::sqrt(1.0 + kc), 1e-15) << k;
    EXPECT_NEAR(snNormalized(-0.3, k), -snNormalized(0.3, k), 1e-16) << k;
  }
}

TEST(SnNormalized, TendsToTheSineAsTheModulusVanishes) {
  for (double u : {0.1, 0.37, 0.8, 1.6}) {
    EXPECT_NEAR(snNormalized(u, 1e-9), std::sin(u * kPi / 2), 1e-15) << u;
    // The first correction is of order k²: visible at k = 0.01, not at 1e-9.
    EXPECT_GT(std::fabs(snNormalized(u, 0.01) - std::sin(u * kPi / 2)), 1e-7) << u;
  }
}

TEST(CdNormalized, ZeroModulusIsTheComplexCosine) {
  for (std::complex<double> u : {std::complex<double>(0.3, 0.0), {0.7, 0.4}, {-1.2, 0.9}, {0.5, -2.0}}) {
    const std::complex<double> want = std::cos(u * (kPi / 2));
    const Complex got = cdNormalized({u.real(), u.imag()}, 0.0, kTol);
    expectComplexNear(got, want, 1e-15 * std::max(1.0, std::abs(want)), "cd at k = 0");
  }
}

TEST(CdNormalized, UnitModulusTakesOneStep) {
  for (std::complex<double> u : {std::complex<double>(0.3, 0.0), {0.7, 0.4}, {0.1, 1.5}}) {
    const std::complex<double> w = std::cos(u * (kPi / 2));
    const std::complex<double> want = 2.0 * w / (1.0 + w * w);
    expectComplexNear(cdNormalized({u.real(), u.imag()}, 1.0, kTol), want, 1e-15, "cd at k = 1");
  }
}

TEST(CdNormalized, KnownRealValues) {
  for (double k : {0.1, 0.5, 0.9, 0.99999}) {
    const double kc = std::sqrt(1.0 - k * k);
    // cd(0) = 1, cd(K) = 0, cd(K/2) = 1/sqrt(1 + k')
    expectComplexNear(cdNormalized({0.0, 0.0}, k, kTol), {1.0, 0.0}, 1e-15, "cd(0)");
    expectComplexNear(cdNormalized({1.0, 0.0}, k, kTol), {0.0, 0.0}, 1e-15, "cd(K)");
    expectComplexNear(cdNormalized({0.5, 0.0}, k, kTol), {1.0 / std::sqrt(1.0 + kc), 0.0}, 1e-15, "cd(K/2)");
    // cd(u − 1) = sn(u)
    EXPECT_NEAR(cdNormalized({0.3 - 1.0, 0.0}, k, kTol).re, snNormalized(0.3, k), 1e-15);
  }
}

TEST(AsnNormalized, ImaginaryArgumentGivesAPurelyImaginaryResult) {
  for (double k : {0.0, 1e-8, 0.05, 0.4, 0.9}) {
    const double ratio = ellipticRatio(k, kTol);
    for (double x : {1e-6, 0.2, 1.0, 7.5, 300.0}) {
      const Complex u = asnNormalized({0.0, x}, k, kTol);
      EXPECT_EQ(u.re, 0.0) << "k " << k << " x " << x;
      EXPECT_GT(u.im, 0.0) << "k " << k << " x " << x;
      if (k > 0.0) {
        EXPECT_LT(u.im, ratio) << "k " << k << " x " << x;
      }
      // sn(u) = cd(u − 1) gives w back.
      const Complex w = cdNormalized({u.re - 1.0, u.im}, k, kTol);
      // cos(π/2) in doubles is 6e-17, and log(1 + x) for a small x keeps
      // only about 1e-16 of absolute accuracy.
      EXPECT_NEAR(w.re, 0.0, 1e-13 * x + 1e-15) << "k " << k << " x " << x;
      EXPECT_NEAR(w.im, x, 1e-12 * x + 2e-16) << "k " << k << " x " << x;
    }
  }
}

TEST(AsnNormalized, InvertsSnOnTheRealQuarterPeriod) {
  for (double k : {0.05, 0.5, 0.95}) {
    for (double w : {0.0, 0.1, 0.5, 0.9, 1.0}) {
      const Complex u = asnNormalized({w, 0.0}, k, kTol);
      // w = 1 is the branch point of acos: sqrt(1 − w²) turns rounding into ~sqrt(eps).
      EXPECT_NEAR(u.im, 0.0, w == 1.0 ? 3e-8 : 1e-15) << "k " << k << " w " << w;
      EXPECT_NEAR(snNormalized(u.re, k), w, 1e-14) << "k " << k << " w " << w;
    }
  }
}

// ---------------------------------------------------------------------------
// Degree equation

TEST(EllipticDegree, FirstOrderReturnsTheGainModulus) {
  // Above kmin, k = sqrt(1 − kc²) with kc = sqrt(1 − k1²): 1 − kc² cancels
  // to an absolute error of about 1e-16/k1.
  for (double k1 : {0.0, 1e-8, 5e-7, 1e-3, 0.3, 0.9}) {
    const double allowance = k1 < kModulusMin ? 0.0 : 1.2e-16 / k1;
    EXPECT_NEAR(ellipticDegree(1, k1, kTol), k1, 1e-13 * k1 + allowance) << k1;
  }
}

TEST(EllipticDegree, SatisfiesTheDegreeEquation) {
  // N·K'(k)/K(k) = K'(k1)/K(k1)
  for (int N : {2, 3, 5, 8}) {
    for (double k1 : {1e-3, 0.05, 0.3, 0.8}) {
      const double k = ellipticDegree(N, k1, kTol);
      ASSERT_LT(k, 1.0);
      // k near 1 keeps k' only to 1e-16/(1 − k) relative.
      const double want = static_cast<double>(agmRatio(k1));
      EXPECT_NEAR(N * static_cast<double>(agmRatio(k)), want, want * (1e-10 + 2e-16 / (1.0 - k)))
          << "N " << N << " k1 " << k1;
    }
  }
}

TEST(EllipticDegree, NomeSeriesAndSnProductMeetAtTheSmallestModulus) {
  for (int N = 1; N <= 8; ++N) {
    const double below = ellipticDegree(N, kModulusMin * (1 - 1e-9), kTol);
    const double above = ellipticDegree(N, kModulusMin * (1 + 1e-9), kTol);
    EXPECT_NEAR(below, above, 1e-4 * above) << "N " << N;
    EXPECT_GT(below, 0.0);
  }
}

TEST(EllipticDegree, HighOrdersReachModulusOne) {
  EXPECT_EQ(ellipticDegree(40, 0.3, kTol), 1.0);
  EXPECT_LT(ellipticDegree(4, 0.3, kTol), 1.0);
}
