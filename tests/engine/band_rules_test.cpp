// The rules every face applies: order limit, gain ordering, type spellings.
#include <gtest/gtest.h>

#include <string>

#include "engine/band_rules.h"

namespace {

// In each row the result lies strictly between 0 and r and takes the sign of r, whatever the sign
// of v: -3 against 10 becomes 3, 12 is brought down to 9, and 0 is raised to 1. With r at 0.5 a
// margin of 1 would leave that interval, and both rows give half of r, 0.25.
TEST(GainOrdering, Examples) {
  const struct {
    double v, r, expected;
  } cases[] = {{12, 10, 9},   {-3, 10, 3},  {0, 10, 1},   {0.8, 0.5, 0.25}, {0, 0.5, 0.25},
               {-12, -10, -9}, {3, -10, -3}, {-0.8, -0.5, -0.25}, {5, 3, 2}, {2, 3, 2}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(FitGain(c.v, c.r), c.expected) << c.v << " " << c.r;
}

// GB must lie strictly between G0 and G, and Gs strictly between G0 and GB. The two answers are
// independent: with GB = 13 the bandwidth gain is beyond G = 12, yet Gs = 3 still passes because
// it is measured against GB. With GB = 0 no room is left for Gs, so both fail.
TEST(GainOrdering, RequestOrder) {
  const struct {
    double G, GB, Gs;
    bool bandwidthOk, stopOk;
  } cases[] = {
      {12, 6, 3, true, true},     {-12, -6, -3, true, true},  {12, 12, 3, false, true},
      {12, 0, 3, false, false},   {12, 13, 3, false, true},  {12, 6, 6, true, false},
      {12, 6, -1, true, false},   {-12, 6, 3, false, true},   {0, 5, 9, true, true},  // G = G0: pass-through
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BandwidthGainInOrder(0.0, c.G, c.GB), c.bandwidthOk) << c.G << " " << c.GB;
    EXPECT_EQ(StopGainInOrder(0.0, c.G, c.GB, c.Gs), c.stopOk) << c.G << " " << c.GB << " " << c.Gs;
  }
}

// Values outside the range move to the nearer end instead of being refused, unlike in DesignBand,
// which rejects order 0.
TEST(OrderLimit, ClampHoldsToOneAndTheMaximum) {
  const struct {
    int32_t in, out;
  } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {7, 7}, {kMaxOrder, kMaxOrder}, {kMaxOrder + 1, kMaxOrder}, {INT32_MAX, kMaxOrder}};
  for (const auto& c : cases) EXPECT_EQ(ClampOrder(c.in), c.out) << c.in;
}

TEST(FilterTypes, SpellingsAndNames) {
  const struct {
    const char* text;
    FilterType type;
    const char* name;
  } accepted[] = {{"butterworth", Butterworth, "Butterworth"}, {"1", Butterworth, "Butterworth"},
                  {"chebyshev1", ChebyshevI, "Chebyshev I"},   {"2", ChebyshevI, "Chebyshev I"},
                  {"chebyshev2", ChebyshevII, "Chebyshev II"}, {"3", ChebyshevII, "Chebyshev II"},
                  {"elliptic", Elliptic, "Elliptic"},          {"4", Elliptic, "Elliptic"}};
  for (const auto& a : accepted) {
    // Starts from a type other than the expected one, so a parser that returned true without
    // storing anything would be caught.
    FilterType t = Elliptic == a.type ? Butterworth : Elliptic;
    ASSERT_TRUE(ParseFilterType(a.text, t)) << a.text;
    EXPECT_EQ(t, a.type) << a.text;
    ASSERT_NE(FindFilterType(t), nullptr);
    EXPECT_STREQ(FindFilterType(t)->name, a.name);
    // The keyword of a type reads back as that type.
    FilterType back = Butterworth;
    ASSERT_TRUE(ParseFilterType(FindFilterType(t)->keyword, back));
    EXPECT_EQ(back, t);
  }
  // The whole text has to match, case included: a display name, a leading zero or a trailing space
  // is enough for refusal, so a general number parser could not replace the comparison.
  for (const char* refused : {"", "0", "5", "01", "1 ", "Butterworth", "chebyshev", "elliptic2", "-1"}) {
    FilterType t = ChebyshevII;
    EXPECT_FALSE(ParseFilterType(refused, t)) << '"' << refused << '"';
    // A refused text must leave the caller's value as it was, so a caller can keep its present
    // type without saving it first.
    EXPECT_EQ(t, ChebyshevII) << refused;
  }
  for (int32_t n : {0, 5, -1, 100}) EXPECT_EQ(FindFilterType(n), nullptr) << n;
}

}  // namespace
