// Reading numbers back from field texts and writing them bounded.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/field_text.h"

namespace {

TEST(ReadNumber, TakesTheLongestLeadingDecimalNumber) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"6", 6},          {"  -2.5kHz", -2.5}, {"+.5", 0.5},     {"1e3", 1000},
               {"1e", 1},          {"1e+", 1},          {"2.7", 2.7},     {"abc", 0},
               {"", 0},            {"-", 0},            {".", 0},         {"0x10", 0},
               {"inf", 0},         {"nan", 0},          {"5.", 5},        {"\t\n 7E-1x", 0.7},
               {"44.100000", 44.1}, {"1e-400", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadNumber(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(ReadNumber("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ReadNumber("-1e999"), -std::numeric_limits<double>::infinity());
}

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
  EXPECT_EQ(huge.substr(huge.size() - 7), ".000000");
  EXPECT_EQ(FormatNumber("%f", -1.7976931348623157e308).size(), 317u);  // sign, 309 digits, 7
  EXPECT_EQ(FormatNumber("%1.2f", 5.123), "5.12");
  EXPECT_EQ(FormatNumber("%g", 5.5125), "5.5125");
  EXPECT_EQ(FormatInteger("%d", -2147483647 - 1), "-2147483648");
}

TEST(TruncateToInt32, SaturatesOutsideTheRange) {
  EXPECT_EQ(TruncateToInt32(48000.9), 48000);
  EXPECT_EQ(TruncateToInt32(-1.5), -1);
  EXPECT_EQ(TruncateToInt32(1e12), 2147483647);
  EXPECT_EQ(TruncateToInt32(-1e12), -2147483647 - 1);
  EXPECT_EQ(TruncateToInt32(std::nan("")), 0);
}

}  // namespace
