// quorel-host: a host of the effect boundary that loads a module at run time.
#include <cstdio>
#include <cstring>

#include "tools/quorel-host/commands/command.h"

namespace {

void PrintUsage(FILE* to) {
  std::fprintf(to, "usage: quorel-host COMMAND ...\n");
  for (const Command& c : RegisteredCommands())
    std::fprintf(to, "  quorel-host %s %s\n      %s\n", c.name, c.usage, c.summary);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return kExitBadInput;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
    PrintUsage(stdout);
    return kExitOk;
  }
  for (const Command& c : RegisteredCommands()) {
    if (std::strcmp(argv[1], c.name) == 0) {
      try {
        return c.run(CommandArgs(argv + 2, argv + argc));
      } catch (const std::exception& e) {
        return Failure(e.what());
      }
    }
  }
  return BadInput(std::string("unknown command ") + argv[1] + " (try quorel-host --help)");
}
