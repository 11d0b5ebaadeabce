// The spellings the options take for frequencies, gains, rates and whole
// numbers, and the ones they refuse.
#include <gtest/gtest.h>

#include <string>

#include "tools/cli/units.h"

namespace {

// Runs tables of spellings through the four parsers, each of which returns whether it took the
// text and writes the value through its second argument. Accepted values are compared exactly, not
// within a tolerance, so the parsers must round to the same double as the literal. The last test
// gathers the refusals, among them blanks, wrong units, non-finite words and numbers too large to
// hold.
TEST(Units, FrequenciesAreKilohertzWithTheirUnits) {
  const struct {
    const char* text;
    double kHz;
    bool bare;
  } cases[] = {
      {"5", 5.0, true},          {"5k", 5.0, false},        {"5kHz", 5.0, false},     {"5khz", 5.0, false},
      {"5KHZ", 5.0, false},      {"5000Hz", 5.0, false},    {"44100Hz", 44.1, false}, {"0.055", 0.055, true},
      {"+2.5k", 2.5, false},     {"1e3Hz", 1.0, false},     {"-3", -3.0, true},       {"22.05", 22.05, true},
  };
  for (const auto& c : cases) {
    Frequency f;
    ASSERT_TRUE(ParseFrequency(c.text, f)) << c.text;
    // Hz are divided by 1000, so 44100Hz is exactly the double of 44.1.
    EXPECT_EQ(f.kHz, c.kHz) << c.text;
    // Only a number with no unit at all counts as bare: "5" does, "5k" does not, though both give
    // 5 kHz.
    EXPECT_EQ(f.bare, c.bare) << c.text;
  }
}

TEST(Units, GainsAreDecibels) {
  const struct {
    const char* text;
    double dB;
  } cases[] = {{"6", 6.0}, {"6dB", 6.0}, {"-12.5db", -12.5}, {"+0.01DB", 0.01}, {"0", 0.0}};
  for (const auto& c : cases) {
    // Starts away from every expected value, so that the "0" case fails if nothing is written.
    double v = 99;
    ASSERT_TRUE(ParseGain(c.text, v)) << c.text;
    EXPECT_EQ(v, c.dB) << c.text;
  }
}

TEST(Units, RatesAreHertz) {
  const struct {
    const char* text;
    double hz;
  } cases[] = {{"44100", 44100}, {"44.1k", 44100}, {"44.1kHz", 44100}, {"48000Hz", 48000}};
  // A bare number is in Hz here, unlike in ParseFrequency, where it is in kHz.
  for (const auto& c : cases) {
    double v = 0;
    ASSERT_TRUE(ParseRateHz(c.text, v)) << c.text;
    EXPECT_EQ(v, c.hz) << c.text;
  }
}

TEST(Units, JunkEmptyAndNonFiniteTextIsRefused) {
  const char* junk[] = {"", " 5", "5 ", "five", "5x", "5kk", "5 kHz", "nan", "inf", "-inf", "1e999", "0x10",
                        "++5", "5dB", "5,5", "5.5.5"};
  for (const char* text : junk) {
    // Holds a value that no refused text spells, to show that a refusal leaves the result
    // untouched.
    Frequency f{7.0, false};
    EXPECT_FALSE(ParseFrequency(text, f)) << "'" << text << "'";
    EXPECT_EQ(f.kHz, 7.0) << "left alone: '" << text << "'";
  }
  for (const char* text : {"", "6 dB", "6Hz", "nan", "inf", "6dBs", "dB"}) {
    double v = 0;
    EXPECT_FALSE(ParseGain(text, v)) << "'" << text << "'";
  }
  for (const char* text : {"", "44.1.1", "44100 Hz", "1e400", "fast"}) {
    double v = 0;
    EXPECT_FALSE(ParseRateHz(text, v)) << "'" << text << "'";
  }
  // The long run of nines is beyond the int64_t range of about 9.22e18; "1e3" is refused although
  // its value is whole.
  for (const char* text : {"", "2.5", "5k", "x", "99999999999999999999", "1e3"}) {
    int64_t v = 0;
    EXPECT_FALSE(ParseWholeNumber(text, v)) << "'" << text << "'";
  }
}

}  // namespace
