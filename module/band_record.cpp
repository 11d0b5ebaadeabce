// The rules by which a value is stored in the edited record, and whether a
// record's rows may run.
#include "module/band_record.h"

#include "engine/band_rules.h"
#include "engine/design_band.h"
#include "module/plugin.h"

bool IsRunnable(const BandRecord& rec, int32_t rows) {
  return CheckRunnable(rec.cascade(), rows, rec.w0) == DesignError::None;
}

int PlugIn::SetOrder(int n) {
  if (n < 0) return 1;
  if (n > kMaxOrder) n = kMaxOrder;  // what the effect runs in real time
  BandRecord& rec = records[kEditedRecord];
  rec.N = n;
  rec.changed = true;
  if (n / 2 != rec.L) rec.orderChanged = true;
  return 0;
}

int PlugIn::SetCenterFreq(double x) {
  if (x < 0) return 1;
  if (x > Fs * 0.5) return 2;
  BandRecord& rec = records[kEditedRecord];
  rec.f0 = x;
  rec.changed = true;
  return 0;
}

int PlugIn::SetBandwidth(double x) {
  if (x < 0) return 1;
  BandRecord& rec = records[kEditedRecord];
  rec.Df = x;
  rec.changed = true;
  return 0;
}

void PlugIn::SetRefGain(double x) {
  BandRecord& rec = records[kEditedRecord];
  rec.G0 = x;
  if (x >= 0)
    rec.changed = x <= rec.G && x <= rec.GB;
  else
    rec.changed = x > rec.G && x > rec.GB;
}
