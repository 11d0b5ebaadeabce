/*
 * Plays one band or the dry signal and crossfades when the source changes. A slot goes from
 * Reserve through Offer to ready_, BeginBlock makes it band_ and active_ outside a fade, and
 * ProcessChunk mixes from_ and active_ until the gains run out. The slot indices and flags are
 * plain members, so calls that change them must not overlap with Process.
 */
#include "lv2/band_processor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "design/design.h"
#include "engine/block_process.h"

namespace quorel_lv2 {

std::unique_ptr<BandProcessor> BandProcessor::Make(uint32_t channels, double rateHz) {
  if (channels < 1 || channels > 2 || !std::isfinite(rateHz) || rateHz <= 0) return nullptr;
  std::unique_ptr<BandProcessor> p(new BandProcessor());
  p->channels_ = channels;
  // The cap on the rate keeps the result at 200000 or less, well inside int32_t, and the lower
  // bound gives a fade of at least one sample. 48000 Hz gives 960.
  p->fadeLength_ = static_cast<int32_t>(std::max(1.0, std::round(kFadeSeconds * std::min(rateHz, 1e7))));
  for (auto& s : p->slots_) s = FilterSlot::Make(channels);
  p->work_.Publish(WorkArrays::Make(kChunk));
  // The gains are sin^2 and cos^2 of a quarter turn: they add up to 1 at
  // every sample, so what both filters pass alike (everything away from the
  // band) keeps its level through the fade, and they start and end with zero
  // slope. The last sample is the new source alone.
  const int32_t n = p->fadeLength_;
  p->fadeIn_.reset(new double[n]);
  p->fadeOut_.reset(new double[n]);
  for (int32_t i = 0; i < n; ++i) {
    // With n = 4 the angles are pi/8, pi/4, 3pi/8 and pi/2, so fadeIn_ runs 0.146, 0.5, 0.854, 1.
    const double angle = kPi / 2 * (i + 1) / n;
    p->fadeIn_[i] = i + 1 == n ? 1.0 : std::sin(angle) * std::sin(angle);
    p->fadeOut_[i] = i + 1 == n ? 0.0 : std::cos(angle) * std::cos(angle);
  }
  return p;
}

bool BandProcessor::InUse(int s) const {
  // band_ counts even while bypassed, so its filter is still there when the band is enabled again.
  return reserved_[s] || s == band_ || s == ready_ || s == active_ || (fading_ && s == from_);
}

int BandProcessor::Reserve() {
  for (int s = 0; s < kSlots; ++s) {
    if (!InUse(s)) {
      reserved_[s] = true;
      return s;
    }
  }
  return -1;
}

void BandProcessor::Offer(int slot) {
  reserved_[slot] = false;
  // A second offer before the next BeginBlock replaces the first, whose slot then counts as free.
  ready_ = slot;
}

void BandProcessor::Release(int slot) { reserved_[slot] = false; }

void BandProcessor::Start(int slot) {
  Reset();
  reserved_[slot] = false;
  band_ = slot;
  active_ = enabled_ ? slot : kDry;
}

void BandProcessor::Reset() {
  band_ = ready_ = active_ = from_ = kDry;
  fading_ = false;
  fadePos_ = 0;
}

void BandProcessor::BeginBlock() {
  if (fading_) return;
  if (ready_ != kDry) {
    band_ = ready_;
    ready_ = kDry;
  }
  // A new band that arrives during bypass changes band_ but not the target, so no fade starts. The
  // same goes for a bypass switched on and off again within one fade.
  const int target = enabled_ && band_ != kDry ? band_ : kDry;
  if (target == active_) return;
  from_ = active_;
  active_ = target;
  fading_ = true;
  fadePos_ = 0;
}

void BandProcessor::Run(int source, uint32_t n, double* const* y) {
  for (uint32_t ch = 0; ch < channels_; ++ch) {
    if (source == kDry) {
      // The dry source is copied too, so that the fade can treat both sources alike.
      std::copy_n(x_[ch], n, y[ch]);
      continue;
    }
    const BlockBuffers io{x_[ch], y[ch], static_cast<int32_t>(n), nullptr, static_cast<int32_t>(n)};
    ProcessBlock({slots_[source]->filter[ch], work_, noImpulse_}, io, false);
  }
}

void BandProcessor::ClearState(int slot) {
  const BlockBuffers none{nullptr, nullptr, 0, nullptr, 0};
  for (uint32_t ch = 0; ch < channels_; ++ch) ProcessBlock({slots_[slot]->filter[ch], work_, noImpulse_}, none, true);
}

void BandProcessor::ProcessChunk(const float* const* in, float* const* out, uint32_t n) {
  // Every input is read before any output is written: outputs may share
  // the inputs' buffers.
  for (uint32_t ch = 0; ch < channels_; ++ch) {
    std::memcpy(inCopy_[ch], in[ch], n * sizeof(float));
    for (uint32_t i = 0; i < n; ++i) x_[ch][i] = inCopy_[ch][i];
  }
  double* from[2] = {yFrom_[0], yFrom_[1]};
  double* to[2] = {yTo_[0], yTo_[1]};
  if (!fading_) {
    if (active_ == kDry) {
      // Copies the floats themselves rather than the doubles, so the dry signal keeps its exact
      // bits.
      for (uint32_t ch = 0; ch < channels_; ++ch) std::memcpy(out[ch], inCopy_[ch], n * sizeof(float));
      return;
    }
    Run(active_, n, to);
    for (uint32_t ch = 0; ch < channels_; ++ch)
      for (uint32_t i = 0; i < n; ++i) out[ch][i] = static_cast<float>(to[ch][i]);
    return;
  }
  Run(from_, n, from);
  Run(active_, n, to);
  for (uint32_t ch = 0; ch < channels_; ++ch)
    for (uint32_t i = 0; i < n; ++i)
      out[ch][i] = static_cast<float>(fadeOut_[fadePos_ + i] * from[ch][i] + fadeIn_[fadePos_ + i] * to[ch][i]);
  fadePos_ += static_cast<int32_t>(n);
  if (fadePos_ < fadeLength_) return;
  // From here Reserve may hand out the slot that faded out, unless it is still band_.
  fading_ = false;
  // A band faded out by the bypass starts again from zero state.
  if (from_ != kDry && from_ == band_) ClearState(from_);
  from_ = kDry;
}

void BandProcessor::Process(const float* const* in, float* const* out, uint32_t frames) {
  BeginBlock();
  for (uint32_t done = 0; done < frames;) {
    uint32_t n = std::min(frames - done, kChunk);
    // A chunk ends where the fade ends, so the gain index stays below fadeLength_. A fade of 960
    // samples in one long block runs as 256, 256, 256 and 192; the rest of the block plays the new
    // source alone.
    if (fading_) n = std::min<uint32_t>(n, static_cast<uint32_t>(fadeLength_ - fadePos_));
    const float* inAt[2] = {in[0] + done, channels_ > 1 ? in[1] + done : nullptr};
    float* outAt[2] = {out[0] + done, channels_ > 1 ? out[1] + done : nullptr};
    ProcessChunk(inAt, outAt, n);
    done += n;
  }
}

}  // namespace quorel_lv2
