#include "tools/cli/program.h"

#include <cstdio>
#include <sstream>

#include "tools/cli/build_info.h"
#include "tools/cli/units.h"

std::string VersionText(const char* program) {
  return std::string(program) + " " + kQuorelVersion + " (the module's version), " + kQuorelBuild + "\n";
}

void SetUpProgram(CLI::App& app, const char* program) {
  app.name(program);
  app.set_version_flag("--version", VersionText(program), "print the module's version and the build, then exit");
  app.get_formatter()->column_width(30);
  // Unknown arguments are collected, not thrown at once, so that they are
  // reported before a missing required option (a mistyped name is the
  // likelier fault). Subcommands added later inherit this.
  app.allow_extras();
  // A path such as /tmp/in.f64 is an argument, also in the Windows build
  // (CLI11 takes /name as an option there by default).
  app.allow_windows_style_options(false);
}

namespace {

// The first argument no option or positional took, in app or the
// subcommands that were used; empty when there is none.
std::string FirstExtra(const CLI::App& app) {
  const std::vector<std::string> extras = app.remaining();
  if (!extras.empty()) return extras.front();
  for (const CLI::App* sub : app.get_subcommands()) {
    const std::string extra = FirstExtra(*sub);
    if (!extra.empty()) return extra;
  }
  return {};
}

}  // namespace

ParseOutcome ParseCommandLine(CLI::App& app, int argc, const char* const* argv, std::string& text) {
  try {
    app.parse(argc, argv);
    const std::string extra = FirstExtra(app);
    if (extra.empty()) return ParseOutcome::Run;
    text = (extra.size() > 1 && extra[0] == '-' ? "unknown option " : "unexpected argument ") + extra +
           " (see --help)";
    return ParseOutcome::Error;
  } catch (const CLI::CallForVersion& e) {
    text = e.what();
    return ParseOutcome::Shown;
  } catch (const CLI::Success& e) {
    // --help: the help of the (sub)command it was given to.
    std::ostringstream out, err;
    app.exit(e, out, err);
    text = out.str();
    return ParseOutcome::Shown;
  } catch (const CLI::ParseError& e) {
    text = e.what();
    for (char& c : text)
      if (c == '\n') c = ' ';
    text += " (see --help)";
    return ParseOutcome::Error;
  }
}

CLI::Validator FiniteNumber() {
  return CLI::Validator(
      [](std::string& text) {
        double v = 0;
        return ParsePlainNumber(text, v) ? std::string() : "'" + text + "' is not a finite number";
      },
      "");
}

int Report(const char* program, const std::string& message, int status) {
  std::fprintf(stderr, "%s: %s\n", program, message.c_str());
  return status;
}
