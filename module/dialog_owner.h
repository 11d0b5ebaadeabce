// The parameter dialog's owner: the effect object seen through the
// interface the dialog declares (ui/dialog_owner.h).
#pragma once

#include "ui/dialog_owner.h"

class PlugIn;

class EffectDialogOwner final : public DialogOwner {
 public:
  explicit EffectDialogOwner(PlugIn& effect) : fx_(effect) {}

  int32_t SampleRateHz() override;
  DialogBand ReadBand() const override;
  int CommitField(DialogField field, double value) override;
  void Redesign() override;
  void SetBypassed(bool bypassed) override;
  void MarkFlat() override;
  void ShowShapes(bool show) override;
  const double* ImpulseResponse(int32_t& length) const override;

 private:
  PlugIn& fx_;
};
