/*
 * Builds and refills the buffers the audio side works on: filters with their state, work arrays
 * and the impulse table. A refill first makes sure that the capacity suffices, then copies the
 * data and records how much of the array counts. FromCascade goes through FromRows, which shares
 * Reserve and Fill with PassThrough, so a designed cascade and an identity row are set up by the
 * same steps.
 */
#include "engine/running_filter.h"

#include <algorithm>

namespace {

// The trailing () zeroes the array. A count of 0 or less still gets one element, so the pointer is
// never null.
void Allocate(std::unique_ptr<double[]>& p, int32_t count) { p.reset(new double[count > 0 ? count : 1]()); }

// f itself when it holds `rows` rows, else a new filter of that capacity
// (f untouched until that allocation succeeded).
RunningFilter& Reserve(std::unique_ptr<RunningFilter>& f, int32_t rows) {
  if (!f || f->capacity < rows) f = RunningFilter::WithCapacity(rows);
  return *f;
}

// Fills `to` with `rows` rows of num and den at w0 and zero state.
void Fill(RunningFilter& to, int32_t rows, double w0, const double* num, const double* den) {
  to.rows = rows;
  to.w0 = w0;
  std::copy_n(num, rows * kProtoRowWidth, to.protoNum.get());
  std::copy_n(den, rows * kProtoRowWidth, to.protoDen.get());
  // Clears the whole capacity, not just the rows in use, so no state of an earlier, longer cascade
  // survives a refill.
  std::fill_n(to.state.get(), to.capacity * kStateRowWidth, 0.0);
  to.passesThrough = true;
  for (int32_t i = 0; i < rows * kProtoRowWidth && to.passesThrough; ++i) {
    // The first value of a row must be 1 and the others 0. At i = 3, 3 % 3 is 0, so the second
    // row's first value is compared with 1.
    const double one = i % kProtoRowWidth == 0 ? 1.0 : 0.0;
    to.passesThrough = num[i] == one && den[i] == one;
  }
}

}  // namespace

std::unique_ptr<RunningFilter> RunningFilter::WithCapacity(int32_t capacity) {
  auto f = std::make_unique<RunningFilter>();
  f->capacity = std::max<int32_t>(capacity, 1);
  Allocate(f->protoNum, f->capacity * kProtoRowWidth);
  Allocate(f->protoDen, f->capacity * kProtoRowWidth);
  Allocate(f->state, f->capacity * kStateRowWidth);
  return f;
}

void RunningFilter::FromRows(std::unique_ptr<RunningFilter>& f, const double* protoNum, const double* protoDen,
                             double w0, int32_t rows) {
  rows = std::max<int32_t>(rows, 0);
  Fill(Reserve(f, rows), rows, w0, protoNum, protoDen);
}

void RunningFilter::FromCascade(std::unique_ptr<RunningFilter>& f, const Cascade& c) {
  FromRows(f, c.protoNum.data(), c.protoDen.data(), c.w0, c.rows());
}

void RunningFilter::PassThrough(std::unique_ptr<RunningFilter>& f, int32_t stateRows) {
  const double identity[kProtoRowWidth] = {1.0, 0.0, 0.0};
  // One row runs, but the capacity covers stateRows: with stateRows 5, rows is 1 and at least 5
  // rows of state are zeroed.
  Fill(Reserve(f, std::max<int32_t>(stateRows, 1)), 1, 0.0, identity, identity);
}

std::unique_ptr<WorkArrays> WorkArrays::Make(int32_t length) {
  auto w = std::make_unique<WorkArrays>();
  w->length = std::max<int32_t>(length, 0);
  Allocate(w->inWork, w->length);
  Allocate(w->outWork, w->length);
  return w;
}

std::unique_ptr<ImpulseTable> ImpulseTable::WithCapacity(int32_t capacity) {
  auto t = std::make_unique<ImpulseTable>();
  t->capacity = std::max<int32_t>(capacity, 0);
  Allocate(t->values, t->capacity);
  return t;
}

void ImpulseTable::Copy(std::unique_ptr<ImpulseTable>& t, const double* values, int32_t length) {
  // A null source counts as length 0: the copy is skipped and a table that exists keeps its array.
  length = values ? std::max<int32_t>(length, 0) : 0;
  if (!t || t->capacity < length) t = WithCapacity(length);
  t->length = length;
  if (length) std::copy_n(values, length, t->values.get());
}
