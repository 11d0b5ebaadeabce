// Reading numbers back from field texts and writing them bounded.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "ui/field_text.h"
#include "tests/support/decimal_comma_locale.h"

namespace {

// Leading blanks and a sign are accepted, and either '.' or ',' serves as the point, but just
// once: "1,2.3" stops at the second separator and gives 1.2. An exponent counts only when digits
// follow it, so "1e+" is 1. Text with no leading number gives 0, and so do "inf" and "nan".
TEST(ReadNumber, TakesTheLongestLeadingDecimalNumber) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"6", 6},          {"  -2.5kHz", -2.5}, {"+.5", 0.5},     {"1e3", 1000},
               {"1e", 1},          {"1e+", 1},          {"2.7", 2.7},     {"abc", 0},
               {"", 0},            {"-", 0},            {".", 0},         {"0x10", 0},
               {"inf", 0},         {"nan", 0},          {"5.", 5},        {"\t\n 7E-1x", 0.7},
               {"44.100000", 44.1}, {"1e-400", 0},  {"44,1", 44.1},   {"-0,5e1", -5},
               {",25", 0.25},       {"5,", 5},          {"1,2.3", 1.2},   {"1.2,3", 1.2},
               {",", 0},            {"1,5e-1x", 0.15}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadNumber(c.text), c.value) << '"' << c.text << '"';
  // Exact equality, where the loop above allows a few units in the last place: both separators
  // must lead to the same double.
  EXPECT_EQ(ReadNumber("0,1"), ReadNumber("0.1"));
  EXPECT_EQ(ReadNumber("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ReadNumber("-1e999"), -std::numeric_limits<double>::infinity());
}

// Hexadecimal digits after the point are sixteenths, so "-0X.8" is -(8/16) = -0.5, and "0x1p3" is
// 1 * 2^3 = 8. Unlike atof, "nan" gives 0, so no NaN comes from typing it.
TEST(ReadTypedNumber, AlsoReadsInfinitiesAndHexadecimalNumbersAsAtofDoes) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* text;
    double value;
  } cases[] = {{"inf", inf},   {" -Infinity", -inf}, {"INFx", inf}, {"0x1p3", 8},  {"-0X.8", -0.5},
               {"0x", 0},      {"0x1p99999", inf},  {"nan", 0},    {"44,1", 44.1}, {"2.5", 2.5}};
  for (const auto& c : cases) EXPECT_EQ(ReadTypedNumber(c.text), c.value) << '"' << c.text << '"';
}

// No exponent is read, so "1e3" is 1, and values beyond 32 bits stop at the nearest limit. The
// lowest one is spelled -2147483647 - 1 because the literal 2147483648 does not fit an int.
TEST(ReadInteger, StopsAtTheFirstNonDigit) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"5", 5},   {"2.7", 2},     {" -3x", -3},          {"+8", 8},
               {"x1", 0},  {"", 0},        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
               {"1e3", 1}};
  for (const auto& c : cases) EXPECT_EQ(ReadInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(FormatNumber, IsBoundedForAnyDouble) {
  const std::string huge = FormatNumber("%f", 1e308);
  EXPECT_GT(huge.size(), 300u);
  // The six decimals at the very end show that the long text was not cut.
  EXPECT_EQ(huge.substr(huge.size() - 7), ".000000");
  EXPECT_EQ(FormatNumber("%f", -1.7976931348623157e308).size(), 317u);  // sign, 309 digits, 7
  EXPECT_EQ(FormatNumber("%1.2f", 5.123), "5.12");
  EXPECT_EQ(FormatNumber("%g", 5.5125), "5.5125");
  EXPECT_EQ(FormatInteger("%d", -2147483647 - 1), "-2147483648");
}

// Exact ties go to the even digit: 0.125 gives "0.12" and 2.5 gives "2", while 0.055 is stored
// slightly above the tie and gives "0.06". A format of another kind, or one with text after it,
// yields an empty string.
TEST(FormatNumber, WritesTheCLocalesTextsOfItsFormats) {
  const struct {
    const char* format;
    double value;
    const char* text;
  } cases[] = {{"%1.2f", 0.055, "0.06"},  {"%1.2f", 0.125, "0.12"}, {"%1.2f", -0.004, "-0.00"},
               {"%1.f", 2.5, "2"},        {"%1.f", 3.5, "4"},      {"%1.0f", 1e21, "1000000000000000000000"},
               {"%f", 44.1, "44.100000"}, {"%5.1f", 2.25, "  2.2"}, {"%g", 11.025, "11.025"},
               {"%g", 2.22e-16, "2.22e-16"}, {"%g", 1e6, "1e+06"}, {"%g", 123456.5, "123456"},
               {"%.0g", 0.5, "0.5"},      {"%e", 1.5, "1.500000e+00"}, {"%f", -INFINITY, "-inf"},
               {"%1.3f", NAN, "nan"},     {"%s", 1.0, ""},          {"%1.2fx", 1.0, ""}};
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.format, c.value), c.text) << c.format << " " << c.value;
  EXPECT_EQ(FormatInteger("%d", 48000), "48000");
  EXPECT_EQ(FormatInteger("%3d", -5), " -5");
  EXPECT_EQ(FormatInteger("%f", 5), "");
  // "0." and 2046 decimals make 2048 characters.
  EXPECT_EQ(FormatFixed(1e-7, 2046).size(), 2048u);
}

#ifndef _WIN32
// glibc's printf is exact in the C locale: it is the yardstick for random
// values of every magnitude and the precisions the dialog uses.
TEST(FormatNumber, MatchesPrintfInTheCLocale) {
  std::mt19937_64 random(21);
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  const char* formats[] = {"%1.f", "%1.0f", "%1.1f", "%1.2f", "%1.3f", "%1.6f", "%f", "%g", "%1.12f"};
  // Ample room: values stay within 1e31 in magnitude, so the longest text has a sign, 31 digits,
  // the point and 12 decimals.
  char expected[512];
  for (int i = 0; i < 20000; ++i) {
    const double v = mantissa(random) * std::pow(10.0, exponent(random));
    for (const char* f : formats) {
      std::snprintf(expected, sizeof expected, f, v);
      ASSERT_EQ(FormatNumber(f, v), expected) << f << " of " << v;
    }
  }
}
#endif

// 44.1 keeps "44.10" because that reads back as the same double. 0.055 would become "0.06", a
// different value, so the shortest exact text is used instead. Negative zero keeps its sign.
TEST(FormatRestored, GivesTwoDecimalsWhenTheyReadBackElseTheShortestTextThatDoes) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{5.0, "5.00"},  {0.055, "0.055"}, {0.004, "0.004"}, {44.1, "44.10"}, {11.025, "11.025"},
               {-0.0, "-0.00"}, {1e-5, "1e-05"},  {1e-300, "1e-300"}, {-2.25, "-2.25"}, {NAN, "nan"}};
  for (const auto& c : cases) EXPECT_EQ(FormatRestored(c.value), c.text) << c.value;
  // Any finite double reads back bit for bit.
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    // Random bit patterns, not random values, reach every exponent, subnormals included.
    uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // Infinities and NaNs cannot make the round trip, since ReadNumber takes their texts as 0.
    if (!std::isfinite(v)) continue;
    const double read = ReadNumber(FormatRestored(v));
    // Comparing bytes also tells -0.0 from 0.0, which == would not.
    ASSERT_EQ(std::memcmp(&read, &v, sizeof v), 0) << FormatRestored(v);
  }
}

// A decimal-comma C locale changes what printf writes, not what the fields
// write or read.
TEST(FieldNumbers, IgnoreADecimalCommaLocale) {
  // The locale belongs to the whole process, so this object must outlive every check below; its
  // destructor restores the old one on an early return too.
  test_support::DecimalCommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << comma.why();
  char printed[32];
  // Proves that the locale really affects printf; otherwise the checks below would pass without
  // testing anything.
  std::snprintf(printed, sizeof printed, "%1.1f", 44.1);
  ASSERT_STREQ(printed, "44,1") << "the locale does not write a decimal comma";
  EXPECT_EQ(FormatNumber("%1.2f", 5.125), "5.12");
  EXPECT_EQ(FormatNumber("%f", 44.1), "44.100000");
  EXPECT_EQ(FormatNumber("%g", 11.025), "11.025");
  EXPECT_EQ(FormatFixed(-1.5, 3), "-1.500");
  // A reader that followed this locale would stop at the '.' and return 44.
  EXPECT_EQ(ReadNumber("44.1"), 44.1);
  EXPECT_EQ(ReadNumber("44,1"), 44.1);
  EXPECT_EQ(ReadTypedNumber("5.123"), 5.123);
}

// Fractions are dropped toward zero, so -1.5 gives -1, not -2. A plain cast of an out-of-range
// value or NaN is undefined in C++, hence the fixed results: the nearest limit, and 0 for NaN.
TEST(TruncateToInt32, SaturatesOutsideTheRange) {
  EXPECT_EQ(TruncateToInt32(48000.9), 48000);
  EXPECT_EQ(TruncateToInt32(-1.5), -1);
  EXPECT_EQ(TruncateToInt32(1e12), 2147483647);
  EXPECT_EQ(TruncateToInt32(-1e12), -2147483647 - 1);
  EXPECT_EQ(TruncateToInt32(std::nan("")), 0);
}

}  // namespace
