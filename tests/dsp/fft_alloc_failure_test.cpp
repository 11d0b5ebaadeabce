// Plans and transforms when the heap refuses: a create or a transform that
// allocates its own scratch reports StatusNoMemory, hands out nothing, writes
// nothing and keeps nothing allocated.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "dsp/dsp.h"
#include "fft_test_support.h"

namespace {

using test_support::AllocationCounts;
using test_support::CurrentAllocationCounts;
using test_support::RefuseAllocations;

enum class Kind { Complex, Real };

struct PlanCase {
  Kind kind;
  int order;
};

std::string Describe(const PlanCase& c) {
  return std::string(c.kind == Kind::Complex ? "complex" : "real") + " order " + std::to_string(c.order);
}

// A plan of either kind behind one face, so one table of cases covers both.
class AnyPlan {
 public:
  // Creates the plan through out-pointers preset to a sentinel, so a failed
  // create can be seen to leave them alone.
  DspStatus Create(const PlanCase& c, int scaling) {
    kind_ = c.kind;
    order_ = c.order;
    complex_ = Sentinel<ComplexFftPlan>();
    real_ = Sentinel<RealFftPlan>();
    return kind_ == Kind::Complex ? FftComplexCreate(&complex_, order_, scaling)
                                  : FftRealCreate(&real_, order_, scaling);
  }
  bool OutputUntouched() const {
    return complex_ == Sentinel<ComplexFftPlan>() && real_ == Sentinel<RealFftPlan>();
  }
  DspStatus Destroy() {
    return kind_ == Kind::Complex ? FftComplexDestroy(complex_) : FftRealDestroy(real_);
  }
  DspStatus ScratchSize(int* bytes) const {
    return kind_ == Kind::Complex ? FftComplexScratchSize(complex_, bytes) : FftRealScratchSize(real_, bytes);
  }
  // Doubles in a transform's input and output.
  size_t Doubles() const { return (size_t(1) << order_) * (kind_ == Kind::Complex ? 2 : 1); }
  DspStatus Transform(const std::vector<double>& src, std::vector<double>& dst, void* scratch) const {
    if (kind_ == Kind::Complex) {
      return FftComplexForward(reinterpret_cast<const Cplx*>(src.data()), reinterpret_cast<Cplx*>(dst.data()),
                               complex_, scratch);
    }
    return FftRealInversePacked(src.data(), dst.data(), real_, scratch);
  }

 private:
  template <typename Plan>
  static Plan* Sentinel() {
    return reinterpret_cast<Plan*>(uintptr_t(0x40));
  }
  Kind kind_ = Kind::Complex;
  int order_ = 0;
  ComplexFftPlan* complex_ = nullptr;
  RealFftPlan* real_ = nullptr;
};

// Allocations handed out and not given back between two counts.
size_t Kept(const AllocationCounts& before, const AllocationCounts& after) {
  return (after.news - before.news) - (after.deletes - before.deletes);
}

// Every allocation a successful create makes is refused in turn: the create
// fails with StatusNoMemory, leaves the plan pointer alone and gives back
// whatever it got before the refusal.
TEST(FftCreateWithoutMemory, EveryRefusedAllocationFailsCleanly) {
  const std::vector<PlanCase> cases = {{Kind::Complex, 0}, {Kind::Complex, 5}, {Kind::Complex, 12},
                                       {Kind::Real, 0},    {Kind::Real, 1},    {Kind::Real, 2},
                                       {Kind::Real, 13}};
  for (const PlanCase& c : cases) {
    AnyPlan plan;
    const AllocationCounts beforeOk = CurrentAllocationCounts();
    ASSERT_EQ(plan.Create(c, ScaleInverseByN), StatusOk) << Describe(c);
    const size_t allocations = CurrentAllocationCounts().news - beforeOk.news;
    ASSERT_EQ(plan.Destroy(), StatusOk) << Describe(c);
    ASSERT_GE(allocations, 1u) << Describe(c);

    for (size_t granted = 0; granted < allocations; ++granted) {
      AnyPlan failing;
      const AllocationCounts before = CurrentAllocationCounts();
      DspStatus s;
      {
        const RefuseAllocations refuse(granted);
        s = failing.Create(c, ScaleInverseByN);
      }
      const AllocationCounts after = CurrentAllocationCounts();
      EXPECT_EQ(s, StatusNoMemory) << Describe(c) << ", " << granted << " granted";
      if (s == StatusOk) failing.Destroy();
      EXPECT_TRUE(failing.OutputUntouched()) << Describe(c) << ", " << granted << " granted";
      EXPECT_GE(after.refused - before.refused, 1u) << Describe(c) << ", " << granted << " granted";
      EXPECT_EQ(Kept(before, after), 0u) << Describe(c) << ", " << granted << " granted";
    }
  }
}

struct ScratchCase {
  PlanCase plan;
  DspStatus status;  // of a transform with null scratch while every allocation is refused
};

// A transform given no scratch allocates its own only when its plan reports
// a need; a refused allocation gives StatusNoMemory with the output untouched,
// and the plan works as before once memory is back.
TEST(FftTransformWithoutMemory, OwnScratchRefusedGivesNoMemory) {
  const std::vector<ScratchCase> cases = {
      {{Kind::Complex, 0}, StatusOk}, {{Kind::Complex, 4}, StatusOk},    {{Kind::Complex, 11}, StatusOk},
      {{Kind::Real, 0}, StatusOk},    {{Kind::Real, 1}, StatusOk},       {{Kind::Real, 2}, StatusNoMemory},
      {{Kind::Real, 5}, StatusNoMemory}, {{Kind::Real, 12}, StatusNoMemory}};
  for (const ScratchCase& c : cases) {
    const std::string name = Describe(c.plan);
    AnyPlan plan;
    ASSERT_EQ(plan.Create(c.plan, ScaleInverseByN), StatusOk) << name;
    int bytes = -1;
    ASSERT_EQ(plan.ScratchSize(&bytes), StatusOk) << name;
    EXPECT_EQ(bytes > 0, c.status == StatusNoMemory) << name << ": own scratch needed exactly when reported";

    const std::vector<double> src = fft_test::RandomDoubles(plan.Doubles(), 21);
    std::vector<double> withScratch(plan.Doubles());
    std::vector<unsigned char> scratch(size_t(bytes) + 1);
    ASSERT_EQ(plan.Transform(src, withScratch, scratch.data()), StatusOk) << name;

    const std::vector<double> untouched = fft_test::RandomDoubles(plan.Doubles(), 22);
    std::vector<double> dst = untouched;
    const AllocationCounts before = CurrentAllocationCounts();
    DspStatus s;
    {
      const RefuseAllocations refuse(0);
      s = plan.Transform(src, dst, nullptr);
    }
    const AllocationCounts after = CurrentAllocationCounts();
    EXPECT_EQ(s, c.status) << name;
    EXPECT_EQ(after.refused - before.refused, c.status == StatusNoMemory ? 1u : 0u) << name;
    EXPECT_EQ(Kept(before, after), 0u) << name;
    const std::vector<double>& expected = c.status == StatusOk ? withScratch : untouched;
    EXPECT_EQ(std::memcmp(dst.data(), expected.data(), dst.size() * sizeof(double)), 0) << name;

    // Memory is back: the same call now allocates, frees and gives the result
    // of the transform with caller scratch.
    std::vector<double> again(plan.Doubles());
    const AllocationCounts beforeAgain = CurrentAllocationCounts();
    ASSERT_EQ(plan.Transform(src, again, nullptr), StatusOk) << name;
    EXPECT_EQ(Kept(beforeAgain, CurrentAllocationCounts()), 0u) << name;
    EXPECT_EQ(std::memcmp(again.data(), withScratch.data(), again.size() * sizeof(double)), 0) << name;
    EXPECT_EQ(plan.Destroy(), StatusOk) << name;
  }
}

}  // namespace
