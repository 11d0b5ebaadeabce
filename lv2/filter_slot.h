// One designed band as the plug-in runs it: the engine's running filter
// once per channel (one design, a state each), handed to the audio thread
// through the engine's handoff.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/cascade.h"
#include "engine/handoff.h"
#include "engine/running_filter.h"

namespace quorel_lv2 {

struct FilterSlot {
  static constexpr uint32_t kMaxChannels = 2;

  uint32_t channels = 1;
  Handoff<RunningFilter> filter[kMaxChannels];     // what the audio thread runs
  std::unique_ptr<RunningFilter> spare[kMaxChannels];  // the writer's next one

  // A slot whose published filters and spares hold the highest order's
  // rows, so installing any design into it allocates nothing.
  static std::unique_ptr<FilterSlot> Make(uint32_t channels);

  // Writer side (the worker, or activation): `c` runs on every channel from
  // zero state. The audio thread must not be running this slot meanwhile
  // (the publish would wait for it).
  void Install(const Cascade& c);
};

}  // namespace quorel_lv2
