// The parameter records' arrays, the block arrays and the response
// workspace: made for a size before the old ones are given up, so a failed
// allocation leaves the effect as it was.
#include <bit>
#include <cstdint>
#include <memory>

#include "module/plugin.h"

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

}  // namespace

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

void PlugIn::AllocateResponseArrays() { ::AllocateResponseArrays(response, binCount); }

void PlugIn::FreeResponseArrays() { ::FreeResponseArrays(response); }
