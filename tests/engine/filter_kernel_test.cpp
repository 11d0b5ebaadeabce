// The vector copies of the cascade loop give the plain loop's output and final
// state bit for bit: over random rows and real designs, block lengths from 1
// to 4096, 1 to 21 rows (and longer real cascades), centres including exactly
// 0, pi/2 and pi, and several calls in a row with the state carried.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "design/design.h"
#include "engine/filter_kernel.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace {

constexpr double kHalfPi = 1.5707963267948966;

struct Cascade {
  int rows = 0;
  std::vector<double> num, den, state;  // 3, 3 and 4 a row
};

// Random prototype rows with poles inside the unit circle; row 0 is of first
// order when `firstOrder` is set, as an odd order makes it.
Cascade RandomCascade(int rows, bool firstOrder, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> coef(-1.0, 1.0);
  std::uniform_real_distribution<double> radius(0.2, 0.97);
  std::uniform_real_distribution<double> angle(0.0, kPi);
  Cascade c;
  c.rows = rows;
  for (int k = 0; k < rows; ++k) {
    const bool first = k == 0 && firstOrder;
    const double r = radius(rng);
    c.num.insert(c.num.end(), {coef(rng), coef(rng), first ? 0.0 : coef(rng)});
    if (first)
      c.den.insert(c.den.end(), {1.0, -r, 0.0});
    else
      c.den.insert(c.den.end(), {1.0, -2.0 * r * std::cos(angle(rng)), r * r});
  }
  c.state.assign(4 * rows, 0.0);
  return c;
}

std::vector<double> Noise(int n, std::mt19937_64& rng) {
  std::normal_distribution<double> g(0.0, 1.0);
  std::vector<double> x(n);
  for (double& v : x) v = g(rng);
  return x;
}

::testing::AssertionResult SameBits(const std::vector<double>& expected,
                                    const std::vector<double>& actual, const char* what) {
  if (expected.size() != actual.size())
    return ::testing::AssertionFailure() << what << ": sizes differ";
  for (size_t i = 0; i < expected.size(); ++i) {
    if (std::memcmp(&expected[i], &actual[i], sizeof(double)) != 0) {
      return ::testing::AssertionFailure()
             << what << " differs first at " << i << ": expected " << expected[i] << ", got "
             << actual[i];
    }
  }
  return ::testing::AssertionSuccess();
}

// Runs the plain loop and `path` side by side over consecutive blocks of the
// given lengths and compares every block's output and the state after it.
::testing::AssertionResult RunsAlike(FilterKernelPath path, const Cascade& cascade, double w0,
                                     const std::vector<int>& blockLengths, std::mt19937_64& rng) {
  std::vector<double> plainState = cascade.state;
  std::vector<double> fastState = cascade.state;
  for (size_t call = 0; call < blockLengths.size(); ++call) {
    const int n = blockLengths[call];
    const std::vector<double> in = Noise(n, rng);
    std::vector<double> plainOut(n, 1.0), fastOut(n, 2.0);
    FilterRowsPlain(in.data(), plainOut.data(), n, cascade.rows, w0, cascade.den.data(),
                    cascade.num.data(), plainState.data());
    FilterRowsOn(path, in.data(), fastOut.data(), n, cascade.rows, w0, cascade.den.data(),
                 cascade.num.data(), fastState.data());
    auto out = SameBits(plainOut, fastOut, "output");
    if (!out) return out << " (call " << call << ", n " << n << ")";
    auto st = SameBits(plainState, fastState, "state");
    if (!st) return st << " (call " << call << ", n " << n << ")";
  }
  return ::testing::AssertionSuccess();
}

std::string PathName(FilterKernelPath path) {
  switch (path) {
    case FilterKernelPath::Plain: return "Plain";
    case FilterKernelPath::Sse2: return "Sse2";
    case FilterKernelPath::Avx2: return "Avx2";
    case FilterKernelPath::Avx512: return "Avx512";
  }
  return "?";
}

class VectorCopy : public ::testing::TestWithParam<FilterKernelPath> {
 protected:
  void SetUp() override {
    if (!FilterKernelAvailable(GetParam()))
      GTEST_SKIP() << PathName(GetParam()) << " is not available on this processor";
  }
};

const double kCentres[] = {0.0, kHalfPi, kPi, 0.7853981633974483, 2.9, 1e-3};
const int kBlockLengths[] = {1, 2, 3, 7, 64, 480, 512, 4096};

TEST_P(VectorCopy, MatchesPlainLoopOnRandomRows) {
  std::mt19937_64 rng(20240917);
  for (int rows = 1; rows <= 21; ++rows) {
    for (double w0 : kCentres) {
      for (int n : kBlockLengths) {
        const Cascade cascade = RandomCascade(rows, rows % 2 == 1, rng);
        // Two blocks of n, then one of another length: the state carries over.
        const std::vector<int> calls = {n, n, 1 + (n * 7) % 13};
        ASSERT_TRUE(RunsAlike(GetParam(), cascade, w0, calls, rng))
            << "rows " << rows << ", w0 " << w0 << ", n " << n;
      }
    }
  }
}

// A state that does not start at zero, as after a block that ended mid-sound.
TEST_P(VectorCopy, MatchesPlainLoopFromNonZeroState) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> s(-2.0, 2.0);
  for (int rows : {1, 2, 4, 5, 8, 9, 17, 21}) {
    for (int n : {1, 3, 512}) {
      Cascade cascade = RandomCascade(rows, false, rng);
      for (double& v : cascade.state) v = s(rng);
      ASSERT_TRUE(RunsAlike(GetParam(), cascade, 1.1, {n, n}, rng))
          << "rows " << rows << ", n " << n;
    }
  }
}

// Cascades from the designers, longer ones included (order 80 has 41 rows,
// order 256 the effect's longest cascade of 129; both run as several groups
// of rows).
TEST_P(VectorCopy, MatchesPlainLoopOnDesignedCascades) {
  struct Design {
    FilterType type;
    int order;
    double gain, bandGain;
  };
  const Design designs[] = {
      {Butterworth, 1, 6.0, 3.0},  {Butterworth, 5, -12.0, -9.0}, {ChebyshevI, 10, 9.0, 8.0},
      {ChebyshevII, 20, 12.0, 1.0}, {Elliptic, 10, 12.0, 11.0},   {Elliptic, 40, -15.0, -14.0},
      {Butterworth, 80, 6.0, 3.0},  {ChebyshevI, 63, 4.0, 3.0},   {Butterworth, 256, 3.0, 1.5},
  };
  const double centres[] = {0.0, kHalfPi, kPi, kTwoPi * 5.0 / 44.1};
  std::mt19937_64 rng(99);
  for (const Design& design : designs) {
    for (double w0 : centres) {
      const int rows = sectionCount(design.order) + 1;
      std::vector<double> analogNum(3 * rows), analogDen(3 * rows), num(5 * rows), den(5 * rows);
      Cascade cascade;
      cascade.rows = rows;
      cascade.num.assign(3 * rows, 0.0);
      cascade.den.assign(3 * rows, 0.0);
      cascade.state.assign(4 * rows, 0.0);
      const SectionCascade arrays{analogNum.data(), analogDen.data(), cascade.num.data(),
                                  cascade.den.data(), num.data(),       den.data()};
      const double dw = kTwoPi * 1.0 / 44.1;
      const double bandCentre = w0 == 0.0 ? kTwoPi * 3.0 / 44.1 : w0;
      switch (design.type) {
        case Butterworth:
          designButterworth(design.order, 0.0, design.gain, design.bandGain, bandCentre, dw, arrays);
          break;
        case ChebyshevI:
          designChebyshev1(design.order, 0.0, design.gain, design.bandGain, bandCentre, dw, arrays);
          break;
        case ChebyshevII:
          designChebyshev2(design.order, 0.0, design.gain, design.bandGain, bandCentre, dw, arrays);
          break;
        case Elliptic:
          designElliptic(design.order, 0.0, design.gain, design.bandGain, bandCentre, dw,
                         design.gain > 0 ? 0.01 : -0.01, 1e-12, arrays);
          break;
      }
      for (double v : cascade.num) ASSERT_TRUE(std::isfinite(v)) << "order " << design.order;
      for (double v : cascade.den) ASSERT_TRUE(std::isfinite(v)) << "order " << design.order;
      ASSERT_TRUE(RunsAlike(GetParam(), cascade, w0, {480, 7, 4096, 1, 512}, rng))
          << "type " << design.type << ", order " << design.order << ", w0 " << w0;
    }
  }
}

// One array for input and output: both loops zero it first, so both filter
// silence; the vector copy reads each sample before it writes it.
TEST_P(VectorCopy, SameArrayForInputAndOutputBehavesAsPlainLoop) {
  std::mt19937_64 rng(3);
  for (int rows : {1, 3, 6, 21}) {
    Cascade cascade = RandomCascade(rows, false, rng);
    std::uniform_real_distribution<double> s(-1.0, 1.0);
    for (double& v : cascade.state) v = s(rng);
    std::vector<double> plainBuf = Noise(64, rng), fastBuf = plainBuf;
    std::vector<double> plainState = cascade.state, fastState = cascade.state;
    FilterRowsPlain(plainBuf.data(), plainBuf.data(), 64, rows, 0.5, cascade.den.data(),
                    cascade.num.data(), plainState.data());
    FilterRowsOn(GetParam(), fastBuf.data(), fastBuf.data(), 64, rows, 0.5, cascade.den.data(),
                 cascade.num.data(), fastState.data());
    EXPECT_TRUE(SameBits(plainBuf, fastBuf, "output")) << "rows " << rows;
    EXPECT_TRUE(SameBits(plainState, fastState, "state")) << "rows " << rows;
  }
}

// No samples leave output and state alone; no rows copy the input.
TEST_P(VectorCopy, NoSamplesOrNoRows) {
  std::mt19937_64 rng(5);
  Cascade cascade = RandomCascade(4, false, rng);
  for (double& v : cascade.state) v = 0.25;
  const std::vector<double> in = Noise(8, rng);
  std::vector<double> out(8, 9.0);
  std::vector<double> state = cascade.state;
  FilterRowsOn(GetParam(), in.data(), out.data(), 0, 4, 0.3, cascade.den.data(),
               cascade.num.data(), state.data());
  EXPECT_TRUE(SameBits(std::vector<double>(8, 9.0), out, "output"));
  EXPECT_TRUE(SameBits(cascade.state, state, "state"));

  FilterRowsOn(GetParam(), in.data(), out.data(), 8, 0, 0.3, cascade.den.data(),
               cascade.num.data(), state.data());
  EXPECT_TRUE(SameBits(in, out, "output"));
  EXPECT_TRUE(SameBits(cascade.state, state, "state"));
}

#if defined(__SSE2__)
// The effect runs its blocks with denormals flushed to zero (and read as
// zero); the copies must agree under that control word too. A slowly
// decaying cascade fed a tiny impulse and then silence passes through the
// denormal range.
TEST_P(VectorCopy, MatchesPlainLoopWithDenormalsFlushed) {
  const unsigned saved = _mm_getcsr();
  _mm_setcsr(saved | 0x8040u);  // flush to zero, denormals are zero
  std::mt19937_64 rng(17);
  bool agreed = true;
  for (int rows : {1, 3, 6, 11, 21}) {
    Cascade cascade = RandomCascade(rows, rows % 2 == 1, rng);
    std::vector<double> plainState = cascade.state, fastState = cascade.state;
    for (int call = 0; call < 4 && agreed; ++call) {
      std::vector<double> in(512, 0.0), plainOut(512), fastOut(512);
      if (call == 0) in[0] = 1e-300;
      FilterRowsPlain(in.data(), plainOut.data(), 512, rows, 0.4, cascade.den.data(),
                      cascade.num.data(), plainState.data());
      FilterRowsOn(GetParam(), in.data(), fastOut.data(), 512, rows, 0.4, cascade.den.data(),
                   cascade.num.data(), fastState.data());
      const auto out = SameBits(plainOut, fastOut, "output");
      const auto st = SameBits(plainState, fastState, "state");
      EXPECT_TRUE(out) << "rows " << rows << ", call " << call;
      EXPECT_TRUE(st) << "rows " << rows << ", call " << call;
      agreed = out && st;
    }
  }
  _mm_setcsr(saved);
}
#endif

INSTANTIATE_TEST_SUITE_P(FilterKernel, VectorCopy,
                         ::testing::Values(FilterKernelPath::Sse2, FilterKernelPath::Avx2,
                                           FilterKernelPath::Avx512),
                         [](const auto& info) { return PathName(info.param); });

// FilterRowsFast is the copy of the chosen level: what the processor and the
// system support, or the lower level QUOREL_VECTOR_LEVEL names (the tests
// also run with it set to each lower level, tests/engine/CMakeLists.txt).
TEST(FilterRowsFast, RunsTheChosenCopy) {
  const FilterKernelPath chosen = FilterKernelChosen();
  EXPECT_TRUE(FilterKernelAvailable(chosen));
#if defined(QUOREL_WIDE_COPIES)
  EXPECT_EQ(chosen, dsp::ChosenVectorLevel()) << "both x86 builds carry every copy";
#endif
  std::mt19937_64 rng(11);
  const Cascade cascade = RandomCascade(9, true, rng);
  const std::vector<double> in = Noise(300, rng);
  std::vector<double> a(300), b(300);
  std::vector<double> sa = cascade.state, sb = cascade.state;
  FilterRowsFast(in.data(), a.data(), 300, 9, 2.2, cascade.den.data(), cascade.num.data(),
                 sa.data());
  FilterRowsPlain(in.data(), b.data(), 300, 9, 2.2, cascade.den.data(), cascade.num.data(),
                  sb.data());
  EXPECT_TRUE(SameBits(b, a, "output"));
  EXPECT_TRUE(SameBits(sb, sa, "state"));
}

// The three exact centres, and their neighbours that go through the cosine.
TEST(RotationCoefficients, ExactCentresAndTheirNeighbours) {
  struct Case {
    double w0, c, d;
  };
  const Case exact[] = {{0.0, 1.0, 0.0}, {kHalfPi, 0.0, 1.0}, {kPi, -1.0, 0.0}};
  for (const Case& e : exact) {
    double c = 5, d = 5;
    RotationCoefficients(e.w0, &c, &d);
    EXPECT_EQ(c, e.c) << "w0 " << e.w0;
    EXPECT_EQ(d, e.d) << "w0 " << e.w0;
    EXPECT_FALSE(std::signbit(d)) << "w0 " << e.w0;
  }
  double c, d;
  RotationCoefficients(std::nextafter(kHalfPi, 0.0), &c, &d);
  EXPECT_NE(c, 0.0);
  EXPECT_GT(c, 0.0);
  RotationCoefficients(1.0, &c, &d);
  EXPECT_EQ(c, std::cos(1.0));
  EXPECT_EQ(d, std::sqrt(1.0 - std::cos(1.0) * std::cos(1.0)));
}

// The reference itself: at w0 = 0 every row is an ordinary transposed
// direct-form II section of the prototype row, to the bit.
TEST(FilterRowsPlain, AtZeroCentreIsTransposedDirectFormCascade) {
  std::mt19937_64 rng(13);
  const Cascade cascade = RandomCascade(5, true, rng);
  const std::vector<double> in = Noise(256, rng);
  std::vector<double> out(256), state = cascade.state;
  FilterRowsPlain(in.data(), out.data(), 256, 5, 0.0, cascade.den.data(), cascade.num.data(),
                  state.data());

  std::vector<double> expected(256);
  std::vector<double> z(2 * 5, 0.0);
  for (int i = 0; i < 256; ++i) {
    double t = in[i];
    for (int k = 0; k < 5; ++k) {
      const double* b = &cascade.num[3 * k];
      const double* a = &cascade.den[3 * k];
      const double y = b[0] * t + z[2 * k];
      z[2 * k] = b[1] * t - a[1] * y + z[2 * k + 1];
      z[2 * k + 1] = b[2] * t - a[2] * y;
      t = y;
    }
    expected[i] = t;
  }
  EXPECT_TRUE(SameBits(expected, out, "output"));
}

// A row (g, 0, 0) over (1, 0, 0) multiplies by g at any centre, and an impulse
// through a row (1, 0, 0) comes out unchanged.
TEST(FilterRowsPlain, GainRowScalesAndUnitRowPassesAnImpulse) {
  const double num[] = {0.5, 0.0, 0.0};
  const double den[] = {1.0, 0.0, 0.0};
  const double unitNum[] = {1.0, 0.0, 0.0};
  for (double w0 : {0.0, 0.9, kHalfPi, kPi}) {
    std::vector<double> in(16, 0.0), out(16), state(4, 0.0);
    in[0] = 1.0;
    FilterRowsPlain(in.data(), out.data(), 16, 1, w0, den, unitNum, state.data());
    EXPECT_TRUE(SameBits(in, out, "impulse")) << "w0 " << w0;
    in = {3.0, -1.0, 0.25};
    out.assign(3, 0.0);
    FilterRowsPlain(in.data(), out.data(), 3, 1, w0, den, num, state.data());
    EXPECT_TRUE(SameBits({1.5, -0.5, 0.125}, out, "scaled")) << "w0 " << w0;
  }
}

}  // namespace
