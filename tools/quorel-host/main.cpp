// quorel-host: a host of the effect boundary that loads a module at run time.
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "tools/quorel-host/commands/command.h"

// Each registered command defines its own subcommand before the parse, and the parse then decides
// which one runs. That command's run() result becomes the exit status, and a std::exception it
// throws ends in Failure with the exception's text.
int main(int argc, char** argv) {
  CLI::App app{"A host of the effect boundary: loads a module (Quorel.so, Quorel.dll) at run time and runs its "
               "effect on audio files, as an effects host does."};
  SetUpProgram(app, "quorel-host");
  app.require_subcommand(1);
  app.footer(
      "Frequencies: 5, 5k, 5kHz or 5000Hz (a bare number is kHz); gains: 6 or 6dB; rates: 44100, 44.1k (a bare "
      "number is Hz).\nExit status: 0 success, 1 the work failed while running, 2 a usage error or a band the "
      "module would not apply as asked.\nquorel-host COMMAND --help tells each command's options.");
  std::vector<CLI::App*> subcommands;
  for (const Command& c : RegisteredCommands()) {
    subcommands.push_back(app.add_subcommand(c.name, c.summary));
    c.define(*subcommands.back());
  }
  // "quorel-host help" is the same as --help.
  std::vector<const char*> args(argv, argv + argc);
  // The swap is made in the copied pointer list, so argv[1] still reads "help" afterwards. That is
  // why the unknown-command test below has to let that word through.
  if (argc == 2 && std::strcmp(argv[1], "help") == 0) args[1] = "--help";

  // A first argument that is neither an option nor a command is named as such.
  if (argc >= 2 && argv[1][0] != '-' && std::strcmp(argv[1], "help") != 0) {
    bool known = false;
    for (const Command& c : RegisteredCommands()) known = known || std::strcmp(argv[1], c.name) == 0;
    if (!known) return BadInput(std::string("unknown command ") + argv[1] + " (see --help)");
  }

  std::string text;
  switch (ParseCommandLine(app, static_cast<int>(args.size()), args.data(), text)) {
    case ParseOutcome::Shown: std::fputs(text.c_str(), stdout); return kExitOk;
    case ParseOutcome::Error: return BadInput(text);
    case ParseOutcome::Run: break;
  }
  const std::vector<Command>& commands = RegisteredCommands();
  // subcommands was filled in registry order, so index i pairs a parsed subcommand with its own
  // command. This holds only while RegisteredCommands() gives the same order on every call.
  for (size_t i = 0; i < commands.size(); ++i) {
    if (!subcommands[i]->parsed()) continue;
    try {
      return commands[i].run();
    } catch (const std::exception& e) {
      return Failure(e.what());
    }
  }
  return BadInput("no command given (see --help)");
}
