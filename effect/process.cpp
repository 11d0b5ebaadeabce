// Block processing: pass-through in the bypassing modes, the running filter
// of rotated second-order sections otherwise, and the approximate impulse
// response on the second output in every mode.
//
// Process reads only what the writer side published for it (the running
// filter, the work arrays and the impulse table, see effect/handoff.h) and
// `mode`: it never allocates, locks, waits or calls the system, and never
// touches the band records, which the redesign rewrites from another thread.
#include <algorithm>
#include <cmath>

#include "effect/denormal_guard.h"
#include "effect/filter_kernel.h"
#include "effect/plugin.h"

namespace {


void Zero(double* p, int32_t count) {
  if (count > 0) std::fill(p, p + count, 0.0);
}

void Copy(const double* src, double* dst, int32_t count) {
  if (count > 0) std::copy(src, src + count, dst);
}

bool AllFinite(const double* p, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (!std::isfinite(p[i])) return false;
  return true;
}

// Takes the published objects at the start of a block and lets go of them
// at its end, however the block ends.
template <class T>
class BlockHold {
 public:
  explicit BlockHold(Handoff<T>& handoff) : handoff_(handoff), object_(handoff.Acquire()) {}
  ~BlockHold() { handoff_.Release(); }
  T* get() const { return object_; }

 private:
  Handoff<T>& handoff_;
  T* object_;
};

}  // namespace

int PlugIn::Process(StreamBuffer** inputs, StreamBuffer** outputs, int32_t) {
  StreamBuffer* in = inputs[0];
  StreamBuffer* filtered = outputs[0];
  StreamBuffer* ir = outputs[1];
  // The host is asked everything before anything is held and before the
  // floating-point control changes: its answer may wait for a lock that the
  // thread publishing a new filter holds while it waits for this block's
  // hold, and its own code runs with the caller's settings.
  const int32_t n = QueryBlockLength();
  const int32_t m = mode.load();
  const bool bypassing = m == Bypassed || m == Flat;
  const bool filtering = !bypassing && in->data && filtered->data;
  // The filter loop asks the host for the block length as well; the block
  // is the one the first answer gave.
  if (filtering) QueryBlockLength();

  const DenormalGuard flushDenormals;
  // Taken independently; each is null only before anything was published.
  const BlockHold<RunningFilter> filterHold(runningFilter);
  const BlockHold<WorkArrays> workHold(runningWork);
  const BlockHold<ImpulseTable> impulseHold(runningImpulse);
  RunningFilter* f = filterHold.get();
  const WorkArrays* work = workHold.get();
  const ImpulseTable* impulse = impulseHold.get();

  if (filtered->data) {
    if (!in->data) {
      Zero(filtered->data, filtered->length);
    } else if (filtering && f && work && work->length >= 1) {
      // In pieces of the work arrays' length: the host may answer a longer
      // block than the arrays were made for.
      double* workIn = work->inWork.get();
      double* workOut = work->outWork.get();
      for (int32_t done = 0; done < n;) {
        const int32_t count = std::min(n - done, work->length);
        Copy(in->data + done, workIn, count);
        FilterRowsFast(workIn, workOut, count, f->rows, f->w0, f->protoDen.get(), f->protoNum.get(),
                       f->state.get());
        Copy(workOut, filtered->data + done, count);
        done += count;
      }
      // A non-finite input poisons the state; the next block starts clean.
      if (!AllFinite(f->state.get(), f->rows * kStateRowWidth)) Zero(f->state.get(), f->rows * kStateRowWidth);
    } else {
      Copy(in->data, filtered->data, n);  // bypassing, or nothing to run with
    }
  }
  if (bypassing && f) Zero(f->state.get(), f->rows * kStateRowWidth);
  if (ir->data) {
    // Zeros while bypassing; otherwise the values there are, zeros after them.
    const int32_t have = !bypassing && impulse ? std::max<int32_t>(std::min(n, impulse->length), 0) : 0;
    if (have > 0) Copy(impulse->values.get(), ir->data, have);
    Zero(ir->data + have, n - have);
  }
  return 1;
}

// The sample loop of the cascade (each row a transposed direct-form II
// section whose delays are rotating two-state elements) is the fast kernel,
// which gives the plain loop's results bit for bit (effect/filter_kernel.h).
void PlugIn::FilterBlock(const double* in, double* out, int32_t sections, double w0,
                         const double* protoDen, const double* protoNum, double* state) {
  FilterRowsFast(in, out, QueryBlockLength(), sections, w0, protoDen, protoNum, state);
}
