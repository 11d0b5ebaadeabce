// quorel-design: argument checking, the design itself and its two output
// forms, kept apart from main() so that tests can run them in-process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/design.h"
#include "tools/response/response_output.h"
#include "engine/design_band.h"

namespace design_cli {

struct DesignRequest {
  FilterType type = Butterworth;
  int32_t order = 0;
  double fs = 0, f0 = 0, df = 0;  // kHz
  double g = 0, gb = 0, gs = 0, g0 = 0;  // dB
  bool hasGs = false;
  bool json = false;
  bool hasResponse = false;  // --response OUT: the band's response as a file too
  ResponseRequest response;
  bool force = false;      // print a refused design's coefficients too
  bool help = false;       // --help or --version: print shownText and stop
  std::string shownText;
};

// Reads the command line (argv[0] is the program). On bad input returns
// false with a one-line message naming the option, the value and the rule.
bool parseArguments(int argc, const char* const* argv, DesignRequest& request, std::string& error);

struct DesignResult {
  int32_t N = 0, L = 0;
  double w0 = 0, Dw = 0;  // radians per sample
  std::vector<double> analogNum, analogDen, protoNum, protoDen, num, den;
  // The engine's verdict (DesignRows): None, or why the module would refuse
  // the band; the design check's findings with it.
  DesignError error = DesignError::None;
  DesignCheck check;
};

// Computes w0 and Dw as the effect does, designs and checks the band as the
// engine does (DesignRows). Throws
// std::bad_alloc when the rows of a huge order do not fit in memory.
DesignResult runDesign(const DesignRequest& request);
// Whether every value of the design is a finite number.
bool isFinite(const DesignResult& result);

const char* typeKeyword(FilterType type);
// One line: "accepted: ..." with the smallest pole margin and the largest
// gain error, or "refused: ..." with the section and margin, or the point and
// the gains asked and realised.
std::string checkText(const DesignResult& result);
// The --help text.
std::string usage();
std::string formatTable(const DesignRequest& request, const DesignResult& result);
// One JSON object; every number in its shortest form that reads back to the
// same double (null for a value that is not finite).
std::string formatJson(const DesignRequest& request, const DesignResult& result);

// --response OUT: the band designed by the engine's one entry and its
// response written to OUT. False with a one-line reason; `refused` tells a
// design the engine refuses (exit 2) from a file that cannot be written.
bool writeResponse(const DesignRequest& request, bool& refused, std::string& error);

}  // namespace design_cli
