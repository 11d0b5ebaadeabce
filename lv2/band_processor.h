// The audio side of one plug-in instance, free of LV2: three filter slots,
// the crossfade that hands the output from one source to the next, bypass,
// and the conversion between the host's floats and the engine's doubles.
//
// A source is a filter slot or the dry input. When the band or the bypass
// switch changes, the output fades from the source that plays to the new
// one over FadeLength() samples; both run during the fade. Changes that
// arrive during a fade wait for its end, at the next block. Everything is
// allocated by Make: Process, Reserve, Offer and Release allocate nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/handoff.h"
#include "engine/running_filter.h"
#include "lv2/filter_slot.h"

namespace quorel_lv2 {

// The crossfade's length: 20 ms at the host's rate.
inline constexpr double kFadeSeconds = 0.020;

class BandProcessor {
 public:
  static constexpr int kSlots = 3;  // the playing band, the one fading out, one being designed
  static constexpr int kDry = -1;

  // Null when rateHz is not a positive finite number or channels is not 1 or 2.
  static std::unique_ptr<BandProcessor> Make(uint32_t channels, double rateHz);

  uint32_t channels() const { return channels_; }
  int32_t FadeLength() const { return fadeLength_; }

  // A slot nothing plays, holds or designs into, marked as being designed
  // into (its filters may be installed from another thread until Offer or
  // Release); -1 when all three are taken.
  int Reserve();
  FilterSlot& Slot(int slot) { return *slots_[slot]; }
  // The design in a reserved slot is installed (zero state): it becomes the
  // band and takes over with a fade at the next block that starts outside
  // a fade.
  void Offer(int slot);
  // A reserved slot whose design was refused goes back unused.
  void Release(int slot);

  // The design in a reserved slot plays from the next sample, without a
  // fade (activation); everything playing or fading is dropped.
  void Start(int slot);
  // Nothing plays: the dry input passes until a band is offered.
  void Reset();

  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // in[ch] and out[ch] for each channel; any output may be the same buffer
  // as any input.
  void Process(const float* const* in, float* const* out, uint32_t frames);

 private:
  BandProcessor() = default;
  void Run(int source, uint32_t n, double* const* y);
  void ProcessChunk(const float* const* in, float* const* out, uint32_t n);
  void BeginBlock();
  bool InUse(int slot) const;
  void ClearState(int slot);  // as the engine clears a bypassed filter

  static constexpr uint32_t kChunk = 256;

  uint32_t channels_ = 1;
  int32_t fadeLength_ = 1;
  std::unique_ptr<FilterSlot> slots_[kSlots];
  Handoff<WorkArrays> work_;          // the engine's work arrays, one chunk long
  Handoff<ImpulseTable> noImpulse_;   // never published: no impulse output
  std::unique_ptr<double[]> fadeIn_, fadeOut_;  // gains by position in the fade
  bool reserved_[kSlots] = {};

  int band_ = kDry;    // the latest good design, kDry before any
  int ready_ = kDry;   // offered while a fade ran
  int active_ = kDry;  // what plays (or is faded to)
  int from_ = kDry;    // what fades out
  bool fading_ = false;
  int32_t fadePos_ = 0;
  bool enabled_ = true;

  float inCopy_[2][kChunk];
  double x_[2][kChunk];
  double yFrom_[2][kChunk];
  double yTo_[2][kChunk];
};

}  // namespace quorel_lv2
