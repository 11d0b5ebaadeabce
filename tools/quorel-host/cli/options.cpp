/*
 * Turns command-line arguments into positionals and a name-to-value map, and number text into
 * values, reporting trouble through a false return. The three-list ParseArgs does the walking; the
 * shorter one passes it an empty flag list. The number parsers write `out` only on success, so a
 * caller's default survives bad text.
 */
#include "tools/quorel-host/cli/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

bool ParseArgs(const std::vector<std::string>& args, const std::vector<std::string>& known,
               ParsedArgs& out, std::string& error) {
  return ParseArgs(args, known, {}, out, error);
}

bool ParseArgs(const std::vector<std::string>& args, const std::vector<std::string>& known,
               const std::vector<std::string>& flags, ParsedArgs& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      const std::string name = a.substr(2);
      if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
        out.options[name] = "";
        continue;
      }
      if (std::find(known.begin(), known.end(), name) == known.end()) {
        error = "unknown option " + a;
        return false;
      }
      if (out.options.count(name)) {
        error = "option " + a + " given twice";
        return false;
      }
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      // Taken as it stands, even when it begins with dashes; the increment keeps the loop from
      // reading the value again as an argument.
      out.options[name] = args[++i];
    } else if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9') && a[1] != '.') {
      // A lone "-" and negative numbers such as "-3" or "-.5" miss this branch and become
      // positionals.
      error = "unknown option " + a;
      return false;
    } else {
      out.positional.push_back(a);
    }
  }
  return true;
}

bool ParseDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  // std::from_chars accepts a leading minus but no plus.
  if (*begin == '+') ++begin;
  double v = 0;
  const auto r = std::from_chars(begin, end, v, std::chars_format::general);
  // The end check refuses "12abc"; isfinite refuses "inf" and "nan", which from_chars parses.
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ParseInt(const std::string& text, int32_t& out) {
  if (text.empty()) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (*begin == '+') ++begin;
  int32_t v = 0;
  const auto r = std::from_chars(begin, end, v);
  if (r.ec != std::errc() || r.ptr != end) return false;
  out = v;
  return true;
}
