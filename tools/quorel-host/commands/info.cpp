// quorel-host info MODULE: what the module says about itself and what one
// effect instance reports of its streams.
#include <cstdio>
#include <cstring>

#include "tools/quorel-host/commands/command.h"
#include "tools/quorel-host/loading/host_session.h"
#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/cli/options.h"

namespace {

std::string NameFrom(const char* buffer, size_t size) {
  return std::string(buffer, strnlen(buffer, size));
}

int RunInfo(const CommandArgs& args) {
  ParsedArgs parsed;
  std::string error;
  if (!ParseArgs(args, {"block", "rate"}, parsed, error)) return BadInput(error);
  if (parsed.positional.size() != 1) return BadInput("usage: quorel-host info MODULE [--block N] [--rate HZ]");
  int32_t block = 512, rate = 44100;
  if (parsed.options.count("block") && (!ParseInt(parsed.options["block"], block) || block < 2))
    return BadInput("--block needs a whole number of at least 2");
  if (parsed.options.count("rate") && (!ParseInt(parsed.options["rate"], rate) || rate < 1))
    return BadInput("--rate needs a positive whole number of Hz");

  ModuleLoader module;
  if (!module.Open(parsed.positional[0])) return BadInput(module.error());

  char name[64] = {};
  int32_t code = 0;
  EffectInfo info{};
  module.getInfo()(name, &code, &info);
  std::printf("module: %s\n", parsed.positional[0].c_str());
  std::printf("name: %s\n", NameFrom(name, kEffectNameBytes).c_str());
  std::printf("code: %d\n", code);
  std::printf("info: inputStreams %d, outputStreams %d, hostValue %d, fourth %d, fifth %d\n",
              info.inputStreams, info.outputStreams, info.hostValue, info.fourth, info.fifth);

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
    for (int index = 0; index < d.count && index < 16; ++index) {
      char text[64] = {};
      effect->GetStreamName(index, d.direction, text);
      StreamBuffer format{};
      const int result = effect->GetStreamFormat(index, d.direction, &format);
      std::printf("%s %d: \"%s\" (format %d: sampleType %d, flag %d, length %d, maxLength %d)\n",
                  d.label, index, NameFrom(text, kStreamNameBytes).c_str(), result, format.sampleType,
                  format.flag, format.length, format.maxLength);
    }
  }
  session.Destroy();
  return kExitOk;
}

const CommandRegistration kInfo({"info", "MODULE [--block N] [--rate HZ]",
                                 "show the module's name, code, info record and streams", RunInfo});

}  // namespace
