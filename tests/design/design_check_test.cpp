// The design check on cascades altered by hand: a gain moved by a little
// more than the tolerance, a pole moved next to the unit circle, and a shelf
// (w0 = 0), whose rotation is the plain delay.
#include <gtest/gtest.h>

#include <cmath>

#include "design/design.h"
#include "design/design_check.h"
#include "design_test_support.h"

using namespace design_test;

namespace {

struct Checked {
  CascadeStore store;
  DesignTarget target;
};

Checked Designed(FilterType type, int N, double w0) {
  Checked c{CascadeStore(N), {}};
  c.target = {type, N, 0.0, 12.0, type == ChebyshevII ? 1.0 : 9.0, 0.5, w0, 0.3};
  designByType(type, N, Band{0.0, 12.0, c.target.GB, 0.5, w0, 0.3}, c.store);
  return c;
}

DesignCheck Check(Checked& c) {
  const double cw = std::cos(c.target.w0);
  const double sw = c.target.w0 == 0.0 ? 0.0 : std::sqrt(1.0 - cw * cw);
  DesignCheck out;
  CheckDesign(c.target, c.store.view(), cw, sw, out);
  return out;
}

TEST(DesignCheckVerdict, AGainOffByMoreThanTheToleranceIsRefusedWhereItIsOff) {
  for (FilterType type : {Butterworth, ChebyshevI, ChebyshevII, Elliptic}) {
    Checked c = Designed(type, 7, 1.0);
    ASSERT_TRUE(Check(c).accepted()) << typeName(type);
    // 0.0174 dB more everywhere: row 0's numerator times 1.002.
    for (int j = 0; j < 3; ++j) c.store.protoNum[j] *= 1.002;
    const DesignCheck r = Check(c);
    EXPECT_EQ(r.verdict, CheckVerdict::Gain) << typeName(type);
    EXPECT_NEAR(r.gainRealised - r.gainAsked, 20 * std::log10(1.002), 1e-6) << typeName(type);
    // Within the tolerance it passes.
    for (int j = 0; j < 3; ++j) c.store.protoNum[j] *= 1.0005 / 1.002;
    EXPECT_TRUE(Check(c).accepted()) << typeName(type);
  }
}

TEST(DesignCheckVerdict, APoleNextToTheCircleIsRefusedWithItsRow) {
  Checked c = Designed(Butterworth, 9, 1.0);
  // Row 3's prototype poles at radius 1 - 1e-13 (ζ-plane angle 0.2): the
  // digital poles then lie about as near the circle.
  const double r = 1.0 - 1e-13;
  c.store.protoDen[3 * 3 + 1] = -2.0 * r * std::cos(0.2);
  c.store.protoDen[3 * 3 + 2] = r * r;
  const DesignCheck v = Check(c);
  EXPECT_EQ(v.verdict, CheckVerdict::PoleMargin);
  EXPECT_EQ(v.marginRow, 3);
  EXPECT_GT(v.margin, 0.0);
  EXPECT_LT(v.margin, 1e-12);
  // Outside the circle: a negative margin.
  c.store.protoDen[3 * 3 + 2] = 1.0 + 1e-9;
  EXPECT_LT(Check(c).margin, 0.0);
}

TEST(DesignCheckVerdict, ShelvesAtZeroAreJudgedOnTheirOneEdge) {
  for (FilterType type : {Butterworth, ChebyshevI, ChebyshevII, Elliptic}) {
    Checked c = Designed(type, 6, 0.0);
    const DesignCheck v = Check(c);
    EXPECT_TRUE(v.accepted()) << typeName(type) << ": " << GainPointName(v.gainPoint) << " " << v.gainRealised;
    EXPECT_NE(v.gainPoint, GainPoint::LowerEdge) << typeName(type);
  }
}

}  // namespace
