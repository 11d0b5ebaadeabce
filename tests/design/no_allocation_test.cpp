// A design allocates nothing: this program counts every operator new and
// delete while the designers and the Jacobi functions run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "design/design.h"
#include "design/design_check.h"
#include "design/jacobi.h"
#include "design_test_support.h"

namespace {
// Running totals for the whole program, raised by the replaced operators below. GoogleTest
// allocates too, so the tests compare differences between two readings, not absolute values.
std::atomic<long> g_allocations{0};
std::atomic<long> g_releases{0};

// Counts the request before malloc runs, so a failed one is counted as well. A size of 0 becomes 1
// because malloc(0) may return null, which would look like exhausted memory here.
void* countedAllocate(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Deleting null releases nothing, so it is not counted.
void countedRelease(void* p) noexcept {
  if (p) g_releases.fetch_add(1, std::memory_order_relaxed);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return countedAllocate(size); }
void* operator new[](std::size_t size) { return countedAllocate(size); }
// The shared helper reports failure by throwing. The exception must be caught here, since one
// leaving a noexcept function ends the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return countedAllocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return countedAllocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { countedRelease(p); }
void operator delete[](void* p) noexcept { countedRelease(p); }
// The compiler may call the sized forms instead of the plain ones, so they have to count and free
// in the same way.
void operator delete(void* p, std::size_t) noexcept { countedRelease(p); }
void operator delete[](void* p, std::size_t) noexcept { countedRelease(p); }

using namespace design_test;

// Guards the next test: without working counters, its expected zeros would prove nothing.
TEST(NoAllocation, CounterSeesAnAllocation) {
  // The replacement is in effect: a vector's storage is counted.
  const long before = g_allocations.load();
  { std::vector<double> v(16); v[0] = 1; EXPECT_EQ(v[0], 1); }
  EXPECT_GT(g_allocations.load(), before);
}

TEST(NoAllocation, DesignersAndTheirCheckAllocateNothing) {
  const FilterType types[] = {Butterworth, ChebyshevI, ChebyshevII, Elliptic};
  const Band bands[] = {{0.0, 12.0, 11.0, 1.0, 1.1, 0.4},      // boost
                        {0.0, -12.0, -11.0, -1.0, 0.0, 0.4},   // cut, low shelf
                        {0.0, 12.0, 11.0, 10.0, kPi, 0.3},     // high shelf, k = 1 at N = 20
                        {3.0, 3.0, 1.0, 2.0, 1.0, 0.5},        // pass-through
                        {0.0, -7000.0, -20.0, -3.0, 1.0, 0.4}};  // linear G of 0
  // Storage is made before counting starts.
  std::vector<CascadeStore> stores;
  // One store for each order, with order N at index N - 1. Growing the vector allocates, which is
  // harmless before the first reading.
  for (int N = 1; N <= 20; ++N) stores.emplace_back(N);

  const long allocationsBefore = g_allocations.load();
  const long releasesBefore = g_releases.load();
  double sink = 0.0;
  // 4 types, 5 bands and 20 orders make 400 designs, each written into the existing store of its
  // order.
  for (FilterType type : types)
    for (const Band& band : bands)
      for (int N = 1; N <= 20; ++N) {
        designByType(type, N, band, stores[N - 1]);
        sink += stores[N - 1].num[0];
        // The design check runs on every redesign too.
        DesignCheck check;
        CheckDesign({type, N, band.G0, band.G, band.GB, band.Gs, band.w0, band.Dw}, stores[N - 1].view(),
                    std::cos(band.w0), std::sin(band.w0), check);
        sink += check.margin;
      }
  sink += jacobi::ellipticDegree(7, 0.01, kTol) + jacobi::asnNormalized({0.0, 2.0}, 0.3, kTol).im +
          jacobi::cdNormalized({0.2, 0.1}, 0.6, kTol).re + jacobi::snNormalized(0.4, 0.7);
  // The volatile write makes the summed results observable, so the optimizer cannot drop the
  // calculations being measured.
  volatile double keep = sink;
  (void)keep;
  // Both differences are taken before the first EXPECT, so that nothing the test framework
  // allocates is included.
  const long allocations = g_allocations.load() - allocationsBefore;
  const long releases = g_releases.load() - releasesBefore;
  EXPECT_EQ(allocations, 0);
  // Checked separately, because freeing a block obtained before the readings would leave the
  // allocation count at zero.
  EXPECT_EQ(releases, 0);
}
