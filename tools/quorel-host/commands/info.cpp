// quorel-host info MODULE: what the module says about itself and what one
// effect instance reports of its streams.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/response/response_kernel.h"
#include "dsp/cpu_dispatch.h"
#include "engine/filter_kernel.h"
#include "tools/quorel-host/commands/command.h"
#include "tools/quorel-host/loading/host_session.h"
#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/cli/host_options.h"

namespace {

// strnlen bounds the search for the terminator, so a buffer without a zero in its first `size`
// bytes yields exactly `size` characters instead of reading on.
std::string NameFrom(const char* buffer, size_t size) {
  return std::string(buffer, strnlen(buffer, size));
}

struct InfoOptions {
  std::string module;
  int32_t block = 512;
  RateOption rate{44100};
} options;

void DefineInfo(CLI::App& app) {
  AddModuleArgument(app, options.module);
  // The range is checked while the command line is parsed, so RunInfo uses the block as it is; the
  // rate is checked only when RunInfo calls Read.
  app.add_option("--block", options.block,
                 "the block length the host answers, samples from 2 to " + std::to_string(kMaxBlockLength) +
                     "; default: 512")
      ->type_name("N")
      ->check(CLI::Range(2, kMaxBlockLength).description(""));
  options.rate.Add(app, "the sample rate the host answers");
}

int RunInfo() {
  std::string error;
  int32_t rate = 0;
  // Comes before the module is opened, so a bad rate is refused without loading anything.
  if (!options.rate.Read(rate, error)) return BadInput(error);
  const int32_t block = options.block;

  ModuleLoader module;
  if (!module.Open(options.module)) return BadInput(module.error());

  // Zeroed along with the code and the record, so whatever getInfo leaves unwritten prints as
  // empty or 0, and stream counts left at 0 list no streams.
  char name[64] = {};
  int32_t code = 0;
  EffectInfo info{};
  module.getInfo()(name, &code, &info);
  std::printf("module: %s\n", options.module.c_str());
  std::printf("name: %s\n", NameFrom(name, kEffectNameBytes).c_str());
  std::printf("code: %d\n", code);
  std::printf("info: inputStreams %d, outputStreams %d, hostValue %d, fourth %d, fifth %d\n",
              info.inputStreams, info.outputStreams, info.hostValue, info.fourth, info.fifth);

  // The kernels this process picks; the module loaded into it makes the
  // same choice (one detection in dsp/, the same environment).
  const char* lowered = std::getenv("QUOREL_VECTOR_LEVEL");
  // The cast carries over only the number, so the response kernel's levels must be numbered like
  // dsp::VectorLevel for the right name to appear. A null `lowered` must not reach %s, hence
  // "unset".
  std::printf("kernels: filter %s, response %s, fft %s (processor and system: %s; QUOREL_VECTOR_LEVEL %s)\n",
              dsp::VectorLevelName(FilterKernelChosen()),
              dsp::VectorLevelName(static_cast<dsp::VectorLevel>(ResponseKernelChosen())),
              dsp::VectorLevelName(dsp::FftCopyLevel()), dsp::VectorLevelName(dsp::DetectedVectorLevel()),
              lowered ? lowered : "unset");

  // Declared after `module`, so it is destructed before it, on the early return below too.
  HostSession session(block, rate);
  ZevEffect* effect = session.Create(module.loadEffect());
  if (!effect) return Failure("the module could not create an effect");
  char effectName[64] = {};
  effect->GetName(effectName);
  std::printf("effect name: %s\n", NameFrom(effectName, kEffectNameBytes).c_str());
  const struct {
    int direction;
    int count;
    const char* label;
  } directions[] = {{streamdir::Input, info.inputStreams, "input"},
                    {streamdir::Output, info.outputStreams, "output"}};
  for (const auto& d : directions) {
    // The count comes from the module, so it is capped: a reported 40 lists streams 0 to 15, and
    // zero or a negative count lists none.
    for (int index = 0; index < d.count && index < 16; ++index) {
      char text[64] = {};
      effect->GetStreamName(index, d.direction, text);
      StreamBuffer format{};
      // The result is printed, not tested; the zeroed record makes fields the call did not fill
      // show as 0.
      const int result = effect->GetStreamFormat(index, d.direction, &format);
      std::printf("%s %d: \"%s\" (format %d: sampleType %d, flag %d, length %d, maxLength %d)\n",
                  d.label, index, NameFrom(text, kStreamNameBytes).c_str(), result, format.sampleType,
                  format.flag, format.length, format.maxLength);
    }
  }
  // Comes after the last call through `effect`, which belongs to the session.
  session.Destroy();
  return kExitOk;
}

// Constructing this object at start-up is what adds the command to the registry.
const CommandRegistration kInfo({"info", "show the module's name, code, info record and streams", DefineInfo,
                                 RunInfo});

}  // namespace
