// Accurate roots of unity on a power-of-two grid, for building twiddle tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/dsp.h"

namespace dsp_internal {

// exp(-2*pi*i*j/G) for G = 2^gridOrder. Each value is the product of two
// entries of small tables computed directly with cos/sin (an angle split into
// a coarse and a fine part), mapped by the exact symmetries of the circle from
// the first octant, so every root carries at most a few ulps of error.
class UnitRoots {
 public:
  // Bytes of table storage needed for a grid of this order.
  static constexpr size_t StorageBytes(int gridOrder) {
    const Split s = SplitFor(gridOrder);
    return static_cast<size_t>((s.coarseCount + s.fineCount) * sizeof(Cplx));
  }
  // storage: StorageBytes(gridOrder) bytes, suitably aligned for doubles.
  UnitRoots(int gridOrder, void* storage);

  Cplx Root(uint64_t j) const;

  // Root(j) for j = 0 .. G/4-1 into out (G >= 4): the first octant from the
  // tables, the second by the exact mirror about the diagonal.
  void FillQuarterCircle(Cplx* out) const;

 private:
  struct Split {
    int gridBits;  // refined grid order, at least 3
    int fineBits;
    uint64_t coarseCount;
    uint64_t fineCount;
  };
  // The first octant covers r = 0 .. G/8; r = coarse * 2^fineBits + fine.
  static constexpr Split SplitFor(int gridOrder) {
    Split s{};
    s.gridBits = gridOrder < 3 ? 3 : gridOrder;
    const int octantBits = s.gridBits - 3;
    s.fineBits = (octantBits + 1) / 2;
    s.fineCount = uint64_t(1) << s.fineBits;
    s.coarseCount = (uint64_t(1) << (octantBits - s.fineBits)) + 1;
    return s;
  }

  void CosSin(uint64_t r, double& c, double& s) const;

  int gridOrder_ = 0;
  int shift_ = 0;       // grid refinement so that the grid has at least 8 points
  int gridBits_ = 0;    // order of the refined grid
  int fineBits_ = 0;
  const Cplx* coarse_ = nullptr;  // (cos, sin) of multiples of the fine range
  const Cplx* fine_ = nullptr;    // (cos, sin) of the fine steps
};

}  // namespace dsp_internal
