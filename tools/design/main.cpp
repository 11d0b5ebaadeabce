// quorel-design: prints the section cascade of one equaliser band.
#include <cstdio>
#include <new>
#include <string>

#include "tools/design/design_cli.h"

int main(int argc, char** argv) {
  design_cli::DesignRequest request;
  std::string error;
  if (!design_cli::parseArguments(argc, argv, request, error)) {
    std::fprintf(stderr, "quorel-design: %s\n", error.c_str());
    return 2;
  }
  if (request.help) {
    std::fputs(design_cli::usage().c_str(), stdout);
    return 0;
  }
  std::string text;
  // The whole text is built before anything is printed, so running out of memory gives a message
  // and status 2 with no partial table on standard output.
  try {
    const design_cli::DesignResult result = design_cli::runDesign(request);
    text = request.json ? design_cli::formatJson(request, result) : design_cli::formatTable(request, result);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "quorel-design: --order is too large to hold its sections in memory\n");
    return 2;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Flushing here lets a write that fails only when the buffer is emptied, as on a full disk, show
  // in the exit status.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
