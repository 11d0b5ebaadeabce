// The redesign that follows every parameter change: read the dialog back,
// design the edited record when due, install it as the live cascade between
// codes 131 and 132, recompute the impulse response and the plot, settle the
// mode.
//
// The live record is the writer side's view of the cascade; between codes
// 131 and 132 it is rewritten and published to Process as a new running
// filter (engine/handoff.h), which Process picks up at its next block.
#include <algorithm>

#include "analysis/plot/graph.h"
#include "ui/field_text.h"
#include "module/plugin.h"
#include "engine/band_rules.h"

namespace {

std::string FieldText(PropDialog& dialog, int id) { return dialog.Field(id).GetText(kFieldReadChars); }

// Sets `mode` to `to` unless it reads Bypassed, without undoing a bypass the
// dialog's thread sets at the same moment.
void SetUnlessBypassed(std::atomic<int32_t>& mode, int32_t to) {
  int32_t seen = mode.load();
  while (seen != Bypassed && !mode.compare_exchange_weak(seen, to)) {
  }
}

}  // namespace

int PlugIn::Redesign() {
  BandRecord& edited = records[kEditedRecord];
  BandRecord& live = records[kLiveRecord];

  // 1. Flat test; a bypassed effect stays bypassed.
  const double gb = ReadNumber(FieldText(dialog, propid::GB));
  const double g = ReadNumber(FieldText(dialog, propid::G));
  const bool readFlat = gb == 0.0 && g == 0.0;  // zeroes the impulse response below
  if (readFlat) SetUnlessBypassed(mode, Flat);

  // 2. Centre frequency; a corrected text is taken up by the next redesign.
  const double fsBefore = Fs;
  switch (SetCenterFreq(ReadNumber(FieldText(dialog, propid::F0)))) {
    case 1:
      dialog.Field(propid::F0).SetText("0.0");
      break;
    case 2:
      dialog.Field(propid::F0).SetText(FormatNumber("%f", fsBefore * 0.5).c_str());
      break;
    default:
      break;
  }
  // 3. Bandwidth.
  if (SetBandwidth(ReadNumber(FieldText(dialog, propid::Df))) == 1)
    dialog.Field(propid::Df).SetText("0.0");
  // 4. Order, unless the dialog's N handling has just stored it.
  if (!edited.orderChanged) {
    int32_t order = ReadInteger(FieldText(dialog, propid::N));
    if (order > kMaxOrder) {  // held to what runs in real time, and shown so
      order = kMaxOrder;
      dialog.Field(propid::N).SetText(FormatInteger("%d", order).c_str());
    }
    if (SetOrder(order) == 1) dialog.Field(propid::N).SetText("0");
  }
  // 5. Sample rate, as shown.
  Fs = ReadNumber(FieldText(dialog, propid::Fs));

  // 6.-10. The live update, bracketed by codes 131 and 132, then the
  // response and the plot. When an allocation fails on the way, 132 is
  // still sent and the mode still settled, and the filter that was running
  // keeps running. A design that may not run (non-finite or unstable) is
  // not installed: the running filter, its impulse response and the plot
  // stay as they were.
  CallHost(hostcode::BeforeLiveUpdate, 0, 0);
  bool afterSent = false;
  bool designed = false;  // a change was designed (or w0 moved): the status follows it
  DesignError outcome = DesignError::None;
  try {
    const double w0 = RadiansPerSample(edited.f0, Fs);
    const double Dw = RadiansPerSample(edited.Df, Fs);
    edited.w0 = w0;
    edited.Dw = Dw;
    bool installed = false;

    if (edited.changed) {
      designed = true;
      // The edited record is re-sized and designed first; the live record
      // follows only when that design may run, so a refused design leaves
      // the live record describing the filter that keeps running.
      if (edited.orderChanged) ResizeSections();
      edited.orderChanged = false;
      std::fill(edited.state, edited.state + edited.rows() * kStateRowWidth, 0.0);

      outcome = DesignRecord(edited, edited.f0, edited.Df);
      if (outcome == DesignError::None) {
        // Made (in the spare) before the live record changes, so a failed
        // allocation leaves both as they were.
        RunningFilter::FromRows(spareFilter, edited.protoNum, edited.protoDen, edited.w0, edited.rows());
        if (live.rows() != edited.rows()) ResizeLiveRecord();
        live.w0 = w0;
        live.Dw = Dw;
        for (int32_t k = 0; k <= edited.L; ++k) {
          std::copy_n(edited.den + k * kDigitalRowWidth, kDigitalRowWidth, live.den + k * kDigitalRowWidth);
          std::copy_n(edited.num + k * kDigitalRowWidth, kDigitalRowWidth, live.num + k * kDigitalRowWidth);
          std::copy_n(edited.protoDen + k * kProtoRowWidth, kProtoRowWidth, live.protoDen + k * kProtoRowWidth);
          std::copy_n(edited.protoNum + k * kProtoRowWidth, kProtoRowWidth, live.protoNum + k * kProtoRowWidth);
        }
        live.w0 = edited.w0;
        live.L = edited.L;
        live.Dw = edited.Dw;
        // The new filter starts at the next block boundary with zero state.
        PublishSpareFilter();
        installed = true;
      }
    } else {
      live.w0 = w0;
      live.Dw = Dw;
      const RunningFilter* current = runningFilter.current();
      if (!current || current->w0 != live.w0) {
        designed = true;
        outcome = InstallLiveFilter();
      }
    }
    afterSent = true;
    CallHost(hostcode::AfterLiveUpdate, 0, 0);

    if (edited.changed) {
      if (installed) {
        ComputeResponse();
        ComputeImpulseResponse();
        const int32_t M = 2 * (binCount - 1);
        if (irLength == M) {  // otherwise the buffer was lost to a failed allocation
          if (readFlat || mode.load() == Flat) std::fill(irBuffer, irBuffer + M, 0.0);
          if (Graph* plot = dialog.GetPlot(0)) plot->SetData(irBuffer, M);
        }
        InstallImpulseResponse();
      }
      edited.changed = false;
    }
  } catch (...) {
    if (!afterSent) CallHost(hostcode::AfterLiveUpdate, 0, 0);
    SetUnlessBypassed(mode, Active);
    throw;
  }

  // The status tells whether the change just designed runs.
  if (designed) ShowDesignOutcome(outcome);

  // 11. Mode.
  const int32_t before = mode.load();
  SetUnlessBypassed(mode, Active);
  return before;
}
