/*
 * Adds the module argument and the --rate option to a command and turns the rate's text into whole
 * Hz.
 */
#include "tools/quorel-host/cli/host_options.h"

#include <cmath>

#include "tools/cli/units.h"

// CLI11 keeps a reference to path and fills it while parsing, so path must outlive the parse.
void AddModuleArgument(CLI::App& app, std::string& path) {
  app.add_option("MODULE", path, "the module to load: Quorel.so (native build) or Quorel.dll (Windows build)")
      ->required();
}

void RateOption::Add(CLI::App& app, const std::string& what, const std::string& fallback) {
  option_ = app.add_option("--rate", text_,
                           what + ", Hz (44100, 44.1k, 44.1kHz), a whole number from 1 to " +
                               std::to_string(kMaxRateHz) + "; default: " +
                               (fallback.empty() ? std::to_string(defaultHz_) : fallback))
                ->type_name("RATE");
}

bool RateOption::Read(int32_t& hz, std::string& error) const {
  if (!given()) {
    hz = defaultHz_;
    return true;
  }
  double v = 0;
  // The floor test refuses 22050.5 and also NaN, and the range test keeps the cast to int32_t in
  // bounds; on failure hz is left unchanged.
  if (!ParseRateHz(text_, v) || v != std::floor(v) || v < 1 || v > kMaxRateHz) {
    error = "--rate '" + text_ + "' is not a whole number of Hz from 1 to " + std::to_string(kMaxRateHz) +
            " (44100, 44.1k or 44.1kHz)";
    return false;
  }
  hz = static_cast<int32_t>(v);
  return true;
}
