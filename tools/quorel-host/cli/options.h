// Command-line options of the form --name VALUE, and strict number parsing
// for them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ParsedArgs {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;  // name without "--" -> value
};

// Splits args into positional arguments and options; every option takes a
// value. False with a one-line reason for an unknown or repeated option or a
// missing value.
bool ParseArgs(const std::vector<std::string>& args, const std::vector<std::string>& known,
               ParsedArgs& out, std::string& error);
// Same, with options in `flags` taking no value (kept with an empty value).
bool ParseArgs(const std::vector<std::string>& args, const std::vector<std::string>& known,
               const std::vector<std::string>& flags, ParsedArgs& out, std::string& error);

// The whole text must be the number (finite for doubles); false otherwise.
bool ParseDouble(const std::string& text, double& out);
bool ParseInt(const std::string& text, int32_t& out);
