// Options that several quorel-host commands share: the module argument, the
// block length's bound and the sample rate in Hz.
#pragma once

#include <cstdint>
#include <string>

#include "tools/cli/program.h"

constexpr int32_t kMaxBlockLength = 1 << 20;
constexpr int32_t kMaxRateHz = 10000000;

// The required first argument: the module's path.
void AddModuleArgument(CLI::App& app, std::string& path);

// --rate: a whole number of Hz from 1 to kMaxRateHz, written 44100, 44.1k
// or 44100Hz (a bare number is Hz here).
class RateOption {
 public:
  explicit RateOption(int32_t defaultHz) : defaultHz_(defaultHz) {}
  // `what` says what the rate is for; `fallback` what holds when it is not
  // given (empty: the default rate).
  void Add(CLI::App& app, const std::string& what, const std::string& fallback = {});
  bool given() const { return option_ && option_->count() > 0; }
  // The rate given, or the default; false with a one-line message.
  bool Read(int32_t& hz, std::string& error) const;

 private:
  int32_t defaultHz_;
  std::string text_;
  CLI::Option* option_ = nullptr;
};
