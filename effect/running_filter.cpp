/*
 * Builds the heap objects a block runs with and judges whether a record's coefficients may run.
 * The factories size and zero each array, copy the values in and hand sole ownership to the
 * caller. They test no coefficient themselves; that judgement is IsRunnable's alone.
 */
#include "effect/running_filter.h"

#include <algorithm>
#include <cmath>

namespace {

bool AllFinite(const double* p, int32_t count) {
  if (!p) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!std::isfinite(p[i])) return false;
  return true;
}

// The trailing () zeroes the array, which the factories rely on for the state and for coefficients
// they leave unset. A count of 0 or less still gets one element, so the pointer is never null.
void Allocate(std::unique_ptr<double[]>& p, int32_t count) { p.reset(new double[count > 0 ? count : 1]()); }

}  // namespace

std::unique_ptr<RunningFilter> RunningFilter::FromRecord(const BandRecord& rec, int32_t rows, int32_t workLength) {
  auto f = std::make_unique<RunningFilter>();
  f->rows = rows;
  f->w0 = rec.w0;
  Allocate(f->protoNum, rows * kProtoRowWidth);
  Allocate(f->protoDen, rows * kProtoRowWidth);
  Allocate(f->state, rows * kStateRowWidth);
  std::copy_n(rec.protoNum, rows * kProtoRowWidth, f->protoNum.get());
  std::copy_n(rec.protoDen, rows * kProtoRowWidth, f->protoDen.get());
  f->workLength = std::max<int32_t>(workLength, 0);
  Allocate(f->inWork, f->workLength);
  Allocate(f->outWork, f->workLength);
  return f;
}

std::unique_ptr<RunningFilter> RunningFilter::PassThrough(int32_t workLength, int32_t stateRows) {
  auto f = std::make_unique<RunningFilter>();
  f->rows = 1;
  Allocate(f->protoNum, kProtoRowWidth);
  Allocate(f->protoDen, kProtoRowWidth);
  Allocate(f->state, std::max<int32_t>(stateRows, 1) * kStateRowWidth);
  // With the zeros from Allocate the row becomes (1, 0, 0) over (1, 0, 0), and w0 stays 0.
  f->protoNum[0] = 1.0;
  f->protoDen[0] = 1.0;
  f->workLength = std::max<int32_t>(workLength, 0);
  Allocate(f->inWork, f->workLength);
  Allocate(f->outWork, f->workLength);
  return f;
}

std::unique_ptr<ImpulseTable> ImpulseTable::Copy(const double* values, int32_t length) {
  auto t = std::make_unique<ImpulseTable>();
  t->length = values ? std::max<int32_t>(length, 0) : 0;
  Allocate(t->values, t->length);
  if (t->length) std::copy_n(values, t->length, t->values.get());
  return t;
}

bool IsRunnable(const BandRecord& rec, int32_t rows) {
  if (rows < 1 || !std::isfinite(rec.w0)) return false;
  if (!AllFinite(rec.protoNum, rows * kProtoRowWidth) || !AllFinite(rec.protoDen, rows * kProtoRowWidth) ||
      !AllFinite(rec.num, rows * kDigitalRowWidth) || !AllFinite(rec.den, rows * kDigitalRowWidth))
    return false;
  for (int32_t k = 0; k < rows; ++k) {
    const double q1 = rec.protoDen[k * kProtoRowWidth + 1];
    const double q2 = rec.protoDen[k * kProtoRowWidth + 2];
    // With q1 = -1.5, q2 = 0.6 passes (1.5 < 1.6), while q2 = 0.4 fails (1.5 is not below 1.4).
    if (!(std::fabs(q2) < 1.0 && std::fabs(q1) < 1.0 + q2)) return false;
  }
  return true;
}
