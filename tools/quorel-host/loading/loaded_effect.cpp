/*
 * Runs one effect of a loaded module as a stream: Start builds a session and the effect, Process
 * passes blocks through member buffers, Save collects the settings, and Finish takes it all down.
 * The session doubles as the state flag, since Process and Save do nothing useful without it. The
 * effect's code lives in the module, so Finish must come before the ModuleLoader closes.
 */
#include "tools/quorel-host/loading/loaded_effect.h"

#include <algorithm>

LoadedEffect::~LoadedEffect() { Finish(); }

bool LoadedEffect::Start(const ModuleLoader& module, const SavedSettings& settings, int32_t block,
                         int32_t rateHz, std::string& error) {
  Finish();
  if (!module.loadEffect()) {
    error = "no module loaded";
    return false;
  }
  session_ = std::make_unique<HostSession>(block, rateHz);
  ZevEffect* fx = session_->Create(module.loadEffect());
  if (!fx) {
    session_.reset();
    error = "the module could not create an effect";
    return false;
  }
  block_ = block;
  // Must precede LoadState, which fetches these bytes through the session's callback.
  session_->SetStoredSettings(settings.ToBytes());
  fx->LoadState();
  fx->ChangeSampleRate(rateHz, 1);
  fx->Start();
  running_ = true;
  // The calls made during setup stay recorded; a long stream would otherwise grow the list with
  // each callback.
  session_->SetRecording(false);
  const size_t n = static_cast<size_t>(block);
  in_.assign(n, 0.0);
  out_.assign(n, 0.0);
  ir_.assign(n, 0.0);
  return true;
}

void LoadedEffect::Process(const double* in, double* out, double* ir) {
  if (!session_) return;
  const size_t n = static_cast<size_t>(block_);
  if (in)
    std::copy(in, in + n, in_.begin());
  else
    std::fill(in_.begin(), in_.end(), 0.0);
  // The module gets the member buffers for both outputs, so a caller's null only skips the copy
  // afterwards.
  StreamBuffer inStream{in_.data(), 2, 0, block_, block_};
  StreamBuffer outStream{out_.data(), 2, 0, block_, block_};
  StreamBuffer irStream{ir_.data(), 2, 0, block_, block_};
  StreamBuffer* inputs[] = {&inStream};
  StreamBuffer* outputs[] = {&outStream, &irStream};
  session_->effect()->Process(inputs, outputs, 0);
  if (out) std::copy(out_.begin(), out_.end(), out);
  if (ir) std::copy(ir_.begin(), ir_.end(), ir);
}

bool LoadedEffect::Save(SavedSettings& out, std::string& error) {
  if (!session_) {
    error = "no effect to save";
    return false;
  }
  session_->effect()->SaveState();
  if (!SavedSettings::FromBytes(session_->savedSettings(), out)) {
    error = "the module saved " + std::to_string(session_->savedSettings().size()) +
            " bytes instead of a settings sequence";
    return false;
  }
  return true;
}

void LoadedEffect::Finish() {
  if (!session_) return;
  // Stop needs the live effect, so it goes before Destroy.
  if (running_) session_->effect()->Stop();
  running_ = false;
  session_->Destroy();
  session_.reset();
}

bool ApproximateImpulseResponse(const ModuleLoader& module, const SavedSettings& settings, int32_t rateHz,
                                std::vector<double>& ir, std::string& error) {
  LoadedEffect fx;
  if (!fx.Start(module, settings, kPlotBlockLength, rateHz, error)) return false;
  // Process writes 512 values through the bare pointer, so the vector needs its full length first.
  ir.assign(static_cast<size_t>(kPlotBlockLength), 0.0);
  fx.Process(nullptr, nullptr, ir.data());
  fx.Finish();
  return true;
}
