/*
 * Filters interleaved audio in place, giving each channel its own session and effect so that no
 * filter state is shared between channels. Start builds the sessions, Filter is then called block
 * after block, and Finish stops and destroys them. Non-finite samples are replaced by silence and
 * restart the channel's effect. One impulse response, taken from the first channel, stands for all
 * of them.
 */
#include "tools/quorel-host/audio/channel_filters.h"

#include <cmath>

NonFiniteSample FirstNonFinite(const double* in, int64_t frames, int channels) {
  // Samples are scanned in interleaved order, so the earliest frame wins: in stereo, index 5 is
  // channel 1 of frame 2.
  for (int64_t i = 0; i < frames * channels; ++i)
    if (!std::isfinite(in[i])) return NonFiniteSample{static_cast<int>(i % channels), i / channels, in[i]};
  return {};
}

bool ChannelFilters::Start(const ModuleLoader& module, const SavedSettings& settings, int channels, int32_t block,
                           int32_t rateHz, std::string& error) {
  Finish();
  block_ = block;
  channels_.resize(static_cast<size_t>(channels));
  for (Channel& ch : channels_) {
    ch.session = std::make_unique<HostSession>(block, rateHz);
    if (!ch.session->Create(module.loadEffect())) {
      error = "the module could not create an effect";
      return false;
    }
    ch.session->SetStoredSettings(settings.ToBytes());
    ZevEffect* fx = ch.session->effect();
    // The settings reach the effect through its editor's fields: without the
    // window they would be lost and the audio come out unfiltered.
    if (!fx->GetEditorWindow()) {
      error = "the module gave no editor window, so the settings cannot reach it"
              " (a Windows module under Wine needs a display: run inside xvfb-run)";
      return false;
    }
    fx->LoadState();
    fx->ChangeSampleRate(rateHz, 1);
    fx->Start();
    ch.session->SetRecording(false);
    ch.in.assign(static_cast<size_t>(block), 0.0);
    ch.out.assign(static_cast<size_t>(block), 0.0);
  }
  ir_.assign(static_cast<size_t>(block), 0.0);
  scratchIr_.assign(static_cast<size_t>(block), 0.0);
  running_ = true;
  return true;
}

// One Process call over `count` samples from `from`: the block length the
// host answers is the piece's.
void ChannelFilters::Run(Channel& ch, int32_t from, int32_t count, double* ir) {
  // The session must answer the piece's length during Process and the full block length again
  // afterwards, or the next whole block would run with the wrong one.
  if (count != block_) ch.session->SetBlockLength(count);
  StreamBuffer in{ch.in.data() + from, 2, 0, count, count};
  StreamBuffer out{ch.out.data() + from, 2, 0, count, count};
  StreamBuffer irStream{ir, 2, 0, count, block_};
  StreamBuffer* inputs[] = {&in};
  StreamBuffer* outputs[] = {&out, &irStream};
  ch.session->effect()->Process(inputs, outputs, 0);
  if (count != block_) ch.session->SetBlockLength(block_);
}

// Takes at most block_ frames. A shorter last block is padded with silence, and only the given
// frames are written back. The result counts replaced samples over all channels, not frames.
int64_t ChannelFilters::Filter(double* interleaved, int64_t frames) {
  const size_t n = channels_.size();
  int64_t replaced = 0;
  for (size_t c = 0; c < n; ++c) {
    Channel& ch = channels_[c];
    std::vector<int32_t> restarts;
    for (int64_t i = 0; i < block_; ++i) {
      double v = i < frames ? interleaved[static_cast<size_t>(i) * n + c] : 0.0;
      const bool finite = std::isfinite(v);
      if (!finite) {
        ++replaced;
        v = 0.0;
        // Only the first sample of a bad run asks for a restart, and the flag outlives the call,
        // so a run crossing into the next block restarts once. With a block of 8 and bad samples
        // at 3 and 4, samples 0 to 2 run, the effect restarts, then 3 to 7 run.
        if (!ch.inNonFiniteRun) restarts.push_back(static_cast<int32_t>(i));
      }
      ch.inNonFiniteRun = !finite;
      ch.in[static_cast<size_t>(i)] = v;
    }
    // A block cut by restarts would write the response from several calls into the same buffer, so
    // only an uncut block of the first channel is kept.
    const bool keepIr = c == 0 && !haveIr_ && restarts.empty();
    double* ir = keepIr ? ir_.data() : scratchIr_.data();
    int32_t from = 0;
    for (int32_t at : restarts) {
      // A restart at sample 0 has nothing before it, and Process is not called with an empty
      // piece.
      if (at > from) Run(ch, from, at - from, ir);
      ch.session->effect()->Start();
      from = at;
    }
    Run(ch, from, block_ - from, ir);
    if (keepIr) haveIr_ = true;
    for (int64_t i = 0; i < frames; ++i) interleaved[static_cast<size_t>(i) * n + c] = ch.out[static_cast<size_t>(i)];
  }
  return replaced;
}

const std::vector<double>& ChannelFilters::impulseResponse() {
  if (!haveIr_ && !channels_.empty()) {
    // No whole block ran: one block of silence after the run gives it.
    Channel& ch = channels_.front();
    // This sends silence through the live effect and moves its state on, so it belongs after the
    // last Filter call and before Finish, which removes the channels.
    std::fill(ch.in.begin(), ch.in.end(), 0.0);
    Run(ch, 0, block_, ir_.data());
    haveIr_ = true;
  }
  return ir_;
}

void ChannelFilters::Finish() {
  for (Channel& ch : channels_) {
    if (!ch.session) continue;
    // Stop is called only after Start has completed for every channel, and before Destroy while
    // the effect still exists.
    if (running_ && ch.session->effect()) ch.session->effect()->Stop();
    ch.session->Destroy();
  }
  channels_.clear();
  running_ = false;
}
