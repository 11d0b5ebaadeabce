// The band's settings from the command line: a saved settings file
// (--settings FILE) and the design options that override its fields
// (--type --order --f0 --df --g --gb --gs), checked for the gain order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/quorel-host/cli/options.h"
#include "tools/quorel-host/settings/settings_file.h"

// The option names read by SettingsFromOptions.
const std::vector<std::string>& DesignOptionNames();

// 1..4 or butterworth, chebyshev1, chebyshev2, elliptic.
bool ParseFilterType(const std::string& text, int32_t& type);

// Starts from s (or the file), applies the options, checking each option's
// own value only; false with a one-line reason. fileGiven tells whether
// --settings was used. The caller checks the resulting band as it needs.
bool ApplyDesignOptions(const ParsedArgs& parsed, SavedSettings& s, bool& fileGiven, std::string& error);

// ApplyDesignOptions, then checks that every value describes a band (a file
// may hold any 60 bytes) and the gain order; false with a one-line reason.
bool SettingsFromOptions(const ParsedArgs& parsed, SavedSettings& s, bool& fileGiven, std::string& error);
