// The filter and impulse response the audio thread runs: the design of a
// record through the engine, and their publishing through the handoffs
// (docs/architecture.md, "Real-time handoff"), refilling the spare objects.
#include <memory>
#include <new>

#include "module/plugin.h"

namespace {

// Publishes `spare` through `handoff`; the object handed back becomes the
// spare. One that holds less than the object just published is replaced by
// one as large, so the next publish of this size allocates nothing (when
// that allocation fails, the smaller one stays and grows when next filled;
// what runs is not affected either way).
template <class T>
void PublishSpare(Handoff<T>& handoff, std::unique_ptr<T>& spare) {
  const int32_t capacity = spare->capacity;
  spare = handoff.Publish(std::move(spare));
  if (!spare || spare->capacity >= capacity) return;
  try {
    spare = T::WithCapacity(capacity);
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

DesignError PlugIn::DesignRecord(BandRecord& rec, double f0, double Df) {
  BandSpec spec = rec.spec(filterType, Fs);
  spec.f0 = f0;
  spec.Df = Df;
  return DesignRows(spec, rec.cascade());
}

void PlugIn::DesignLive() {
  BandRecord& edited = records[kEditedRecord];
  BandRecord& live = records[kLiveRecord];
  const double w0 = RadiansPerSample(edited.f0, Fs);
  const double Dw = RadiansPerSample(edited.Df, Fs);
  live.w0 = edited.w0 = w0;
  live.Dw = edited.Dw = Dw;
  // The live record keeps its own gains and order, at the edited band's
  // frequencies.
  DesignRecord(live, edited.f0, edited.Df);
}

DesignError PlugIn::InstallLiveFilter() {
  BandRecord& live = records[kLiveRecord];
  const DesignError runnable = CheckRunnable(live.cascade(), live.rows(), live.w0);
  if (runnable == DesignError::None)
    RunningFilter::FromRows(spareFilter, live.protoNum, live.protoDen, live.w0, live.rows());
  else if (!runningFilter.current())
    RunningFilter::PassThrough(spareFilter, live.rows());
  else
    return runnable;  // not installed: the previous filter keeps running
  PublishSpareFilter();
  return runnable;
}

void PlugIn::ShowDesignOutcome(DesignError outcome) {
  // A pole too near the unit circle to hold in double precision is as
  // unstable as one outside it; a design off its asked gains is inexact.
  const char* text = "Not finite!";
  switch (outcome) {
    case DesignError::None: text = "OK!"; break;
    case DesignError::NotStable:
    case DesignError::PoleTooNearCircle: text = "Unstable!"; break;
    case DesignError::GainNotRealised: text = "Inexact!"; break;
    default: break;
  }
  if (text == statusShown) return;
  dialog.SetItemText(propid::Status, text);
  statusShown = text;
}

void PlugIn::PublishSpareFilter() {
  records[kLiveRecord].state = spareFilter->state.get();
  PublishSpare(runningFilter, spareFilter);
}

void PlugIn::InstallImpulseResponse() {
  ImpulseTable::Copy(spareImpulse, irBuffer, irLength);
  PublishSpare(runningImpulse, spareImpulse);
}

void PlugIn::ComputeResponse() {
  const BandRecord& edited = records[kEditedRecord];
  if (response.n != binCount || response.n < 1) return;  // workspace lost to a failed allocation
  ::ComputeResponse(response, edited.N, edited.num, edited.den, Fs);
}

void PlugIn::ComputeImpulseResponse() {
  if (response.n != binCount || binCount < 2 || irLength != 2 * (binCount - 1)) return;
  ::ComputeImpulseResponse(response, irBuffer);
}
