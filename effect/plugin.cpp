// Construction, destruction, allocation and the host entries of the effect
// object other than block processing and the redesign.
#include "effect/plugin.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "analysis/plot/graph.h"
#include "effect/field_text.h"
#include "engine/band_rules.h"
#include "engine/design_band.h"

namespace {

// The seven arrays of one record, allocated before any old array is given
// up, so a failed allocation leaves the record as it was.
struct RecordArrays {
  std::unique_ptr<double[]> analogNum, analogDen, num, den, protoNum, protoDen, state;

  explicit RecordArrays(int32_t L) {
    const size_t rows = static_cast<size_t>(L) + 1;
    analogNum.reset(new double[rows * kAnalogRowWidth]());
    analogDen.reset(new double[rows * kAnalogRowWidth]());
    num.reset(new double[rows * kDigitalRowWidth]());
    den.reset(new double[rows * kDigitalRowWidth]());
    protoNum.reset(new double[rows * kProtoRowWidth]());
    protoDen.reset(new double[rows * kProtoRowWidth]());
    state.reset(new double[rows * kStateRowWidth]());
  }

  // The live record's state is not its own: it is the running filter's
  // (ownState false), so the new state array is dropped for it.
  void InstallInto(BandRecord& rec, bool ownState = true) {
    rec.analogNum = analogNum.release();
    rec.analogDen = analogDen.release();
    rec.num = num.release();
    rec.den = den.release();
    rec.protoNum = protoNum.release();
    rec.protoDen = protoDen.release();
    if (ownState) rec.state = state.release();
  }
};

void ReleaseArray(double*& p) {
  delete[] p;
  p = nullptr;
}

void ReleaseRecord(BandRecord& rec, bool ownState = true) {
  ReleaseArray(rec.analogNum);
  ReleaseArray(rec.analogDen);
  ReleaseArray(rec.num);
  ReleaseArray(rec.den);
  ReleaseArray(rec.protoNum);
  ReleaseArray(rec.protoDen);
  if (ownState) ReleaseArray(rec.state);
}

void CopyName(char* dst, size_t bytes, const char* name) {
  // strncpy fills the rest of the buffer with zero bytes.
  std::strncpy(dst, name, bytes);
}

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

PlugIn::PlugIn(HostCallback cb, int32_t valueA, int32_t valueB)
    : ZevEffect(cb, valueA, valueB),
      dialog(),
      running(false),
      shapeChooser(),
      records{},
      Fs(0.0),
      tolerance(kDesignTolerance),
      binCount(0),
      response(),
      irBuffer(nullptr),
      inWork(nullptr),
      outWork(nullptr),
      mode(Active),
      filterType(Butterworth),
      workLength(0),
      irLength(0) {
  try {
    running = false;
    dialog.m_pEffect = this;
    // The dialog's initialisation asks the host for the rate and stores Fs.
    dialog.Create(kPropDialogTemplate, nullptr);
    shapeChooser.Create(kShapeChooserTemplate, nullptr);

    for (BandRecord& rec : records) {
      rec = BandRecord{};
      rec.w0 = RadiansPerSample(rec.f0, Fs);
      rec.Dw = RadiansPerSample(rec.Df, Fs);
    }
    tolerance = kDesignTolerance;
    mode = Active;

    binCount = BinCountFor(QueryBlockLength());
    filterType = Butterworth;
    Fs = QuerySampleRate() / 1000.0;

    AllocateBuffers();
    DesignLive();
    InstallLiveFilter();
    InstallImpulseResponse();
    AllocateResponseArrays();
    Redesign();
    if (Graph* plot = dialog.GetPlot(0)) plot->SetData(irBuffer, 2 * (binCount - 1));
  } catch (...) {
    ReleaseRecordArrays();
    ReleaseBlockArrays();
    FreeResponseArrays();
    throw;
  }
}

PlugIn::~PlugIn() {
  ReleaseRecordArrays();
  records[kLiveRecord].state = nullptr;  // goes with the running filter
  ReleaseBlockArrays();
  FreeResponseArrays();
  // The windows go with the members: shapeChooser, then dialog (and its plot).
}

void* PlugIn::DeletingDestructor(unsigned flags) {
  this->~PlugIn();
  if (flags & 1u) ::operator delete(this);
  return this;
}

void PlugIn::ReleaseRecordArrays() {
  ReleaseRecord(records[kLiveRecord], false);
  ReleaseRecord(records[kEditedRecord]);
}

void PlugIn::ReleaseBlockArrays() {
  inWork = nullptr;  // the published work arrays' own
  outWork = nullptr;
  ReleaseArray(irBuffer);
  workLength = 0;
  irLength = 0;
}

int PlugIn::CallHost(int code, int a, intptr_t b) { return callback(this, code, a, b); }

int32_t PlugIn::QueryBlockLength() {
  return CallHost(hostcode::Query, hostquery::BlockLength, 1);
}

int32_t PlugIn::QuerySampleRate() { return CallHost(hostcode::Query, hostquery::SampleRate, 1); }

int32_t PlugIn::BinCountFor(int32_t length) {
  // Lengths below 1 are outside what the effect supports; they get the
  // smallest workspace. P = 2^k, the smallest power of two not below the
  // length, by its bit width (no logarithm whose last bit may differ
  // between C runtimes); P/2 + 1 bins, 1 for P = 1.
  if (length < 1) length = 1;
  const int k = std::bit_width(static_cast<uint32_t>(length) - 1u);
  return k == 0 ? 1 : (int32_t{1} << (k - 1)) + 1;
}

void PlugIn::AllocateBuffers() { AllocateBuffers(binCount); }

void PlugIn::AllocateBuffers(int32_t bins) {
  const int32_t n = QueryBlockLength();
  const size_t ir = bins > 1 ? 2 * (static_cast<size_t>(bins) - 1) : 0;
  std::unique_ptr<WorkArrays> work = WorkArrays::Make(n);
  std::unique_ptr<double[]> newIr(new double[ir]());
  RecordArrays live(records[kLiveRecord].L);
  RecordArrays edited(records[kEditedRecord].L);

  ReleaseRecordArrays();
  ReleaseBlockArrays();
  // The next blocks use the new work arrays (with the filter that runs
  // now); inWork and outWork name them.
  inWork = work->inWork.get();
  outWork = work->outWork.get();
  workLength = work->length;
  runningWork.Publish(std::move(work));
  irBuffer = newIr.release();
  irLength = static_cast<int32_t>(ir);
  binCount = bins;
  live.InstallInto(records[kLiveRecord], false);
  edited.InstallInto(records[kEditedRecord]);
}

void PlugIn::ResizeSections() {
  // A running effect shows Bypassed meanwhile. Only that Bypassed is taken
  // back afterwards: a change the bypass box makes from the dialog's thread
  // in the meantime stands.
  int32_t remembered = mode.load();
  const bool shown =
      running.load() && remembered != Bypassed && mode.compare_exchange_strong(remembered, Bypassed);
  const auto restore = [&] {
    int32_t ours = Bypassed;
    if (shown) mode.compare_exchange_strong(ours, remembered);
  };
  try {
    BandRecord& edited = records[kEditedRecord];
    RecordArrays arrays(sectionCount(edited.N));
    ReleaseRecord(edited);
    edited.r = sectionRemainder(edited.N);
    edited.L = sectionCount(edited.N);
    arrays.InstallInto(edited);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void PlugIn::ResizeLiveRecord() {
  const BandRecord& edited = records[kEditedRecord];
  BandRecord& live = records[kLiveRecord];
  RecordArrays arrays(edited.L);
  ReleaseRecord(live, false);
  live.N = edited.N;
  live.r = edited.r;
  live.L = edited.L;
  arrays.InstallInto(live, false);
}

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

void PlugIn::InstallLiveFilter() {
  BandRecord& live = records[kLiveRecord];
  if (IsRunnable(live, live.rows()))
    RunningFilter::FromRows(spareFilter, live.protoNum, live.protoDen, live.w0, live.rows());
  else if (!runningFilter.current())
    RunningFilter::PassThrough(spareFilter, live.rows());
  else
    return;  // not installed: the previous filter keeps running
  PublishSpareFilter();
}

void PlugIn::PublishSpareFilter() {
  records[kLiveRecord].state = spareFilter->state.get();
  PublishSpare(runningFilter, spareFilter);
}

void PlugIn::InstallImpulseResponse() {
  ImpulseTable::Copy(spareImpulse, irBuffer, irLength);
  PublishSpare(runningImpulse, spareImpulse);
}

void PlugIn::AllocateResponseArrays() { ::AllocateResponseArrays(response, binCount); }

void PlugIn::FreeResponseArrays() { ::FreeResponseArrays(response); }

void PlugIn::ComputeResponse() {
  const BandRecord& edited = records[kEditedRecord];
  if (response.n != binCount || response.n < 1) return;  // workspace lost to a failed allocation
  ::ComputeResponse(response, edited.N, edited.num, edited.den, Fs);
}

void PlugIn::ComputeImpulseResponse() {
  if (response.n != binCount || binCount < 2 || irLength != 2 * (binCount - 1)) return;
  ::ComputeImpulseResponse(response, irBuffer);
}

void PlugIn::ShowShapeChooser() { shapeChooser.Show(true); }

// ---- Host entries ---------------------------------------------------------
// Every entry catches what its body throws (an allocation failure): the
// exception must not cross into the host, and each step that allocates
// leaves the effect as it was when it fails.

void PlugIn::GetName(char* name) { CopyName(name, kEffectNameBytes, "Quorel"); }

void PlugIn::Start() {
  try {
    running = true;
    Redesign();
  } catch (...) {
  }
}

void PlugIn::Stop() { running = false; }

bool PlugIn::GetStreamName(int32_t index, int32_t direction, char* text) {
  const char* name = nullptr;
  if (direction == streamdir::Input) {
    name = "Data";
  } else if (direction == streamdir::Output) {
    if (index == 0) name = "Filtered Data";
    if (index == 1) name = "approx. IR";
  }
  if (name) std::memcpy(text, name, std::strlen(name) + 1);
  return true;
}

int PlugIn::ForwardCode2(int32_t, int32_t) { return NotifyHost129(); }

int PlugIn::ForwardCode3(int32_t, int32_t) { return NotifyHost130(); }

int PlugIn::GetStreamFormat(int32_t, int32_t direction, StreamBuffer* format) {
  const int32_t n = QueryBlockLength();
  if (direction != streamdir::Input && direction != streamdir::Output) return -1;
  format->sampleType = 2;
  format->flag = 0;
  format->length = n;
  format->maxLength = n;
  return direction;
}

void* PlugIn::GetEditorWindow() { return dialog.handle(); }

void PlugIn::SaveState() {
  try {
    unsigned char block[savedstate::BufferBytes] = {};
    CallHost(hostcode::BeginSave, 0, reinterpret_cast<intptr_t>(block));
    const BandRecord& edited = records[kEditedRecord];
    int32_t bypass = dialog.IsBypassChecked() ? 1 : 0;
    double Gs = edited.Gs, GB = edited.GB, G = edited.G, f0 = edited.f0, Df = edited.Df, fs = Fs;
    int32_t N = edited.N, type = filterType;
    const void* fields[savedstate::FieldCount] = {&bypass, &Gs, &GB, &G, &N, &f0, &Df, &fs, &type};
    for (int i = 0; i < savedstate::FieldCount; ++i)
      CallHost(hostcode::SaveField, savedstate::FieldBytes[i], reinterpret_cast<intptr_t>(fields[i]));
  } catch (...) {
  }
}

void PlugIn::LoadState() {
  try {
    int32_t type = 1;
    int32_t bypass = 0;
    unsigned char block[savedstate::BufferBytes] = {};
    CallHost(hostcode::BeginLoad, 0, reinterpret_cast<intptr_t>(block));
    BandRecord& edited = records[kEditedRecord];
    void* fields[savedstate::FieldCount] = {&bypass, &edited.Gs, &edited.GB, &edited.G, &edited.N,
                                            &edited.f0, &edited.Df, &Fs, &type};
    for (int i = 0; i < savedstate::FieldCount; ++i)
      CallHost(hostcode::LoadField, savedstate::FieldBytes[i], reinterpret_cast<intptr_t>(fields[i]));
    // An order the effect cannot run in real time, or below the field's
    // limit of 1, is held to the range the effect runs.
    edited.N = ClampOrder(edited.N);

    if (Graph* plot = dialog.GetPlot(0)) plot->SetNyquist(TruncateToInt32(Fs * 1000.0));
    if (IsFilterType(type)) {
      filterType = type;
      dialog.SelectFilterIndex(type - 1);
      if (type == Elliptic) dialog.EnableGs(true);
    }
    if (bypass == 1) {
      dialog.SetBypassChecked(true);
      mode = Bypassed;
    } else {
      dialog.SetBypassChecked(false);
      mode = Active;
    }
    dialog.Field(3002).SetText(FormatNumber("%1.2f", edited.Gs).c_str());
    dialog.Field(3003).SetText(FormatNumber("%1.2f", edited.GB).c_str());
    dialog.Field(3018).SetText(FormatNumber("%1.2f", edited.G).c_str());
    dialog.Field(3008).SetText(FormatInteger("%d", edited.N).c_str());
    dialog.Field(3006).SetText(FormatNumber("%1.2f", edited.f0).c_str());
    dialog.Field(3007).SetText(FormatNumber("%1.2f", edited.Df).c_str());
    dialog.Field(3010).SetText(FormatNumber("%1.2f", Fs).c_str());
    Redesign();
  } catch (...) {
  }
}

void PlugIn::ChangeSampleRate(int32_t rateHz, int32_t selector) {
  if (selector != 1) return;
  try {
    if (Graph* plot = dialog.GetPlot(0)) plot->SetNyquist(rateHz);
    Fs = rateHz / 1000.0;
    dialog.Field(3010).SetText(FormatNumber("%f", Fs).c_str());
    const double Df = ReadNumber(dialog.Field(3007).GetText(63));
    if (Df > Fs / 2.0 - 1.0) dialog.Field(3007).SetText(FormatNumber("%g", Fs * 0.25).c_str());
    const double f0 = ReadNumber(dialog.Field(3006).GetText(63));
    if (f0 > Fs / 2.0) dialog.Field(3006).SetText(FormatNumber("%g", Fs * 0.25).c_str());
    Redesign();
  } catch (...) {
  }
}

void PlugIn::ChangeBlockLength(int32_t length, int32_t selector) {
  if (selector != 1) return;
  try {
    // binCount changes together with the buffers made for it.
    AllocateBuffers(BinCountFor(length));
    DesignLive();
    InstallLiveFilter();
    InstallImpulseResponse();
    AllocateResponseArrays();
  } catch (...) {
  }
}
