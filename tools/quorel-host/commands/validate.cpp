// quorel-host validate MODULE [--seconds S]: checks any module of this
// boundary through its two exports and its effect table: many instances,
// every block length and rate a host may use, finite output, no write past a
// buffer, a loaded boost of each filter type that really filters (its gain
// at f0 and far away), settings that survive a save and a load, null data
// pointers, bypass switched while audio runs, and a storm of changes on one
// thread while another processes. One line per check, then a summary; exit
// status 0 only when every check passed.
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include "tools/quorel-host/cli/host_options.h"
#include "tools/quorel-host/commands/command.h"
#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/settings/settings_file.h"
#include "tools/quorel-host/validation/module_checks.h"

namespace {

using namespace validation;

constexpr int32_t kBlockLengths[] = {2, 3, 64, 480, 512, 4096, 8192};
constexpr int32_t kRates[] = {8000, 44100, 48000, 96000, 384000};

struct Tally {
  int passed = 0;
  int failed = 0;
  void Print(const std::string& name, const Outcome& o) {
    std::printf("%s %s%s%s\n", o.passed ? "PASS" : "FAIL", name.c_str(), o.detail.empty() ? "" : ": ",
                o.detail.c_str());
    std::fflush(stdout);
    (o.passed ? passed : failed)++;
  }
  // Runs one check; an exception that left the module fails it.
  void Run(const std::string& name, const std::function<void(Outcome&)>& check) {
    Outcome o;
    try {
      check(o);
    } catch (const std::exception& e) {
      o.Fail(std::string("exception: ") + e.what());
    } catch (...) {
      o.Fail("an exception left the module");
    }
    Print(name, o);
  }
};

struct ValidateOptions {
  std::string module;
  double seconds = 2.0;
} options;

void DefineValidate(CLI::App& app) {
  AddModuleArgument(app, options.module);
  app.add_option("--seconds", options.seconds, "how long the threaded checks run, seconds from 0 to 3600; default: 2")
      ->type_name("S")
      ->check(FiniteNumber())
      ->check(CLI::Range(0.0, 3600.0).description(""));
}

int RunValidate() {
  const double seconds = options.seconds;
  ModuleLoader module;
  if (!module.Open(options.module)) return BadInput(module.error());
  const LoadEffectFn load = module.loadEffect();

  Tally tally;
  tally.Run("exports", [&](Outcome& o) { CheckInfo(o, module); });
  tally.Run("instances", [&](Outcome& o) { CheckInstances(o, load); });
  const size_t lengths = sizeof kBlockLengths / sizeof kBlockLengths[0];
  for (int32_t rate : kRates) {
    for (size_t i = 0; i < lengths; ++i) {
      const int32_t n = kBlockLengths[i];
      const int32_t next = kBlockLengths[(i + 1) % lengths];
      tally.Run("block " + std::to_string(n) + " at " + std::to_string(rate) + " Hz",
                [&](Outcome& o) { CheckBlockAndRate(o, load, rate, n, next); });
    }
  }
  for (int32_t type = 1; type <= 4; ++type)
    tally.Run(std::string("a loaded boost filters, ") + FilterTypeName(type),
              [&](Outcome& o) { CheckBoostFilters(o, load, type); });
  tally.Run("save and load", [&](Outcome& o) { CheckSaveLoad(o, load); });
  tally.Run("null data pointers", [&](Outcome& o) { CheckNullPointers(o, load); });
  tally.Run("bypass while processing", [&](Outcome& o) { CheckBypassWhileProcessing(o, load, seconds / 4.0); });
  tally.Run("storm", [&](Outcome& o) { CheckStorm(o, load, seconds); });

  std::printf("%d checks: %d passed, %d failed\n", tally.passed + tally.failed, tally.passed, tally.failed);
  return tally.failed == 0 ? kExitOk : kExitFailure;
}

const CommandRegistration kValidate({"validate",
                                     "check a module of this boundary: instances, block lengths and "
                                     "rates, finite output, buffer ends, settings, threads",
                                     DefineValidate, RunValidate});

}  // namespace
