#include "dsp/unit_roots.h"

#include <cmath>

namespace dsp_internal {

namespace {

constexpr double kTwoPiValue = 6.283185307179586476925286766559;

}  // namespace

UnitRoots::UnitRoots(int gridOrder, void* storage) {
  const Split s = SplitFor(gridOrder);
  gridOrder_ = gridOrder;
  gridBits_ = s.gridBits;
  shift_ = s.gridBits - gridOrder;
  fineBits_ = s.fineBits;
  Cplx* coarse = static_cast<Cplx*>(storage);
  Cplx* fine = coarse + s.coarseCount;
  const double grid = std::ldexp(1.0, gridBits_);
  for (uint64_t a = 0; a < s.coarseCount; ++a) {
    const double angle = kTwoPiValue * static_cast<double>(a << fineBits_) / grid;
    coarse[a] = {std::cos(angle), std::sin(angle)};
  }
  for (uint64_t b = 0; b < s.fineCount; ++b) {
    const double angle = kTwoPiValue * static_cast<double>(b) / grid;
    fine[b] = {std::cos(angle), std::sin(angle)};
  }
  coarse_ = coarse;
  fine_ = fine;
}

// cos and sin of 2*pi*r/G' for r in the first octant (0 .. G'/8).
void UnitRoots::CosSin(uint64_t r, double& c, double& s) const {
  const Cplx& h = coarse_[r >> fineBits_];
  const uint64_t low = r & ((uint64_t(1) << fineBits_) - 1);
  if (low == 0) {
    c = h.re;
    s = h.im;
    return;
  }
  const Cplx& l = fine_[low];
  c = h.re * l.re - h.im * l.im;
  s = h.im * l.re + h.re * l.im;
}

Cplx UnitRoots::Root(uint64_t j) const {
  const uint64_t t = (j << shift_) & ((uint64_t(1) << gridBits_) - 1);
  const uint64_t quarterSize = uint64_t(1) << (gridBits_ - 2);
  const uint64_t quarter = t >> (gridBits_ - 2);
  const uint64_t r = t & (quarterSize - 1);
  double c, s;
  if (r <= quarterSize / 2) {
    CosSin(r, c, s);
  } else {
    CosSin(quarterSize - r, s, c);
  }
  // Rotate by whole quarter turns: exact sign changes and swaps.
  double cq, sq;
  switch (quarter) {
    case 0: cq = c; sq = s; break;
    case 1: cq = -s; sq = c; break;
    case 2: cq = -c; sq = -s; break;
    default: cq = s; sq = -c; break;
  }
  return {cq, -sq};
}

void UnitRoots::FillQuarterCircle(Cplx* out) const {
  const uint64_t quarter = uint64_t(1) << (gridOrder_ - 2);
  const uint64_t half = quarter / 2;
  // exp(-i*t) = (cos t, -sin t); for pi/2 - t the cosine and sine swap.
  if (shift_ != 0) {
    for (uint64_t j = 0; j <= half; ++j) {
      double c, s;
      CosSin(j << shift_, c, s);
      out[j] = {c, -s};
      if (j > 0 && j < half) out[quarter - j] = {s, -c};
    }
    return;
  }
  // The first octant run by run of one coarse entry: each root the product
  // CosSin forms (with the fine entry (1, 0) it gives the coarse entry's
  // own bits), then the second octant mirrored from it.
  const uint64_t fineCount = uint64_t(1) << fineBits_;
  for (uint64_t start = 0; start <= half; start += fineCount) {
    const Cplx h = coarse_[start >> fineBits_];
    const uint64_t count = half - start + 1 < fineCount ? half - start + 1 : fineCount;
    Cplx* o = out + start;
    for (uint64_t b = 0; b < count; ++b) {
      const Cplx l = fine_[b];
      o[b] = {h.re * l.re - h.im * l.im, -(h.im * l.re + h.re * l.im)};
    }
  }
  for (uint64_t j = 1; j < half; ++j) out[quarter - j] = {-out[j].im, -out[j].re};
}

}  // namespace dsp_internal
