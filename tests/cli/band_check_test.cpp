// The request rules both programs apply before any work, with messages that
// name the field, its value and the rule.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tools/cli/band_options.h"

namespace {

// Checks CheckBand by starting from a band that passes, changing it, and looking at the verdict
// and the message. The accepted bands come first; the refusals are a table whose rows hold a
// change, the labels to use, words the message must contain and, where given, one it must not. The
// labels decide how a field is named: as an option such as --f0, or as a field read from band.bin.
// Messages are matched by fragments, so the wording between them may change without breaking a
// test.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// An elliptic boost with its gains in the required order, G 12 above GB 11 above Gs 1 above G0,
// which the messages below show as 0 dB. The gain cases each break this order or make a gain
// non-finite.
AskedBand Boost() {
  return {.type = 4, .N = 6, .Fs = 44.1, .f0 = 5, .Df = 1, .G = 12, .GB = 11, .Gs = 1};
}

TEST(BandCheck, ValidBandsPass) {
  std::string error;
  EXPECT_TRUE(CheckBand(Boost(), BandLabels{}, error)) << error;
  AskedBand cut = Boost();
  // A cut mirrors the boost, so the three signs must change together: -12, -11, -1, then G0 at 0.
  cut.G = -12, cut.GB = -11, cut.Gs = -1;
  EXPECT_TRUE(CheckBand(cut, BandLabels{}, error)) << error;
  // G equal to G0 passes the signal through: GB and Gs do not matter.
  AskedBand flat = Boost();
  flat.G = 0, flat.GB = 40, flat.Gs = -3;
  EXPECT_TRUE(CheckBand(flat, BandLabels{}, error)) << error;
  // Gs is the elliptic type's only.
  AskedBand butterworth = Boost();
  butterworth.type = 1, butterworth.Gs = 20;
  EXPECT_TRUE(CheckBand(butterworth, BandLabels{}, error)) << error;
}

// A non-finite value is expected without a unit, as in "f0 nan from band.bin", where a finite one
// reads "Df -1 kHz from band.bin".
TEST(BandCheck, RefusalsNameTheFieldTheValueAndTheRule) {
  const BandLabels options;
  const BandLabels file = BandLabels::FromFile("band.bin");
  BandLabels bareF0;
  // Marks f0 as typed without a unit, which allows the hint about Hz. 5000 read as Hz is 5 kHz and
  // fits below 22.05 kHz, so the hint is expected; 30000 would still be 30 kHz, so it is not.
  bareF0.f0.bare = true;
  const struct {
    const char* name;
    std::function<void(AskedBand&)> change;
    // A reference, so the label objects have to be declared before the table and outlive it.
    const BandLabels& labels;
    std::vector<std::string> words;  // each in the message
    const char* absent;              // never in it
  } cases[] = {
      {"f0 above half the rate", [](AskedBand& b) { b.f0 = 30; }, options,
       {"--f0 30 kHz", "above half the sample rate, 22.05 kHz"}, "did you mean"},
      {"f0 at half the rate", [](AskedBand& b) { b.f0 = 22.05; }, options, {"--f0 22.05 kHz", "at half"}, nullptr},
      {"f0 in Hz by mistake", [](AskedBand& b) { b.f0 = 5000; }, bareF0,
       {"--f0 5000 kHz", "22.05 kHz", "did you mean 5000 Hz? write 5000Hz or 5k"}, nullptr},
      {"f0 too high even as Hz", [](AskedBand& b) { b.f0 = 30000; }, bareF0, {"--f0 30000 kHz"}, "did you mean"},
      {"f0 zero", [](AskedBand& b) { b.f0 = 0; }, options, {"--f0 0 kHz", "not above 0"}, nullptr},
      {"Df above half the rate", [](AskedBand& b) { b.Df = 23; }, options, {"--df 23 kHz", "22.05"}, nullptr},
      {"Df negative from a file", [](AskedBand& b) { b.Df = -1; }, file, {"Df -1 kHz from band.bin", "not above 0"},
       nullptr},
      {"f0 NaN from a file", [](AskedBand& b) { b.f0 = kNaN; }, file, {"f0 nan from band.bin", "not a finite"},
       nullptr},
      {"rate zero from a file", [](AskedBand& b) { b.Fs = 0; }, file, {"Fs 0 kHz from band.bin", "above 0"}, nullptr},
      {"rate NaN", [](AskedBand& b) { b.Fs = kNaN; }, file, {"Fs nan", "sample rate"}, nullptr},
      {"order zero", [](AskedBand& b) { b.N = 0; }, file, {"N 0 from band.bin", "from 1 to 256"}, "highest"},
      {"order above the highest", [](AskedBand& b) { b.N = 2147483647; }, file,
       {"N 2147483647 from band.bin", "from 1 to 256", "highest"}, nullptr},
      {"type 5", [](AskedBand& b) { b.type = 5; }, file, {"type 5 from band.bin", "butterworth"}, nullptr},
      {"G infinite", [](AskedBand& b) { b.G = kInf; }, options, {"--g inf", "finite"}, nullptr},
      {"Gs NaN", [](AskedBand& b) { b.Gs = kNaN; }, file, {"Gs nan from band.bin", "finite"}, nullptr},
      {"GB above G", [](AskedBand& b) { b.GB = 13; }, options,
       {"--gb 13 dB", "out of order", "between 0 dB (G0) and 12 dB (G)"}, nullptr},
      {"GB equal to G", [](AskedBand& b) { b.GB = 12; }, options, {"--gb 12 dB", "out of order"}, nullptr},
      {"GB at G0", [](AskedBand& b) { b.GB = 0; }, options, {"--gb 0 dB", "out of order"}, nullptr},
      {"GB on the other side in a cut", [](AskedBand& b) { b.G = -12, b.GB = 3, b.Gs = 1; }, options,
       {"--gb 3 dB", "-12 dB (G)"}, nullptr},
      {"Gs equal to GB", [](AskedBand& b) { b.Gs = 11; }, options,
       {"--gs 11 dB", "elliptic", "11 dB (GB)"}, nullptr},
      {"Gs below G0", [](AskedBand& b) { b.Gs = -1; }, file, {"Gs -1 dB from band.bin", "out of order"}, nullptr},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so that one change cannot carry over into the next.
    AskedBand b = Boost();
    c.change(b);
    std::string error;
    EXPECT_FALSE(CheckBand(b, c.labels, error)) << c.name;
    for (const std::string& w : c.words) EXPECT_NE(error.find(w), std::string::npos) << c.name << ": " << error;
    // A null entry means there is no forbidden text; it must not reach find, which needs a real
    // string.
    if (c.absent) {
      EXPECT_EQ(error.find(c.absent), std::string::npos) << c.name << ": " << error;
    }
    // The message has to stay on a single line, whichever rule refused the band.
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
  }
}

}  // namespace
