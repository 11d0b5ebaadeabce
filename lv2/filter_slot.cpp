/*
 * Makes and refills a slot's filters, with a published one and a spare for each channel.
 */
#include "lv2/filter_slot.h"

#include "design/design.h"
#include "engine/band_rules.h"

namespace quorel_lv2 {

std::unique_ptr<FilterSlot> FilterSlot::Make(uint32_t channels) {
  auto s = std::make_unique<FilterSlot>();
  s->channels = channels;
  const int32_t rows = sectionCount(kMaxOrder) + 1;
  for (uint32_t ch = 0; ch < channels; ++ch) {
    s->spare[ch] = RunningFilter::WithCapacity(rows);
    auto first = RunningFilter::WithCapacity(rows);
    RunningFilter::PassThrough(first, rows);
    // Publishing here makes every later Publish return a filter instead of null.
    s->filter[ch].Publish(std::move(first));
  }
  return s;
}

void FilterSlot::Install(const Cascade& c) {
  for (uint32_t ch = 0; ch < channels; ++ch) {
    RunningFilter::FromCascade(spare[ch], c);
    // The replaced filter becomes the next spare, so the two swap roles at each install.
    spare[ch] = filter[ch].Publish(std::move(spare[ch]));
  }
}

}  // namespace quorel_lv2
