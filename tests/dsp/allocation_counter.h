// Counts calls of the global operator new in this test program, so a test can
// show that a piece of code allocates nothing (the library allocates only
// through the global operator new).
#pragma once

#include <cstddef>

namespace test_support {

struct AllocationCounts {
  size_t news = 0;
  size_t deletes = 0;
};

AllocationCounts CurrentAllocationCounts();

}  // namespace test_support
