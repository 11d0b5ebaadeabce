// Plans: the create checks in their order, the order limits, the tags,
// scratch sizes and alignment, internal scratch, wrong and destroyed plans,
// and that a transform with caller scratch allocates nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "dsp/dsp.h"
#include "dsp/fft_plan.h"
#include "fft_test_support.h"

namespace {

using test_support::CurrentAllocationCounts;

// Calls the plan functions of both transform kinds and compares the status, output and side
// effects of the calls. The create tests go through Create, which destroys whatever it makes,
// while the fixture tests work on one complex and one real plan of order 4 made in SetUp. The
// scratch and allocation tests make their own plans and look at guard bytes or at the allocation
// counters read before and after a call. A plan goes through create, scratch size, transform and
// destroy in that order, and its pointer is dead after a successful destroy of a plan that owns
// its storage.
enum class Kind { Complex, Real };

// Returns the status of the create alone and destroys the plan at once, so a table of cases leaves
// nothing allocated. With nullOut the local pointer is never passed on, stays null, and the
// destroy is skipped.
DspStatus Create(Kind kind, bool nullOut, int order, int scaling) {
  if (kind == Kind::Complex) {
    ComplexFftPlan* plan = nullptr;
    const DspStatus s = FftComplexCreate(nullOut ? nullptr : &plan, order, scaling);
    // The pointer is still null after a refused create, and destroying null would itself report
    // StatusNullPointer and fail the test.
    if (plan != nullptr) {
      EXPECT_EQ(FftComplexDestroy(plan), StatusOk);
    }
    return s;
  }
  RealFftPlan* plan = nullptr;
  const DspStatus s = FftRealCreate(nullOut ? nullptr : &plan, order, scaling);
  if (plan != nullptr) {
    EXPECT_EQ(FftRealDestroy(plan), StatusOk);
  }
  return s;
}

// One set of arguments run through both kinds, with the status expected from each.
struct CreateCase {
  std::string name;
  bool nullOut;
  int order;
  int scaling;
  DspStatus complexStatus;
  DspStatus realStatus;
};

// Rows with several bad arguments settle the order of the checks. Order 31 with scaling 3 gives
// StatusBadOrder, but order 30 with scaling 3 gives StatusBadScaling. So the general range 0 to 30
// is tested first, then the scaling, and the kind's own limit last: order 28 with a valid scaling
// is refused for its order.
TEST(FftPlanCreate, ChecksRunInOrder) {
  const std::vector<CreateCase> cases = {
      {"null beats everything", true, -1, 3, StatusNullPointer, StatusNullPointer},
      {"negative order", false, -1, 3, StatusBadOrder, StatusBadOrder},
      {"order above 30 beats scaling", false, 31, 3, StatusBadOrder, StatusBadOrder},
      {"scaling checked before kind limit", false, 30, 3, StatusBadScaling, StatusBadScaling},
      {"scaling 0", false, 4, 0, StatusBadScaling, StatusBadScaling},
      {"scaling 3", false, 4, 3, StatusBadScaling, StatusBadScaling},
      {"scaling 16", false, 4, 16, StatusBadScaling, StatusBadScaling},
      {"order 28", false, 28, ScaleInverseByN, StatusBadOrder, StatusBadOrder},
      {"order 30", false, 30, ScaleNone, StatusBadOrder, StatusBadOrder},
      {"order 0", false, 0, ScaleForwardByN, StatusOk, StatusOk},
      {"order 12", false, 12, ScaleInverseByN, StatusOk, StatusOk},
  };
  for (const CreateCase& c : cases) {
    EXPECT_EQ(Create(Kind::Complex, c.nullOut, c.order, c.scaling), c.complexStatus) << c.name;
    EXPECT_EQ(Create(Kind::Real, c.nullOut, c.order, c.scaling), c.realStatus) << c.name;
  }
}

// Each kind's largest order, and the one above it.
struct LimitCase {
  std::string name;
  Kind kind;
  int order;
  int scaling;
  DspStatus status;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LimitCase. Without it a failing case is printed as the raw bytes of the struct.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class FftPlanKindLimit : public ::testing::TestWithParam<LimitCase> {};

// Real order 27 folds to 2^26 complex values, the length of complex order 26, which fits the real
// limit being one higher.
TEST_P(FftPlanKindLimit, CreatesUpToTheLimitOnly) {
  const LimitCase& c = GetParam();
  const DspStatus s = Create(c.kind, false, c.order, c.scaling);
  // Running out of memory is excused on 32-bit targets alone; elsewhere StatusNoMemory fails the
  // comparison below. A case that expects StatusBadOrder is not excused on any target.
  if constexpr (sizeof(void*) == 4) {
    // One block of over a gigabyte (complex order 26) or a gigabyte and a
    // half (real order 27): more than a 32-bit address space has free in one
    // piece.
    if (c.status == StatusOk && s == StatusNoMemory) {
      GTEST_SKIP() << c.name << ": StatusNoMemory, the plan's tables do not fit a 32-bit address space";
    }
  }
  EXPECT_EQ(s, c.status);
}

// The lambda puts the case name into the test name, so names must be unique and use letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Largest, FftPlanKindLimit,
    ::testing::Values(LimitCase{"Complex26", Kind::Complex, 26, ScaleInverseByN, StatusOk},
                      LimitCase{"Complex27", Kind::Complex, 27, ScaleBothBySqrtN, StatusBadOrder},
                      LimitCase{"Real27", Kind::Real, 27, ScaleBothBySqrtN, StatusOk},
                      LimitCase{"Real28", Kind::Real, 28, ScaleBothBySqrtN, StatusBadOrder}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

// 0x40 is a marker that is compared but never dereferenced. Being neither null nor a real plan, it
// shows up a create that clears its output as well as one that stores a pointer. The two calls
// fail at different checks, the kind limit and the scaling.
TEST(FftPlanCreate, FailedCreateLeavesTheOutputAlone) {
  ComplexFftPlan* complexPlan = reinterpret_cast<ComplexFftPlan*>(uintptr_t(0x40));
  EXPECT_EQ(FftComplexCreate(&complexPlan, 27, ScaleNone), StatusBadOrder);
  EXPECT_EQ(complexPlan, reinterpret_cast<ComplexFftPlan*>(uintptr_t(0x40)));
  RealFftPlan* realPlan = reinterpret_cast<RealFftPlan*>(uintptr_t(0x40));
  EXPECT_EQ(FftRealCreate(&realPlan, 3, 5), StatusBadScaling);
  EXPECT_EQ(realPlan, reinterpret_cast<RealFftPlan*>(uintptr_t(0x40)));
}

// A plan from one of these fixtures, and one of the other kind to pass
// where it does not belong.
class FftPlanFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FftComplexCreate(&complexPlan, 4, ScaleInverseByN), StatusOk);
    ASSERT_EQ(FftRealCreate(&realPlan, 4, ScaleInverseByN), StatusOk);
  }
  // GoogleTest runs this even when an assertion in SetUp failed, so either pointer may still be
  // null. The StatusOk checks also prove that a refused call in the test body, such as a destroy
  // through the wrong kind, left the plan intact.
  void TearDown() override {
    if (complexPlan) {
      EXPECT_EQ(FftComplexDestroy(complexPlan), StatusOk);
    }
    if (realPlan) {
      EXPECT_EQ(FftRealDestroy(realPlan), StatusOk);
    }
  }
  // The cast changes the pointer type and nothing else, so the callee meets the tag of the other
  // kind: 9 where a complex plan has 7, or the reverse.
  ComplexFftPlan* RealAsComplex() const { return reinterpret_cast<ComplexFftPlan*>(realPlan); }
  RealFftPlan* ComplexAsReal() const { return reinterpret_cast<RealFftPlan*>(complexPlan); }

  ComplexFftPlan* complexPlan = nullptr;
  RealFftPlan* realPlan = nullptr;
  // Both buffers hold 16 elements because the plans have order 4 and 2^4 = 16.
  Cplx cbuf[16] = {};
  double rbuf[16] = {};
};

// The size queries must not write when they refuse, so bytes has to keep its -1 to the end.
TEST_F(FftPlanFixture, OtherKindOfPlanIsRefused) {
  int bytes = -1;
  EXPECT_EQ(FftComplexScratchSize(RealAsComplex(), &bytes), StatusWrongPlan);
  EXPECT_EQ(FftComplexForward(cbuf, cbuf, RealAsComplex(), nullptr), StatusWrongPlan);
  EXPECT_EQ(FftComplexDestroy(RealAsComplex()), StatusWrongPlan);
  EXPECT_EQ(FftRealScratchSize(ComplexAsReal(), &bytes), StatusWrongPlan);
  EXPECT_EQ(FftRealInversePacked(rbuf, rbuf, ComplexAsReal(), nullptr), StatusWrongPlan);
  EXPECT_EQ(FftRealDestroy(ComplexAsReal()), StatusWrongPlan);
  EXPECT_EQ(bytes, -1);
}

// Calls with two faults show which check comes first. A scratch size query tests both pointers
// before the kind, so the wrong plan with a null output gives StatusNullPointer. A transform tests
// the kind before its arrays, so the wrong plan with null arrays gives StatusWrongPlan.
TEST_F(FftPlanFixture, NullChecksAndTheirOrder) {
  int bytes = -1;
  EXPECT_EQ(FftComplexScratchSize(nullptr, &bytes), StatusNullPointer);
  EXPECT_EQ(FftComplexScratchSize(complexPlan, nullptr), StatusNullPointer);
  EXPECT_EQ(FftComplexScratchSize(RealAsComplex(), nullptr), StatusNullPointer);
  EXPECT_EQ(FftRealScratchSize(nullptr, &bytes), StatusNullPointer);
  EXPECT_EQ(FftRealScratchSize(ComplexAsReal(), nullptr), StatusNullPointer);
  // Transforms: null plan, then the plan kind, then the arrays.
  EXPECT_EQ(FftComplexForward(nullptr, nullptr, nullptr, nullptr), StatusNullPointer);
  EXPECT_EQ(FftComplexForward(nullptr, nullptr, RealAsComplex(), nullptr), StatusWrongPlan);
  // One array is null at a time, so each has to be checked on its own. The null scratch is not
  // what is refused here, since a transform accepts it.
  EXPECT_EQ(FftComplexForward(nullptr, cbuf, complexPlan, nullptr), StatusNullPointer);
  EXPECT_EQ(FftComplexForward(cbuf, nullptr, complexPlan, nullptr), StatusNullPointer);
  EXPECT_EQ(FftRealInversePacked(rbuf, rbuf, nullptr, nullptr), StatusNullPointer);
  EXPECT_EQ(FftRealInversePacked(nullptr, nullptr, ComplexAsReal(), nullptr), StatusWrongPlan);
  EXPECT_EQ(FftRealInversePacked(nullptr, rbuf, realPlan, nullptr), StatusNullPointer);
  EXPECT_EQ(FftRealInversePacked(rbuf, nullptr, realPlan, nullptr), StatusNullPointer);
  EXPECT_EQ(FftComplexDestroy(nullptr), StatusNullPointer);
  EXPECT_EQ(FftRealDestroy(nullptr), StatusNullPointer);
  EXPECT_EQ(bytes, -1);
}

TEST_F(FftPlanFixture, TagZeroOfADestroyedPlanIsRefused) {
  // What a destroyed plan holds at its start: tag 0.
  alignas(64) unsigned char cleared[512] = {};
  // Both views share the same zeroed bytes, and 0 matches neither tag. Destroy has to stop at the
  // tag, because this memory is on the stack and must not be freed.
  auto* complexLike = reinterpret_cast<ComplexFftPlan*>(cleared);
  auto* realLike = reinterpret_cast<RealFftPlan*>(cleared);
  int bytes = -1;
  EXPECT_EQ(FftComplexScratchSize(complexLike, &bytes), StatusWrongPlan);
  EXPECT_EQ(FftComplexForward(cbuf, cbuf, complexLike, nullptr), StatusWrongPlan);
  EXPECT_EQ(FftComplexDestroy(complexLike), StatusWrongPlan);
  EXPECT_EQ(FftRealScratchSize(realLike, &bytes), StatusWrongPlan);
  EXPECT_EQ(FftRealInversePacked(rbuf, rbuf, realLike, nullptr), StatusWrongPlan);
  EXPECT_EQ(FftRealDestroy(realLike), StatusWrongPlan);
}

// The orders include 0 and 1, where the real transform needs no scratch, as well as larger ones.
// The assertions on create come first because the tag is read through the new pointer.
TEST(FftPlanTag, CreateTagsEachKind) {
  for (int order : {0, 1, 2, 9, 16}) {
    ComplexFftPlan* c = nullptr;
    ASSERT_EQ(FftComplexCreate(&c, order, ScaleInverseByN), StatusOk);
    EXPECT_EQ(c->tag, 7) << "complex, order " << order;
    EXPECT_EQ(FftComplexDestroy(c), StatusOk);
    RealFftPlan* r = nullptr;
    ASSERT_EQ(FftRealCreate(&r, order, ScaleInverseByN), StatusOk);
    EXPECT_EQ(r->tag, 9) << "real, order " << order;
    EXPECT_EQ(FftRealDestroy(r), StatusOk);
  }
}

// A plan that owns its storage goes with it on destroy, so its tag cannot be
// read afterwards; a copy marked as not owning it stays readable, and shows
// what destroy leaves: tag 0, nothing freed, a plan every call refuses.
TEST_F(FftPlanFixture, DestroyClearsTheTagOfAPlanThatOwnsNoStorage) {
  ComplexFftPlan complexCopy = *complexPlan;
  // This must be set before the destroy below. The copy came from a plan that owns its storage and
  // would otherwise claim the same storage as the original.
  complexCopy.ownsStorage = false;
  RealFftPlan realCopy = *realPlan;
  realCopy.ownsStorage = false;
  const auto before = CurrentAllocationCounts();
  ASSERT_EQ(FftComplexDestroy(&complexCopy), StatusOk);
  ASSERT_EQ(FftRealDestroy(&realCopy), StatusOk);
  const auto after = CurrentAllocationCounts();
  EXPECT_EQ(after.deletes, before.deletes);
  EXPECT_EQ(complexCopy.tag, 0);
  EXPECT_EQ(realCopy.tag, 0);

  // The second destroy finds tag 0 and reports StatusWrongPlan, so destroying such a copy twice is
  // an error and not a second release.
  int bytes = -1;
  EXPECT_EQ(FftComplexScratchSize(&complexCopy, &bytes), StatusWrongPlan);
  EXPECT_EQ(FftComplexForward(cbuf, cbuf, &complexCopy, nullptr), StatusWrongPlan);
  EXPECT_EQ(FftComplexDestroy(&complexCopy), StatusWrongPlan);
  EXPECT_EQ(FftRealScratchSize(&realCopy, &bytes), StatusWrongPlan);
  EXPECT_EQ(FftRealInversePacked(rbuf, rbuf, &realCopy, nullptr), StatusWrongPlan);
  EXPECT_EQ(FftRealDestroy(&realCopy), StatusWrongPlan);
  EXPECT_EQ(bytes, -1);
  // The originals keep their tags and are destroyed by the fixture.
  EXPECT_EQ(complexPlan->tag, 7);
  EXPECT_EQ(realPlan->tag, 9);
}

TEST_F(FftPlanFixture, DestroyFreesThePlanItsCreateAllocated) {
  const auto before = CurrentAllocationCounts();
  ComplexFftPlan* c = nullptr;
  RealFftPlan* r = nullptr;
  ASSERT_EQ(FftComplexCreate(&c, 10, ScaleNone), StatusOk);
  ASSERT_EQ(FftRealCreate(&r, 10, ScaleNone), StatusOk);
  const auto created = CurrentAllocationCounts();
  // A lower bound of one allocation per plan. The closing check compares totals, so create may
  // also use temporary storage as long as that is freed by the end.
  EXPECT_GE(created.news - before.news, 2u);
  ASSERT_EQ(FftComplexDestroy(c), StatusOk);
  ASSERT_EQ(FftRealDestroy(r), StatusOk);
  const auto after = CurrentAllocationCounts();
  EXPECT_EQ(after.news - before.news, after.deletes - before.deletes);
}

TEST(FftScratch, SizesAreZeroOrNeedPlusAlignmentRoom) {
  for (int order = 0; order <= 16; ++order) {
    ComplexFftPlan* c = nullptr;
    ASSERT_EQ(FftComplexCreate(&c, order, ScaleInverseByN), StatusOk);
    // Starts at -1 so that a reported 0 must have been written by the call.
    int cbytes = -1;
    ASSERT_EQ(FftComplexScratchSize(c, &cbytes), StatusOk);
    EXPECT_EQ(cbytes, 0) << "the complex transform works in its destination";
    FftComplexDestroy(c);

    RealFftPlan* r = nullptr;
    ASSERT_EQ(FftRealCreate(&r, order, ScaleInverseByN), StatusOk);
    int rbytes = -1;
    ASSERT_EQ(FftRealScratchSize(r, &rbytes), StatusOk);
    // Orders 0 and 1 need no scratch. From order 2 on the size grows with N: order 9 gives 256 *
    // 16 + 64 = 4160 bytes.
    if (order < 2) {
      EXPECT_EQ(rbytes, 0) << order;
    } else {
      // The folded half-length spectrum plus the 64 bytes of alignment room.
      EXPECT_EQ(rbytes, int((size_t(1) << (order - 1)) * sizeof(Cplx)) + 64) << order;
    }
    FftRealDestroy(r);
  }
}

// Scratch of exactly the reported size at any alignment is enough, and the
// transform writes nothing past it.
TEST(FftScratch, ExactSizeAtEveryOffsetStaysInside) {
  const int order = 9;
  const size_t n = size_t(1) << order;
  RealFftPlan* plan = nullptr;
  ASSERT_EQ(FftRealCreate(&plan, order, ScaleInverseByN), StatusOk);
  int bytes = 0;
  ASSERT_EQ(FftRealScratchSize(plan, &bytes), StatusOk);
  // The reference result uses internal scratch, so the comparison in the loop also shows that the
  // place of the scratch does not change a single bit.
  const std::vector<double> packed = fft_test::RandomDoubles(n, 99);
  std::vector<double> reference(n);
  ASSERT_EQ(FftRealInversePacked(packed.data(), reference.data(), plan, nullptr), StatusOk);

  const size_t guard = 256;
  // At order 9 this is 4160 + 512 + 64 = 4736 bytes. Rounding up and the offset move the scratch
  // by at most 63 bytes each, so it ends by byte 256 + 126 + 4160 = 4542 and at least 194 guard
  // bytes follow it.
  std::vector<unsigned char> arena(bytes + 2 * guard + 64);
  for (size_t offset : {size_t(0), size_t(1), size_t(8), size_t(63)}) {
    // Start of the scratch: 'offset' bytes past a 64-byte boundary.
    const uintptr_t start = (reinterpret_cast<uintptr_t>(arena.data()) + guard + 63) & ~uintptr_t(63);
    // Offset 1 is the tightest case: rounding up to the next 64-byte boundary skips 63 bytes and
    // leaves 4097 for the 4096 needed.
    unsigned char* scratch = reinterpret_cast<unsigned char*>(start) + offset;
    // Refilled on every pass, because the scratch moves and bytes used in the last pass can be
    // guard bytes in this one.
    std::memset(arena.data(), 0xA5, arena.size());
    std::vector<double> out(n);
    ASSERT_EQ(FftRealInversePacked(packed.data(), out.data(), plan, scratch), StatusOk);
    EXPECT_EQ(std::memcmp(out.data(), reference.data(), n * sizeof(double)), 0) << offset;
    for (unsigned char* p = arena.data(); p < scratch; ++p) ASSERT_EQ(*p, 0xA5) << "before, offset " << offset;
    for (unsigned char* p = scratch + bytes; p < arena.data() + arena.size(); ++p) {
      ASSERT_EQ(*p, 0xA5) << "after, offset " << offset;
    }
  }
  FftRealDestroy(plan);
}

TEST(FftAllocation, CallerScratchMeansNoAllocation) {
  for (int order : {0, 1, 2, 5, 10, 13}) {
    const size_t n = size_t(1) << order;
    ComplexFftPlan* c = nullptr;
    RealFftPlan* r = nullptr;
    ASSERT_EQ(FftComplexCreate(&c, order, ScaleForwardByN), StatusOk);
    ASSERT_EQ(FftRealCreate(&r, order, ScaleInverseByN), StatusOk);
    int cbytes = 0, rbytes = 0;
    FftComplexScratchSize(c, &cbytes);
    FftRealScratchSize(r, &rbytes);
    // The extra byte keeps data() non-null when the reported size is 0. An empty vector may return
    // null, which asks the transform to find its own scratch.
    std::vector<unsigned char> cscratch(cbytes + 1), rscratch(rbytes + 1);
    std::vector<Cplx> cdata = fft_test::RandomComplex(n, 7);
    std::vector<double> rdata = fft_test::RandomDoubles(n, 8);

    // Plans, scratch and data all exist by now, so nothing but the two transforms runs between the
    // readings. Both work in place.
    const auto before = CurrentAllocationCounts();
    ASSERT_EQ(FftComplexForward(cdata.data(), cdata.data(), c, cscratch.data()), StatusOk);
    ASSERT_EQ(FftRealInversePacked(rdata.data(), rdata.data(), r, rscratch.data()), StatusOk);
    const auto after = CurrentAllocationCounts();
    EXPECT_EQ(after.news, before.news) << "order " << order;
    EXPECT_EQ(after.deletes, before.deletes) << "order " << order;
    FftComplexDestroy(c);
    FftRealDestroy(r);
  }
}

// Order 8 needs 128 * 16 + 64 = 2112 bytes of scratch, which must come from a single allocation.
// An order below 2 would not do here, as it needs none.
TEST(FftAllocation, NullScratchIsAllocatedAndFreedInsideTheCall) {
  RealFftPlan* r = nullptr;
  ASSERT_EQ(FftRealCreate(&r, 8, ScaleInverseByN), StatusOk);
  std::vector<double> data = fft_test::RandomDoubles(256, 9);
  const auto before = CurrentAllocationCounts();
  ASSERT_EQ(FftRealInversePacked(data.data(), data.data(), r, nullptr), StatusOk);
  const auto after = CurrentAllocationCounts();
  EXPECT_EQ(after.news - before.news, 1u);
  EXPECT_EQ(after.deletes - before.deletes, 1u);
  FftRealDestroy(r);
}

}  // namespace
