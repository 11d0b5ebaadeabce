#include "tools/quorel-design/design_cli.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace design_cli {

namespace {

constexpr double kLandenTolerance = 2.220446049250313e-16;  // 2^-52, as the effect fixes it
// The rows of an order are held in memory at once (22 doubles a row): a
// bound keeps a mistyped order from exhausting memory instead of failing.
constexpr int32_t kMaxOrder = 1000000;

struct TypeName {
  const char* keyword;
  FilterType type;
};
constexpr TypeName kTypeNames[] = {
    {"butterworth", Butterworth}, {"chebyshev1", ChebyshevI}, {"chebyshev2", ChebyshevII}, {"elliptic", Elliptic}};

bool parseNumber(const char* text, double& value) {
  if (*text == '\0') return false;
  char* end = nullptr;
  value = std::strtod(text, &end);
  return *end == '\0' && std::isfinite(value);
}

bool parseOrder(const char* text, int32_t& value) {
  if (*text == '\0') return false;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (*end != '\0') return false;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  value = static_cast<int32_t>(v);
  return true;
}

void appendNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void appendRow(std::string& out, const std::vector<double>& values, int row, int width) {
  out += '[';
  for (int j = 0; j < width; ++j) {
    if (j) out += ", ";
    appendNumber(out, values[static_cast<size_t>(row) * width + j]);
  }
  out += ']';
}

void appendTableRow(std::string& out, const char* label, const std::vector<double>& values, int row, int width) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "  %-9s", label);
  out += buf;
  for (int j = 0; j < width; ++j) {
    std::snprintf(buf, sizeof buf, " %24.17g", values[static_cast<size_t>(row) * width + j]);
    out += buf;
  }
  out += '\n';
}

}  // namespace

bool isFinite(const DesignResult& r) {
  const auto finite = [](const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
  };
  return std::isfinite(r.w0) && std::isfinite(r.Dw) && finite(r.analogNum) && finite(r.analogDen) &&
         finite(r.protoNum) && finite(r.protoDen) && finite(r.num) && finite(r.den);
}

const char* typeKeyword(FilterType type) {
  for (const TypeName& t : kTypeNames)
    if (t.type == type) return t.keyword;
  return "?";
}

std::string usage() {
  return "usage: quorel-design --type butterworth|chebyshev1|chebyshev2|elliptic --order N\n"
         "                     --fs KHZ --f0 KHZ --df KHZ --g DB --gb DB [--gs DB] [--g0 DB] [--json]\n"
         "\n"
         "Designs one equaliser band and prints its section cascade.\n"
         "  --type   prototype of the band\n"
         "  --order  filter order N, from 1 to 1000000 (the cascade has N div 2 + 1 rows)\n"
         "  --fs     sampling rate in kHz, positive\n"
         "  --f0     centre frequency in kHz, in (0, fs/2)\n"
         "  --df     bandwidth in kHz at the level GB, in (0, fs/2)\n"
         "  --g      peak gain in dB\n"
         "  --gb     band-edge gain in dB, strictly between G0 and G\n"
         "  --gs     stop-band gain in dB, strictly between G0 and GB (elliptic only, required there)\n"
         "  --g0     reference gain in dB (default 0)\n"
         "  --json   print one JSON object instead of the table\n"
         "  --help   print this text\n"
         "G equal to G0 is the pass-through design; GB and Gs are then not checked.\n";
}

bool parseArguments(int argc, const char* const* argv, DesignRequest& request, std::string& error) {
  request = DesignRequest{};
  bool hasType = false, hasOrder = false, hasFs = false, hasF0 = false, hasDf = false, hasG = false, hasGb = false;
  // --help wins wherever it stands, even after a bad argument.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) {
      request.help = true;
      return true;
    }
  for (int i = 1; i < argc; ++i) {
    const char* option = argv[i];
    if (std::strcmp(option, "--json") == 0) {
      request.json = true;
      continue;
    }
    struct NumberOption {
      const char* name;
      double* target;
      bool* seen;
    } numbers[] = {{"--fs", &request.fs, &hasFs}, {"--f0", &request.f0, &hasF0}, {"--df", &request.df, &hasDf},
                   {"--g", &request.g, &hasG},    {"--gb", &request.gb, &hasGb}, {"--gs", &request.gs, &request.hasGs},
                   {"--g0", &request.g0, nullptr}};
    const bool known = std::strcmp(option, "--type") == 0 || std::strcmp(option, "--order") == 0 ||
                       std::any_of(std::begin(numbers), std::end(numbers),
                                   [&](const NumberOption& n) { return std::strcmp(option, n.name) == 0; });
    if (!known) {
      error = std::string("unknown option '") + option + "' (see --help)";
      return false;
    }
    if (i + 1 >= argc) {
      error = std::string(option) + " needs a value";
      return false;
    }
    const char* value = argv[++i];
    if (std::strcmp(option, "--type") == 0) {
      hasType = false;
      for (const TypeName& t : kTypeNames)
        if (std::strcmp(value, t.keyword) == 0) {
          request.type = t.type;
          hasType = true;
        }
      if (!hasType) {
        error = "--type must be butterworth, chebyshev1, chebyshev2 or elliptic";
        return false;
      }
      continue;
    }
    if (std::strcmp(option, "--order") == 0) {
      if (!parseOrder(value, request.order) || request.order < 1 || request.order > kMaxOrder) {
        error = "--order must be an integer from 1 to " + std::to_string(kMaxOrder);
        return false;
      }
      hasOrder = true;
      continue;
    }
    for (const NumberOption& n : numbers) {
      if (std::strcmp(option, n.name) != 0) continue;
      if (!parseNumber(value, *n.target)) {
        error = std::string(n.name) + " must be a finite number";
        return false;
      }
      if (n.seen) *n.seen = true;
    }
  }

  const struct {
    bool seen;
    const char* name;
  } required[] = {{hasType, "--type"}, {hasOrder, "--order"}, {hasFs, "--fs"}, {hasF0, "--f0"},
                  {hasDf, "--df"},     {hasG, "--g"},         {hasGb, "--gb"}};
  for (const auto& r : required)
    if (!r.seen) {
      error = std::string(r.name) + " is required (see --help)";
      return false;
    }
  // The pass-through design (G equal to G0) needs no stop-band gain.
  if (request.type == Elliptic && !request.hasGs && request.g != request.g0) {
    error = "--gs is required for the elliptic type";
    return false;
  }
  if (!(request.fs > 0)) {
    error = "--fs must be positive";
    return false;
  }
  const double nyquist = request.fs / 2;
  if (!(request.f0 > 0 && request.f0 < nyquist)) {
    error = "--f0 must be greater than 0 and less than fs/2";
    return false;
  }
  if (!(request.df > 0 && request.df < nyquist)) {
    error = "--df must be greater than 0 and less than fs/2";
    return false;
  }
  if (request.g != request.g0) {
    const double lo = std::fmin(request.g0, request.g), hi = std::fmax(request.g0, request.g);
    if (!(request.gb > lo && request.gb < hi)) {
      error = "--gb must be strictly between G0 and G";
      return false;
    }
    if (request.type == Elliptic) {
      const double slo = std::fmin(request.g0, request.gb), shi = std::fmax(request.g0, request.gb);
      if (!(request.gs > slo && request.gs < shi)) {
        error = "--gs must be strictly between G0 and GB";
        return false;
      }
    }
  }
  return true;
}

DesignResult runDesign(const DesignRequest& request) {
  DesignResult r;
  r.N = request.order;
  r.L = sectionCount(request.order);
  r.w0 = request.f0 * kTwoPi / request.fs;
  r.Dw = request.df * kTwoPi / request.fs;
  const size_t rows = static_cast<size_t>(r.L) + 1;
  r.analogNum.assign(3 * rows, 0.0);
  r.analogDen.assign(3 * rows, 0.0);
  r.protoNum.assign(3 * rows, 0.0);
  r.protoDen.assign(3 * rows, 0.0);
  r.num.assign(5 * rows, 0.0);
  r.den.assign(5 * rows, 0.0);
  const SectionCascade c{r.analogNum.data(), r.analogDen.data(), r.protoNum.data(),
                         r.protoDen.data(),  r.num.data(),       r.den.data()};
  switch (request.type) {
    case Butterworth: designButterworth(r.N, request.g0, request.g, request.gb, r.w0, r.Dw, c); break;
    case ChebyshevI: designChebyshev1(r.N, request.g0, request.g, request.gb, r.w0, r.Dw, c); break;
    case ChebyshevII: designChebyshev2(r.N, request.g0, request.g, request.gb, r.w0, r.Dw, c); break;
    case Elliptic:
      designElliptic(r.N, request.g0, request.g, request.gb, r.w0, r.Dw, request.gs, kLandenTolerance, c);
      break;
  }
  return r;
}

std::string formatTable(const DesignRequest& request, const DesignResult& result) {
  std::string out;
  char buf[512];
  std::snprintf(buf, sizeof buf, "type %s, N = %d, L = %d\n", typeKeyword(request.type), static_cast<int>(result.N),
                static_cast<int>(result.L));
  out += buf;
  std::snprintf(buf, sizeof buf, "fs %.17g kHz, f0 %.17g kHz, df %.17g kHz: w0 = %.17g, Dw = %.17g rad/sample\n",
                request.fs, request.f0, request.df, result.w0, result.Dw);
  out += buf;
  std::snprintf(buf, sizeof buf, "G0 %.17g dB, G %.17g dB, GB %.17g dB", request.g0, request.g, request.gb);
  out += buf;
  if (request.type == Elliptic) {
    std::snprintf(buf, sizeof buf, ", Gs %.17g dB", request.gs);
    out += buf;
  }
  out += "\n";
  for (int i = 0; i <= result.L; ++i) {
    std::snprintf(buf, sizeof buf, "row %d\n", i);
    out += buf;
    appendTableRow(out, "protoNum", result.protoNum, i, 3);
    appendTableRow(out, "protoDen", result.protoDen, i, 3);
    appendTableRow(out, "num", result.num, i, 5);
    appendTableRow(out, "den", result.den, i, 5);
  }
  return out;
}

std::string formatJson(const DesignRequest& request, const DesignResult& result) {
  std::string out = "{\"type\": \"";
  out += typeKeyword(request.type);
  out += "\", \"N\": " + std::to_string(result.N) + ", \"L\": " + std::to_string(result.L) + ", \"w0\": ";
  appendNumber(out, result.w0);
  out += ", \"Dw\": ";
  appendNumber(out, result.Dw);
  out += ", \"sections\": [";
  for (int i = 0; i <= result.L; ++i) {
    if (i) out += ", ";
    out += "{\"protoNum\": ";
    appendRow(out, result.protoNum, i, 3);
    out += ", \"protoDen\": ";
    appendRow(out, result.protoDen, i, 3);
    out += ", \"num\": ";
    appendRow(out, result.num, i, 5);
    out += ", \"den\": ";
    appendRow(out, result.den, i, 5);
    out += "}";
  }
  out += "]}\n";
  return out;
}

}  // namespace design_cli
