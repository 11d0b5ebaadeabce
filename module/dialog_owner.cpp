/*
 * Carries the dialog's reads and commits to the effect, using the edited record rather than the
 * live one. Commits store values and marks; Redesign then takes them to the running filter.
 */
#include "module/dialog_owner.h"

#include "module/plugin.h"

int32_t EffectDialogOwner::SampleRateHz() { return fx_.QuerySampleRate(); }

DialogBand EffectDialogOwner::ReadBand() const {
  const BandRecord& ed = fx_.records[kEditedRecord];
  return DialogBand{fx_.filterType, fx_.Fs, ed.G, ed.GB, ed.Gs};
}

int EffectDialogOwner::CommitField(DialogField field, double value) {
  BandRecord& ed = fx_.records[kEditedRecord];
  switch (field) {
    case DialogField::Type:
      fx_.filterType = static_cast<int32_t>(value);
      ed.changed = true;
      return 0;
    case DialogField::N: return fx_.SetOrder(static_cast<int>(value));
    case DialogField::F0: return fx_.SetCenterFreq(value);
    case DialogField::Df: return fx_.SetBandwidth(value);
    case DialogField::G0: fx_.SetRefGain(value); return 0;
    case DialogField::G: ed.G = value; break;
    case DialogField::GB: ed.GB = value; break;
    case DialogField::Gs: ed.Gs = value; break;
    // No mark here: with no other change pending, Redesign reinstalls the existing rows if w0
    // moved.
    case DialogField::Fs: fx_.Fs = value; return 0;
  }
  ed.changed = true;
  return 0;
}

void EffectDialogOwner::Redesign() { fx_.Redesign(); }

void EffectDialogOwner::SetBypassed(bool bypassed) { fx_.mode = bypassed ? Bypassed : Active; }

void EffectDialogOwner::MarkFlat() {
  // The user's bypass outranks flat.
  if (fx_.mode.load() != Bypassed) fx_.mode = Flat;
}

void EffectDialogOwner::ShowShapes(bool show) {
  if (show)
    fx_.ShowShapeChooser();
  else
    fx_.shapeChooser.Show(false);
}

// Null, with length untouched, when the buffer doesn't match binCount: 513 bins need 1024 values.
// The effect owns the array and frees it when buffers are reallocated.
const double* EffectDialogOwner::ImpulseResponse(int32_t& length) const {
  if (fx_.irLength != 2 * fx_.binCount - 2) return nullptr;
  length = 2 * fx_.binCount - 2;
  return fx_.irBuffer;
}
