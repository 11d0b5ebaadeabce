// The cascade loop with several rows in one vector, generic over the vector
// type. Each instruction-set file includes this header under its own compile
// target and instantiates it with its own vector operations; the anonymous
// namespace keeps those copies apart, so no code built for a wider target can
// stand in for the baseline one.
//
// Why it gives the same bits as the plain loop: a row's outputs and final
// state depend only on its input sequence and its initial state, so running
// the rows in any order that respects "row k of sample t after row k - 1 of
// sample t and after row k of sample t - 1" changes nothing, provided each row
// runs the same operations in the same order. Lanes of a vector run the
// operations of the scalar loop one for one (multiply, add, subtract; no fused
// multiply-add, no reassociation).
//
// Layout of one group of rows: lane j of the vectors holds a run of V
// consecutive rows (rows jV .. jV+V-1, vector v holding row jV+v), and row r
// works sample s - r at step s. Its input is what row r - 1 gave at step
// s - 1: the previous step's vector v - 1, or for vector 0 the previous step's
// last vector shifted up one lane. So the vectors of a step do not wait on
// one another, only on their own state and the step before; the rows of
// a long cascade overlap fully and a step costs its arithmetic, not a chain
// through all its vectors. Rows past the last real one are zero rows whose
// values nobody reads.
#pragma once

#include <algorithm>
#include <type_traits>

#include "engine/filter_kernel.h"

// Instruction-set copies of FilterRowsFast (defined where their target is set).
void FilterRowsSse2(const double* in, double* out, int n, int sections, double w0,
                    const double* protoDen, const double* protoNum, double* state);
void FilterRowsAvx2(const double* in, double* out, int n, int sections, double w0,
                    const double* protoDen, const double* protoNum, double* state);
void FilterRowsAvx512(const double* in, double* out, int n, int sections, double w0,
                      const double* protoDen, const double* protoNum, double* state);

namespace {

// At most this many vectors of rows run together; longer cascades are cut
// into groups that run one after the other over the whole block.
constexpr int kMaxVectors = 8;
constexpr int kCoefficientsPerRow = 5;  // b0 b1 b2 a1 a2
constexpr int kStatesPerRow = 4;

// With 16 vector registers (x86-64) up to this many vectors run a step stage
// by stage (every vector's y, then every u, then every w, then the state
// updates), so the vectors' chains interleave in the instruction stream.
// With 8 registers (the 32-bit build), or more vectors, the stages' values
// do not fit in registers and each vector runs whole (measured slower).
constexpr int kStagedMaxVectors = sizeof(void*) == 8 ? 4 : 0;

// Ops provides: Vec, Mask, kWidth, Load, Store, Set1, Mul, Add, Sub,
// Select(mask, a, b) (a where the mask is set), ShiftIn(last, x) (lane 0 = x,
// lane j = last[j - 1]), ActiveRows(rowIndex, step, n) (lanes whose row index
// r has 0 <= step - r < n) and Lane(v, IndexOf(j)) (lane j of v).
template <class Ops, int V, bool kStaged = (V <= kStagedMaxVectors)>
void RunWavefront(const double* in, double* out, int n, int rows, double c, double d,
                  const double* coef, double* st) {
  using Vec = typename Ops::Vec;
  constexpr int W = Ops::kWidth;
  constexpr int VW = V * W;
  const int lastRow = rows - 1;
  const int lastLane = lastRow / V;
  const int lastVector = lastRow % V;

  Vec b0[V], b1[V], b2[V], a1[V], a2[V], s0[V], s1[V], s2[V], s3[V], y[V];
  alignas(64) double rowIndex[VW];
#pragma GCC unroll 8
  for (int v = 0; v < V; ++v) {
    b0[v] = Ops::Load(coef + 0 * VW + v * W);
    b1[v] = Ops::Load(coef + 1 * VW + v * W);
    b2[v] = Ops::Load(coef + 2 * VW + v * W);
    a1[v] = Ops::Load(coef + 3 * VW + v * W);
    a2[v] = Ops::Load(coef + 4 * VW + v * W);
    s0[v] = Ops::Load(st + 0 * VW + v * W);
    s1[v] = Ops::Load(st + 1 * VW + v * W);
    s2[v] = Ops::Load(st + 2 * VW + v * W);
    s3[v] = Ops::Load(st + 3 * VW + v * W);
    y[v] = Ops::Set1(0.0);
    for (int j = 0; j < W; ++j) rowIndex[v * W + j] = j * V + v;
  }
  const Vec cv = Ops::Set1(c);
  const Vec dv = Ops::Set1(d);
  // The last row's lane is taken out of the register, not stored and
  // loaded back (a narrow load from inside a wider store may not be
  // forwarded).
  const typename Ops::LaneIndex lastLaneIndex = Ops::IndexOf(lastLane);

  // One step of the wavefront. Masked steps (the first `lastRow` and the
  // last ones) keep the state of rows whose sample lies outside the block;
  // the outputs of such rows feed only rows that are outside it too.
  // Inlined everywhere, so the vectors of rows stay in registers.
  auto step = [&](int s, auto masked) __attribute__((always_inline)) {
    constexpr bool kMasked = decltype(masked)::value;
    const double x = (!kMasked || s < n) ? in[s] : 0.0;
    Vec t[V], yLast = y[0];
    t[0] = Ops::ShiftIn(y[V - 1], x);
#pragma GCC unroll 8
    for (int v = 1; v < V; ++v) t[v] = y[v - 1];
    // A vector's y, u and w, then its state updates.
    Vec ys[V], us[V], ws[V];
    auto yStage = [&](int v) __attribute__((always_inline)) {
      ys[v] = Ops::Add(Ops::Mul(b0[v], t[v]), s0[v]);
    };
    auto uStage = [&](int v) __attribute__((always_inline)) {
      us[v] = Ops::Add(Ops::Sub(Ops::Mul(b1[v], t[v]), Ops::Mul(a1[v], ys[v])), s2[v]);
    };
    auto wStage = [&](int v) __attribute__((always_inline)) {
      ws[v] = Ops::Sub(Ops::Mul(b2[v], t[v]), Ops::Mul(a2[v], ys[v]));
    };
    auto back = [&](int v) __attribute__((always_inline)) {
      const Vec u = us[v], w = ws[v];
      const Vec n0 = Ops::Sub(Ops::Mul(cv, u), Ops::Mul(dv, s1[v]));
      const Vec n1 = Ops::Add(Ops::Mul(cv, s1[v]), Ops::Mul(dv, u));
      const Vec n2 = Ops::Sub(Ops::Mul(cv, w), Ops::Mul(dv, s3[v]));
      const Vec n3 = Ops::Add(Ops::Mul(cv, s3[v]), Ops::Mul(dv, w));
      if constexpr (kMasked) {
        const typename Ops::Mask active = Ops::ActiveRows(Ops::Load(rowIndex + v * W), s, n);
        s0[v] = Ops::Select(active, n0, s0[v]);
        s1[v] = Ops::Select(active, n1, s1[v]);
        s2[v] = Ops::Select(active, n2, s2[v]);
        s3[v] = Ops::Select(active, n3, s3[v]);
      } else {
        s0[v] = n0;
        s1[v] = n1;
        s2[v] = n2;
        s3[v] = n3;
      }
      if (v == lastVector) yLast = ys[v];
      y[v] = ys[v];
    };
    // Either way the vectors run last first: the same operations, in an
    // order this processor overlaps better (docs/performance.md).
    if constexpr (kStaged) {
#pragma GCC unroll 8
      for (int v = V - 1; v >= 0; --v) yStage(v);
#pragma GCC unroll 8
      for (int v = V - 1; v >= 0; --v) uStage(v);
#pragma GCC unroll 8
      for (int v = V - 1; v >= 0; --v) wStage(v);
#pragma GCC unroll 8
      for (int v = V - 1; v >= 0; --v) back(v);
    } else {
#pragma GCC unroll 8
      for (int v = V - 1; v >= 0; --v) {
        yStage(v);
        uStage(v);
        wStage(v);
        back(v);
      }
    }
    const int sample = s - lastRow;
    if (!kMasked || (sample >= 0 && sample < n)) out[sample] = Ops::Lane(yLast, lastLaneIndex);
  };

  const int steps = n + lastRow;
  const int head = std::min(lastRow, steps);
  int s = 0;
  for (; s < head; ++s) step(s, std::true_type{});
  for (; s < n; ++s) step(s, std::false_type{});
  for (; s < steps; ++s) step(s, std::true_type{});

#pragma GCC unroll 8
  for (int v = 0; v < V; ++v) {
    Ops::Store(st + 0 * VW + v * W, s0[v]);
    Ops::Store(st + 1 * VW + v * W, s1[v]);
    Ops::Store(st + 2 * VW + v * W, s2[v]);
    Ops::Store(st + 3 * VW + v * W, s3[v]);
  }
}

template <class Ops>
void RunGroup(int vectors, const double* in, double* out, int n, int rows, double c, double d,
              const double* coef, double* st) {
  switch (vectors) {
    case 1: RunWavefront<Ops, 1>(in, out, n, rows, c, d, coef, st); break;
    case 2: RunWavefront<Ops, 2>(in, out, n, rows, c, d, coef, st); break;
    case 3: RunWavefront<Ops, 3>(in, out, n, rows, c, d, coef, st); break;
    case 4: RunWavefront<Ops, 4>(in, out, n, rows, c, d, coef, st); break;
    case 5: RunWavefront<Ops, 5>(in, out, n, rows, c, d, coef, st); break;
    case 6: RunWavefront<Ops, 6>(in, out, n, rows, c, d, coef, st); break;
    case 7: RunWavefront<Ops, 7>(in, out, n, rows, c, d, coef, st); break;
    default: RunWavefront<Ops, kMaxVectors>(in, out, n, rows, c, d, coef, st); break;
  }
}

// The whole cascade: run the rows in groups of at most kMaxVectors vectors,
// the first group from `in` into `out`, every later one over `out` in place
// (a step reads sample s before it writes sample s - lastRow <= s). The first
// group writes every sample of `out`; only when `in` is `out` is it zeroed
// first, as the plain loop does.
template <class Ops>
void FilterRowsWavefront(const double* in, double* out, int n, int sections, double w0,
                         const double* protoDen, const double* protoNum, double* state) {
  constexpr int W = Ops::kWidth;
  constexpr int kGroupRows = kMaxVectors * W;
  if (n <= 0 || sections <= 0) {
    FilterRowsPlain(in, out, n, sections, w0, protoDen, protoNum, state);
    return;
  }
  double c, d;
  RotationCoefficients(w0, &c, &d);
  if (in == out) std::fill(out, out + n, 0.0);

  // Groups of nearly equal size, so no group is left with a few rows.
  const int groups = (sections + kGroupRows - 1) / kGroupRows;
  const int baseRows = sections / groups;
  const int extraRows = sections % groups;
  const double* source = in;
  int firstRow = 0;
  for (int g = 0; g < groups; ++g) {
    const int rows = baseRows + (g < extraRows ? 1 : 0);
    const int vectors = (rows + W - 1) / W;
    const int vw = vectors * W;
    alignas(64) double coef[kCoefficientsPerRow * kGroupRows] = {};
    alignas(64) double st[kStatesPerRow * kGroupRows] = {};
    for (int r = 0; r < rows; ++r) {
      const int slot = (r % vectors) * W + r / vectors;
      const double* b = protoNum + 3 * (firstRow + r);
      const double* a = protoDen + 3 * (firstRow + r);
      const double* s = state + kStatesPerRow * (firstRow + r);
      coef[0 * vw + slot] = b[0];
      coef[1 * vw + slot] = b[1];
      coef[2 * vw + slot] = b[2];
      coef[3 * vw + slot] = a[1];
      coef[4 * vw + slot] = a[2];
      for (int q = 0; q < kStatesPerRow; ++q) st[q * vw + slot] = s[q];
    }
    RunGroup<Ops>(vectors, source, out, n, rows, c, d, coef, st);
    for (int r = 0; r < rows; ++r) {
      const int slot = (r % vectors) * W + r / vectors;
      double* s = state + kStatesPerRow * (firstRow + r);
      for (int q = 0; q < kStatesPerRow; ++q) s[q] = st[q * vw + slot];
    }
    source = out;
    firstRow += rows;
  }
}

}  // namespace
