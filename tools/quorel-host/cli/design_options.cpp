/*
 * Turns parsed command-line options into the band's settings. ApplyDesignOptions reads the
 * settings file first and then writes each given option over its field, so the options win
 * wherever they stand on the command line. SettingsFromOptions adds the checks on the whole band,
 * which also cover file fields that no option replaced. The first failure ends the work with its
 * reason, and s may by then be partly changed.
 */
#include "tools/quorel-host/cli/design_options.h"

#include <cmath>

namespace {

constexpr int32_t kMaxOrder = 1000;

// A file holds any 60 bytes; the values must still describe a band.
bool CheckValues(const SavedSettings& s, std::string& error) {
  if (s.type < 1 || s.type > 4) {
    error = "filter type " + std::to_string(s.type) + " is not 1..4";
    return false;
  }
  if (s.N < 1 || s.N > kMaxOrder) {
    error = "order " + std::to_string(s.N) + " is not from 1 to " + std::to_string(kMaxOrder);
    return false;
  }
  const struct {
    const char* name;
    double value;
    bool positive;
  } values[] = {{"f0", s.f0, true}, {"Df", s.Df, true}, {"Fs", s.Fs, true},
                {"G", s.G, false}, {"GB", s.GB, false}, {"Gs", s.Gs, false}};
  for (const auto& v : values) {
    // NaN compares false with 0, so the finite test has to catch it.
    if (!std::isfinite(v.value) || (v.positive && v.value <= 0)) {
      error = std::string(v.name) + (v.positive ? " must be a positive number" : " must be a number");
      return false;
    }
  }
  return true;
}

}  // namespace

// The names carry no dashes, just as ApplyDesignOptions looks them up.
const std::vector<std::string>& DesignOptionNames() {
  static const std::vector<std::string> names = {"settings", "type", "order", "f0", "df", "g", "gb", "gs"};
  return names;
}

// A number is judged by its range alone and not tried as a name: 3 is accepted, 7 is refused with
// type already overwritten. Names must match exactly, in lower case.
bool ParseFilterType(const std::string& text, int32_t& type) {
  if (ParseInt(text, type)) return type >= 1 && type <= 4;
  const struct {
    const char* name;
    int32_t type;
  } names[] = {{"butterworth", 1}, {"chebyshev1", 2}, {"chebyshev2", 3}, {"elliptic", 4}};
  for (const auto& n : names) {
    if (text == n.name) {
      type = n.type;
      return true;
    }
  }
  return false;
}

bool ApplyDesignOptions(const ParsedArgs& parsed, SavedSettings& s, bool& fileGiven, std::string& error) {
  fileGiven = false;
  auto opt = [&](const char* name) -> const std::string* {
    auto it = parsed.options.find(name);
    return it == parsed.options.end() ? nullptr : &it->second;
  };
  if (const std::string* file = opt("settings")) {
    if (!ReadSettingsFile(*file, s, error)) return false;
    fileGiven = true;
  }
  if (const std::string* v = opt("type"); v && !ParseFilterType(*v, s.type)) {
    error = "--type needs 1..4 or butterworth, chebyshev1, chebyshev2, elliptic";
    return false;
  }
  if (const std::string* v = opt("order"); v && (!ParseInt(*v, s.N) || s.N < 1 || s.N > kMaxOrder)) {
    error = "--order needs a whole number from 1 to " + std::to_string(kMaxOrder);
    return false;
  }
  // Each entry points into s, so a value is parsed straight into its field and stays there even
  // when the sign test refuses it.
  struct {
    const char* name;
    double* field;
    bool positive;
  } numbers[] = {{"f0", &s.f0, true}, {"df", &s.Df, true}, {"g", &s.G, false},
                 {"gb", &s.GB, false}, {"gs", &s.Gs, false}};
  for (const auto& n : numbers) {
    const std::string* v = opt(n.name);
    if (!v) continue;
    if (!ParseDouble(*v, *n.field) || (n.positive && *n.field <= 0)) {
      error = std::string("--") + n.name + (n.positive ? " needs a positive number" : " needs a number");
      return false;
    }
  }
  return true;
}

// The order matters: CheckGainOrder runs only once every gain is known to be finite.
bool SettingsFromOptions(const ParsedArgs& parsed, SavedSettings& s, bool& fileGiven, std::string& error) {
  return ApplyDesignOptions(parsed, s, fileGiven, error) && CheckValues(s, error) && CheckGainOrder(s, error);
}
