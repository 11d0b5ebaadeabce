// Counts calls of the global operator new in this test program, so a test can
// show that a piece of code allocates nothing (the library allocates only
// through the global operator new), and can make it refuse on demand.
#pragma once

#include <cstddef>

namespace test_support {

struct AllocationCounts {
  size_t news = 0;     // allocations handed out
  size_t deletes = 0;  // non-null blocks given back
  size_t refused = 0;  // allocations a RefuseAllocations made fail
};

AllocationCounts CurrentAllocationCounts();

// While one of these lives, the first 'granted' allocations succeed and every
// later one fails: the nothrow forms return null, the others throw
// std::bad_alloc.
class RefuseAllocations {
 public:
  explicit RefuseAllocations(size_t granted);
  ~RefuseAllocations();
  RefuseAllocations(const RefuseAllocations&) = delete;
  RefuseAllocations& operator=(const RefuseAllocations&) = delete;
};

}  // namespace test_support
