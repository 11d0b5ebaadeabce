/*
 * Reads numbers with optional units from option text and writes doubles back as text.
 * NumberWithRest splits off the leading number, and the functions for frequencies, gains, rates
 * and plain numbers then decide which remainder they accept. Whole numbers have their own integer
 * path, so they are not rounded through a double.
 */
#include "tools/cli/units.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// One finite number in `text` followed by exactly `rest`; a leading '+' is
// taken as from_chars does not.
bool NumberWithRest(std::string_view text, double& value, std::string_view& rest) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  // from_chars also reads "inf" and "nan", so the value needs its own test; a number too large for
  // a double, such as 1e999, comes back as an error code.
  if (r.ec != std::errc() || !std::isfinite(v)) return false;
  value = v;
  // rest is a view into the caller's text and must not outlive it. "5kHz" gives 5 and "kHz".
  rest = text.substr(static_cast<size_t>(r.ptr - text.data()));
  return true;
}

// Folds ASCII letters by hand, so the result does not depend on the locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

enum class Unit { None, Hz, kHz, Unknown };

Unit FrequencyUnit(std::string_view unit) {
  if (unit.empty()) return Unit::None;
  if (EqualsIgnoringCase(unit, "k") || EqualsIgnoringCase(unit, "khz")) return Unit::kHz;
  if (EqualsIgnoringCase(unit, "hz")) return Unit::Hz;
  return Unit::Unknown;
}

}  // namespace

bool ParseFrequency(const std::string& text, Frequency& out) {
  double v = 0;
  std::string_view rest;
  if (!NumberWithRest(text, v, rest)) return false;
  // Hz are divided, not scaled by 0.001, so 44100Hz is the double of 44.1.
  switch (FrequencyUnit(rest)) {
    case Unit::None: out = {v, true}; return true;
    case Unit::kHz: out = {v, false}; return true;
    case Unit::Hz: out = {v / 1000.0, false}; return true;
    case Unit::Unknown: break;
  }
  return false;
}

bool ParseGain(const std::string& text, double& dB) {
  double v = 0;
  std::string_view rest;
  if (!NumberWithRest(text, v, rest) || !(rest.empty() || EqualsIgnoringCase(rest, "db"))) return false;
  dB = v;
  return true;
}

// A bare number is Hz here, unlike in ParseFrequency: 48 means 48 Hz and 48k means 48000 Hz.
bool ParseRateHz(const std::string& text, double& hz) {
  double v = 0;
  std::string_view rest;
  if (!NumberWithRest(text, v, rest)) return false;
  switch (FrequencyUnit(rest)) {
    case Unit::None:
    case Unit::Hz: hz = v; return true;
    case Unit::kHz: hz = v * 1000.0; return std::isfinite(hz);
    case Unit::Unknown: break;
  }
  return false;
}

bool ParseWholeNumber(const std::string& text, int64_t& out) {
  std::string_view t(text);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty() || t.front() == '+') return false;
  int64_t v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // The parse must reach the end of the text, so "5.5" and "5k" are refused, not cut to 5.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  out = v;
  return true;
}

bool ParsePlainNumber(const std::string& text, double& out) {
  double v = 0;
  std::string_view rest;
  if (!NumberWithRest(text, v, rest) || !rest.empty()) return false;
  out = v;
  return true;
}

// 64 characters hold the shortest form of any double. NaN and infinity come out as words, which
// CheckBand's messages use.
std::string ShortestText(double v) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}
