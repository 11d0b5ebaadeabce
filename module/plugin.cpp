// Construction and destruction of the effect object and its host entries
// other than block processing, saved settings and the redesign.
#include "module/plugin.h"

#include <cstring>

#include "analysis/plot/graph.h"
#include "engine/band_rules.h"
#include "ui/field_text.h"

namespace {

void CopyName(char* dst, size_t bytes, const char* name) {
  // strncpy fills the rest of the buffer with zero bytes.
  std::strncpy(dst, name, bytes);
}

}  // namespace

PlugIn::PlugIn(HostCallback cb, int32_t valueA, int32_t valueB)
    : ZevEffect(cb, valueA, valueB),
      dialogOwner(*this),
      dialog(),
      running(false),
      shapeChooser(),
      records{},
      Fs(0.0),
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
    dialog.SetOwner(&dialogOwner);
    // The dialog's initialisation asks the host for the rate and stores Fs.
    dialog.Create(kPropDialogTemplate, nullptr);
    shapeChooser.Create(kShapeChooserTemplate, nullptr);

    for (BandRecord& rec : records) {
      rec = BandRecord{};
      rec.w0 = RadiansPerSample(rec.f0, Fs);
      rec.Dw = RadiansPerSample(rec.Df, Fs);
    }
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

int PlugIn::CallHost(int code, int a, intptr_t b) { return callback(this, code, a, b); }

int32_t PlugIn::QueryBlockLength() {
  return CallHost(hostcode::Query, hostquery::BlockLength, 1);
}

int32_t PlugIn::QuerySampleRate() { return CallHost(hostcode::Query, hostquery::SampleRate, 1); }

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

void PlugIn::ChangeSampleRate(int32_t rateHz, int32_t selector) {
  if (selector != 1) return;
  try {
    if (Graph* plot = dialog.GetPlot(0)) plot->SetNyquist(rateHz);
    Fs = rateHz / 1000.0;
    dialog.Field(propid::Fs).SetText(FormatNumber("%f", Fs).c_str());
    const double Df = ReadNumber(dialog.Field(propid::Df).GetText(63));
    if (Df > Fs / 2.0 - 1.0) dialog.Field(propid::Df).SetText(FormatNumber("%g", Fs * 0.25).c_str());
    const double f0 = ReadNumber(dialog.Field(propid::F0).GetText(63));
    if (f0 > Fs / 2.0) dialog.Field(propid::F0).SetText(FormatNumber("%g", Fs * 0.25).c_str());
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
