// quorel-design: prints the section cascade of one equaliser band.
#include <cstdio>
#include <new>
#include <string>

#include "tools/quorel-design/design_cli.h"

int main(int argc, char** argv) {
  design_cli::DesignRequest request;
  std::string error;
  if (!design_cli::parseArguments(argc, argv, request, error)) {
    std::fprintf(stderr, "quorel-design: %s\n", error.c_str());
    return 2;
  }
  if (request.help) {
    std::fputs(request.shownText.c_str(), stdout);
    return 0;
  }
  std::string text;
  bool refused = false;
  try {
    const design_cli::DesignResult result = design_cli::runDesign(request);
    if (!design_cli::isFinite(result)) {
      // Gains far beyond any audio use (thousands of dB) overflow the design.
      std::fprintf(stderr, "quorel-design: the gains --g, --gb, --gs and --g0 give a design that is not finite\n");
      return 2;
    }
    if (result.error != DesignError::None) {
      // The check's refusal: the module would keep its previous filter.
      std::fprintf(stderr, "quorel-design: %s\n", design_cli::checkText(result).c_str());
      if (!request.force) return 3;
    }
    refused = result.error != DesignError::None;
    text = request.json ? design_cli::formatJson(request, result) : design_cli::formatTable(request, result);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "quorel-design: --order is too large to hold its sections in memory\n");
    return 2;
  }
  if (request.hasResponse) {
    bool responseRefused = false;
    std::string error;
    if (!design_cli::writeResponse(request, responseRefused, error)) {
      std::fprintf(stderr, "quorel-design: %s\n", error.c_str());
      // A design the check refused (--force) keeps its status 3.
      return refused ? 3 : responseRefused ? 2 : 1;
    }
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) != 0) {
    std::perror("quorel-design: cannot write the design");
    return 1;
  }
  return refused ? 3 : 0;
}
