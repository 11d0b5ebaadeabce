/*
 * Turns a command line into a DesignRequest, has the engine design it and formats the resulting
 * rows as a table or JSON. parseArguments comes first, since runDesign, writeResponse and the
 * formatters rely on the values it has checked. runDesign hands the engine flat arrays to fill,
 * stored row by row with three or five columns, and the formatters index them the same way. A
 * refused design is carried as data in the result, so its rows and the reason can still be
 * printed.
 */
#include "tools/quorel-design/design_cli.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/design_band.h"
#include "tools/cli/band_options.h"
#include "tools/cli/program.h"

namespace design_cli {

namespace {

// JSON has no NaN or infinity, so those become null. Other values get the shortest text that reads
// back as the same double.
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
    // Value j of a row sits at row * width + j, so with five columns row 2 starts at index 10.
    appendNumber(out, values[static_cast<size_t>(row) * width + j]);
  }
  out += ']';
}

void appendTableRow(std::string& out, const char* label, const std::vector<double>& values, int row, int width) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "  %-9s", label);
  out += buf;
  for (int j = 0; j < width; ++j) {
    // 17 significant digits are enough to read back the same double, and 24 characters fit the
    // longest such number, with its sign and a three-digit exponent.
    std::snprintf(buf, sizeof buf, " %24.17g", values[static_cast<size_t>(row) * width + j]);
    out += buf;
  }
  out += '\n';
}

}  // namespace

// Covers the analog rows too, although neither formatter prints them.
bool isFinite(const DesignResult& r) {
  const auto finite = [](const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
  };
  return std::isfinite(r.w0) && std::isfinite(r.Dw) && finite(r.analogNum) && finite(r.analogDen) &&
         finite(r.protoNum) && finite(r.protoDen) && finite(r.num) && finite(r.den);
}

const char* typeKeyword(FilterType type) { return BandTypeKeyword(type); }

namespace {

// The program's command line; the band's options are the ones quorel-host
// takes, with --fs and --g0 and each field required.
struct CommandLine {
  // CLI11 writes parsed values into the members below by reference, so this object must stay in
  // place from its construction until the values have been read.
  CLI::App app{"Designs one equaliser band and prints its section cascade (N div 2 + 1 rows)."};
  BandOptions band;
  bool json = false;
  std::string response;
  CLI::Option* responseOption = nullptr;
  ResponseOptions responseOptions;
  bool force = false;

  CommandLine() {
    SetUpProgram(app, "quorel-design");
    band.Add(app, BandOptions::Face::Design);
    app.add_flag("--json", json, "print one JSON object instead of the table");
    responseOption = app.add_option("--response", response,
                                    "also write the band's response to OUT: a picture (.png, .svg) of magnitude, "
                                    "phase and group delay over a log frequency axis, or data (.csv, .json)")
                         ->type_name("OUT");
    responseOptions.Add(app);
    app.add_flag("--force", force, "print the coefficients of a design the check refuses too (exit status 3 still)");
    app.footer("Frequencies: a bare number is kHz. G equal to G0 is the pass-through design; GB and Gs are then "
               "not checked.\nEvery design is checked: its poles must keep the margin from the unit circle that "
               "the filter holds in double precision and its gains must be the asked ones within 0.01 dB.\n"
               "Exit status: 0 success, 1 the design could not be written, 2 a usage error or a band that is "
               "refused before its design, 3 a design the check refuses (printed only with --force).");
  }
};

}  // namespace

// A temporary command line is built just for its help text, which is returned as a copy.
std::string usage() { return CommandLine().app.help(); }

bool parseArguments(int argc, const char* const* argv, DesignRequest& request, std::string& error) {
  // Clearing the request first keeps values of an earlier call out of this one. After a false
  // return it may be partly filled and should not be used.
  request = DesignRequest{};
  CommandLine line;
  std::string text;
  switch (ParseCommandLine(line.app, argc, argv, text)) {
    case ParseOutcome::Shown:
      // Returning true here does not mean a band was read: the other fields keep their defaults,
      // so the caller must test help before it designs anything.
      request.help = true;
      request.shownText = text;
      return true;
    case ParseOutcome::Error: error = text; return false;
    case ParseOutcome::Run: break;
  }
  AskedBand band;
  BandLabels labels;
  if (!line.band.Apply(band, labels, error)) return false;
  // This has to be remembered apart from the value, because Gs starts at 0.01 and an omitted --gs
  // would look like a given one.
  request.hasGs = line.band.Given("--gs");
  // The pass-through design (G equal to G0) needs no stop-band gain.
  if (band.type == Elliptic && !request.hasGs && band.G != band.G0) {
    error = "--gs is required for the elliptic type";
    return false;
  }
  if (!CheckBand(band, labels, error)) return false;
  // The cast relies on CheckBand having accepted the type number.
  request.type = static_cast<FilterType>(band.type);
  request.order = band.N;
  request.fs = band.Fs;
  request.f0 = band.f0;
  request.df = band.Df;
  request.g0 = band.G0;
  request.g = band.G;
  request.gb = band.GB;
  request.gs = band.Gs;
  request.json = line.json;
  if (line.responseOption->count() > 0) {
    request.hasResponse = true;
    // The rate is held in kHz and passed on in Hz: 48 becomes 48000.
    if (!line.responseOptions.Apply(line.response, "--response", band.Fs * 1000.0, request.response, error)) return false;
  } else {
    // These options do nothing without --response, so giving one alone is refused and not silently
    // ignored. get_option throws for an unknown name, so the list must match what
    // responseOptions.Add registers.
    for (const char* name : {"--points", "--at", "--from", "--size"})
      if (line.app.get_option(name)->count() > 0) {
        error = std::string(name) + " shapes the response: give --response OUT";
        return false;
      }
  }
  request.force = line.force;
  return true;
}

namespace {

// The values go in by position and most are doubles, so a swapped pair would still compile and
// design another band. Keep the order of BandSpec's fields.
BandSpec specOf(const DesignRequest& request) {
  return BandSpec{request.type, request.order, request.fs, request.f0, request.df,
                  request.g0,   request.g,     request.gb, request.gs};
}

}  // namespace

// Makes its own design from the request, so it does not need runDesign first. Both a refused
// design and a failed write return false; refused tells the caller which it was.
bool writeResponse(const DesignRequest& request, bool& refused, std::string& error) {
  const BandSpec spec = specOf(request);
  const DesignOutcome design = DesignBand(spec);
  refused = !design.ok();
  if (refused) {
    error = std::string("the band is not designed: ") + DesignErrorRule(design.error);
    return false;
  }
  return WriteResponse(request.response, spec, design.cascade, nullptr, error);
}

DesignResult runDesign(const DesignRequest& request) {
  DesignResult r;
  r.N = request.order;
  r.L = sectionCount(request.order);
  // The kHz cancel, leaving radians per sample: f0 5 at fs 40 gives 2 pi / 8, about 0.785. The
  // division relies on fs having been checked to be above 0.
  r.w0 = request.f0 * kTwoPi / request.fs;
  r.Dw = request.df * kTwoPi / request.fs;
  // Row 0 comes on top of the L sections. Order 5 has L = 2 and so 3 rows: 9 values in each
  // three-column array and 15 in each five-column one.
  const size_t rows = static_cast<size_t>(r.L) + 1;
  r.analogNum.assign(3 * rows, 0.0);
  r.analogDen.assign(3 * rows, 0.0);
  r.protoNum.assign(3 * rows, 0.0);
  r.protoDen.assign(3 * rows, 0.0);
  r.num.assign(5 * rows, 0.0);
  r.den.assign(5 * rows, 0.0);
  // The cascade holds bare pointers into the vectors, so they must have their final size before
  // this and must not be resized until DesignRows returns.
  const SectionCascade c{r.analogNum.data(), r.analogDen.data(), r.protoNum.data(),
                         r.protoDen.data(),  r.num.data(),       r.den.data()};
  r.error = DesignRows(specOf(request), c, &r.check);
  return r;
}

// formatJson puts this text between quotes without escaping it, so the wording must stay free of
// double quotes, backslashes and line breaks.
std::string checkText(const DesignResult& r) {
  char buf[400];
  const DesignCheck& c = r.check;
  if (r.error == DesignError::None) {
    std::snprintf(buf, sizeof buf,
                  "accepted: smallest pole margin %.3g (row %d, %.3g needed), gains within %.2g dB of the asked "
                  "(largest difference %.3g dB, at %s)",
                  c.margin, static_cast<int>(c.marginRow), c.marginNeeded, kGainToleranceDb,
                  std::fabs(c.gainRealised - c.gainAsked), GainPointName(c.gainPoint));
  } else if (r.error == DesignError::PoleTooNearCircle || r.error == DesignError::NotStable) {
    // The margin's sign picks the words: a pole of radius 0.999 has margin 0.001 and is "this
    // near", while one of radius 1.002 has margin -0.002 and is "on or outside".
    std::snprintf(buf, sizeof buf,
                  "refused: row %d has a pole %s the unit circle (margin 1 - |p| = %.3g; %.3g needed to run in "
                  "double precision)",
                  static_cast<int>(c.marginRow), c.margin > 0 ? "this near" : "on or outside", c.margin,
                  c.marginNeeded);
  } else if (r.error == DesignError::GainNotRealised) {
    std::snprintf(buf, sizeof buf,
                  "refused: the gain at %s (%.9g rad/sample) is %.6g dB, asked %.6g dB (more than %.2g dB off)",
                  GainPointName(c.gainPoint), c.gainFrequency, c.gainRealised, c.gainAsked, kGainToleranceDb);
  } else {
    std::snprintf(buf, sizeof buf, "refused: %s", DesignErrorRule(r.error));
  }
  return buf;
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
  // Gs plays a part only in an elliptic design; for other types it may be just the default, so it
  // is not shown.
  if (request.type == Elliptic) {
    std::snprintf(buf, sizeof buf, ", Gs %.17g dB", request.gs);
    out += buf;
  }
  out += "\n";
  out += "check " + checkText(result) + "\n";
  // The bound is inclusive because the rows run from 0 to L.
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

// The object is put together by hand. The doubles go through appendNumber, so a refused design
// with non-finite values still gives valid JSON.
std::string formatJson(const DesignRequest& request, const DesignResult& result) {
  std::string out = "{\"type\": \"";
  out += typeKeyword(request.type);
  out += "\", \"N\": " + std::to_string(result.N) + ", \"L\": " + std::to_string(result.L) + ", \"w0\": ";
  appendNumber(out, result.w0);
  out += ", \"Dw\": ";
  appendNumber(out, result.Dw);
  out += ", \"check\": {\"accepted\": ";
  out += result.error == DesignError::None ? "true" : "false";
  out += ", \"text\": \"" + checkText(result) + "\", \"marginRow\": " + std::to_string(result.check.marginRow) +
         ", \"margin\": ";
  appendNumber(out, result.check.margin);
  out += ", \"marginNeeded\": ";
  appendNumber(out, result.check.marginNeeded);
  out += ", \"gainFrequency\": ";
  appendNumber(out, result.check.gainFrequency);
  out += ", \"gainAsked\": ";
  appendNumber(out, result.check.gainAsked);
  out += ", \"gainRealised\": ";
  appendNumber(out, result.check.gainRealised);
  out += "}";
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
