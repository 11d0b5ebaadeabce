// ProcessBlock reads only what the writer side published for it (the
// running filter, the work arrays and the impulse table): it never
// allocates, locks, waits or calls the system.
#include "engine/block_process.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/denormal_guard.h"
#include "engine/filter_kernel.h"

namespace {

void Zero(double* p, int32_t count) {
  if (count > 0) std::fill(p, p + count, 0.0);
}

void Copy(const double* src, double* dst, int32_t count) {
  if (count > 0) std::copy(src, src + count, dst);
}

// [a, a + count) and [b, b + count) share no element.
bool Apart(const double* a, const double* b, int32_t count) {
  const std::uintptr_t pa = reinterpret_cast<std::uintptr_t>(a), pb = reinterpret_cast<std::uintptr_t>(b);
  const std::uintptr_t bytes = static_cast<std::uintptr_t>(count) * sizeof(double);
  return pa + bytes <= pb || pb + bytes <= pa;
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

void ProcessBlock(PublishedBand band, const BlockBuffers& io, bool bypassing) noexcept {
  const int32_t n = io.length;
  const bool filtering = !bypassing && io.in && io.filtered;

  // Taken independently; each is null only before anything was published.
  const BlockHold<RunningFilter> filterHold(band.filter);
  const BlockHold<WorkArrays> workHold(band.work);
  const BlockHold<ImpulseTable> impulseHold(band.impulse);
  RunningFilter* f = filterHold.get();
  const WorkArrays* work = workHold.get();
  const ImpulseTable* impulse = impulseHold.get();

  if (io.filtered) {
    if (!io.in) {
      Zero(io.filtered, io.filteredLength);
    } else if (filtering && f && !f->passesThrough && work && work->length >= 1) {
      // Flush-to-zero and denormals-are-zero for the filter arithmetic only:
      // every copy of a block keeps its bits, and the caller's MXCSR is put
      // back however this scope is left.
      const DenormalGuard flushDenormals;
      if (Apart(io.in, io.filtered, n)) {
        // Separate buffers: the loop reads the one and writes the other.
        FilterRowsFast(io.in, io.filtered, n, f->rows, f->w0, f->protoDen.get(), f->protoNum.get(),
                       f->state.get());
      } else {
        // Shared or overlapping buffers go through the work arrays, in
        // pieces of their length (the host may answer a longer block than
        // the arrays were made for).
        double* workIn = work->inWork.get();
        double* workOut = work->outWork.get();
        for (int32_t done = 0; done < n;) {
          const int32_t count = std::min(n - done, work->length);
          Copy(io.in + done, workIn, count);
          FilterRowsFast(workIn, workOut, count, f->rows, f->w0, f->protoDen.get(), f->protoNum.get(),
                         f->state.get());
          Copy(workOut, io.filtered + done, count);
          done += count;
        }
      }
      // A non-finite input poisons the state; the next block starts clean.
      if (!AllFinite(f->state.get(), f->rows * kStateRowWidth)) Zero(f->state.get(), f->rows * kStateRowWidth);
    } else {
      Copy(io.in, io.filtered, n);  // bypassing, a filter that passes through, or nothing to run with
    }
  }
  if (bypassing && f) Zero(f->state.get(), f->rows * kStateRowWidth);
  if (io.impulse) {
    // Zeros while bypassing; otherwise the values there are, zeros after them.
    const int32_t have = !bypassing && impulse ? std::max<int32_t>(std::min(n, impulse->length), 0) : 0;
    if (have > 0) Copy(impulse->values.get(), io.impulse, have);
    Zero(io.impulse + have, n - have);
  }
}
