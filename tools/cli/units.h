// Numbers as the programs' options take them: strict, locale-free, finite,
// with the units a user writes. A frequency is `5`, `5k`, `5kHz` or `5000Hz`
// and is held in kHz (a bare number is kHz, as in the dialog's fields); a
// gain is `6` or `6dB`; a rate in Hz is `44100`, `44.1k` or `44.1kHz`.
#pragma once

#include <cstdint>
#include <string>

// A frequency in kHz; `bare` tells that no unit was written, so a caller can
// hint that the number was meant as Hz.
struct Frequency {
  double kHz = 0;
  bool bare = false;
};

// Each returns false, leaving out alone, for text that is not one number in
// the unit's spellings, or that is not finite. The rule (a short phrase
// naming the accepted forms) is what the caller reports.
bool ParseFrequency(const std::string& text, Frequency& out);
bool ParseGain(const std::string& text, double& dB);
bool ParseRateHz(const std::string& text, double& hz);
bool ParseWholeNumber(const std::string& text, int64_t& out);
bool ParsePlainNumber(const std::string& text, double& out);

inline constexpr char kFrequencyForms[] = "a finite number of kHz: 5, 5k, 5kHz or 5000Hz";
inline constexpr char kGainForms[] = "a finite number of dB: 6 or 6dB";
inline constexpr char kRateForms[] = "a finite number of Hz: 44100, 44.1k or 44.1kHz";
inline constexpr char kWholeForms[] = "a whole number";

// The shortest text that reads back as v ("5", "22.05", "0.004").
std::string ShortestText(double v);
