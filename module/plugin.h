// The effect object: one band of the equaliser as a host sees it, the
// engine adapted to the host boundary. Owns the parameter dialog (and is its
// owner, through dialogOwner), the shape chooser, the live and edited band
// records, the block work arrays (through the Handoff that publishes them),
// the approximate impulse response and the response workspace.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "analysis/response/response.h"
#include "engine/band_rules.h"
#include "engine/design_band.h"
#include "engine/handoff.h"
#include "engine/running_filter.h"
#include "module/band_record.h"
#include "module/dialog_owner.h"
#include "module/zev_effect.h"
#include "ui/filt_shape.h"
#include "ui/prop_dialog.h"

// Indexes of records[].
constexpr int kLiveRecord = 0;    // the cascade Process runs
constexpr int kEditedRecord = 1;  // what the dialog edits and the design fills

// Template ids of the two windows.
constexpr int kPropDialogTemplate = propid::Template;
constexpr int kShapeChooserTemplate = shapeid::Template;

class PlugIn final : public ZevEffect {
 public:
  PlugIn(HostCallback cb, int32_t valueA, int32_t valueB);
  ~PlugIn();

  // Entries of the effect interface this object overrides. None lets an
  // exception reach the host.
  void* DeletingDestructor(unsigned flags) override;
  void GetName(char* name) override;
  void Start() override;
  int Process(StreamBuffer** inputs, StreamBuffer** outputs, int32_t reserved) override;
  void Stop() override;
  bool GetStreamName(int32_t index, int32_t direction, char* text) override;
  int ForwardCode2(int32_t a, int32_t b) override;
  int ForwardCode3(int32_t a, int32_t b) override;
  int GetStreamFormat(int32_t index, int32_t direction, StreamBuffer* format) override;
  void* GetEditorWindow() override;
  void SaveState() override;
  void LoadState() override;
  void ChangeSampleRate(int32_t rateHz, int32_t selector) override;
  void ChangeBlockLength(int32_t length, int32_t selector) override;

  // Reads the dialog back, designs the edited record when due, installs it as
  // the live cascade between codes 131 and 132, recomputes the impulse
  // response and the plot, settles the mode. Returns the mode held before
  // the final mode update.
  int Redesign();
  void ShowShapeChooser();

  // Setters of the edited record's design values, as a commit or the
  // redesign's reading of the fields stores them. 0: stored and the changed
  // mark set; 1: below zero, not stored; 2 (SetCenterFreq): above Fs/2, not
  // stored. SetOrder holds n to kMaxOrder; SetRefGain stores G0 and sets the
  // mark by its fit to G and GB.
  int SetOrder(int n);
  int SetCenterFreq(double x);
  int SetBandwidth(double x);
  void SetRefGain(double x);
  // Sends a callback code to the host and returns its answer.
  int CallHost(int code, int a, intptr_t b);

  // Runs `sections` rows over one block (the host's block length) from in
  // into out, each prototype row shifted to w0 by rotating delays.
  void FilterBlock(const double* in, double* out, int32_t sections, double w0,
                   const double* protoDen, const double* protoNum, double* state);

  // Internal steps, public for the tests that drive them one by one.
  void AllocateBuffers();
  // The same for `bins` response points; binCount becomes `bins` only once
  // every array is there, so a failure leaves all of them as they were.
  void AllocateBuffers(int32_t bins);
  // The edited record's r, L and arrays follow its N (the live record
  // follows when a design of that size is installed: ResizeLiveRecord).
  // A running effect shows Bypassed meanwhile.
  void ResizeSections();
  void DesignLive();
  void AllocateResponseArrays();
  void FreeResponseArrays();
  void ComputeResponse();
  void ComputeImpulseResponse();
  int32_t QueryBlockLength();
  int32_t QuerySampleRate();
  // binCount for a block length: P/2 + 1 with P the smallest power of two
  // not below length.
  static int32_t BinCountFor(int32_t length);

  EffectDialogOwner dialogOwner;  // what the dialog reads and commits to
  PropDialog dialog;
  std::atomic<bool> running;
  FiltShape shapeChooser;
  BandRecord records[2];
  double Fs;         // sample rate, kHz
  static constexpr double tolerance = kDesignTolerance;  // what the elliptic design uses
  int32_t binCount;  // response points
  ResponseArrays response;
  double* irBuffer;  // 2 * (binCount - 1) values
  // One block: input copy and filtered output. The writer side's view of the
  // published work arrays (runningWork), which own them and which only the
  // audio thread writes.
  double* inWork;
  double* outWork;
  std::atomic<int32_t> mode;
  int32_t filterType;

  // Samples inWork and outWork hold, and values irBuffer holds. A block
  // longer than the work arrays is filtered in pieces of their length; the
  // impulse output gets the irLength values there are.
  int32_t workLength;
  int32_t irLength;

  // What Process runs and hands out, published by the writer side
  // (docs/architecture.md, "Real-time handoff"). The live record's `state`
  // is the running filter's state array, owned by the running filter.
  Handoff<RunningFilter> runningFilter;
  Handoff<WorkArrays> runningWork;
  Handoff<ImpulseTable> runningImpulse;

  // Publishes the live record's rows as the filter of the next blocks, with
  // zero state. A live record that may not run (IsRunnable) is not
  // installed: the previous filter keeps running, or, when there is none,
  // the pass-through is published. Allocates before it publishes, so a
  // failure leaves the running filter as it was. Returns why the live record
  // may not run, None when it was installed.
  DesignError InstallLiveFilter();
  // Publishes irBuffer as the impulse response of the next blocks.
  void InstallImpulseResponse();

 private:
  // The objects Publish handed back, refilled in place for the next publish
  // (allocating only when they are too small): a redesign of the size of
  // the previous one allocates nothing.
  std::unique_ptr<RunningFilter> spareFilter;
  std::unique_ptr<ImpulseTable> spareImpulse;
  // Publishes spareFilter, filled by the caller, as the filter of the next
  // blocks; the live record's `state` names its state from then on. The
  // filter handed back becomes the spare.
  void PublishSpareFilter();
  void ReleaseRecordArrays();
  void ReleaseBlockArrays();
  // The live record's N, r, L and six cascade arrays (zero) follow the
  // edited record's size; its state stays the running filter's until the
  // caller publishes the new one. Allocates first: a failure changes nothing.
  void ResizeLiveRecord();
  // Designs rec's order and gains at f0 and Df (kHz) with the current type
  // and rate into its rows; returns why they may not run, if so.
  DesignError DesignRecord(BandRecord& rec, double f0, double Df);
  // The dialog's status 3013 after a change was designed: "OK!" when it
  // runs, otherwise why it was refused ("Unstable!" for a pole on, outside or
  // too near the unit circle, "Inexact!" for gains off the asked ones,
  // "Not finite!"), kept
  // until a change is accepted. Written only when it changes.
  void ShowDesignOutcome(DesignError outcome);
  const char* statusShown = "OK!";
};
