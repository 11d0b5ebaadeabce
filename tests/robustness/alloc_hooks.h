// An interposed global allocator for this test program: it counts the
// allocations and mutex locks of the threads that asked to be watched, and
// fails an allocation on demand.
#pragma once

#include <cstddef>

namespace robustness {

// Counting for the calling thread only.
void WatchThisThread(bool on);
size_t WatchedAllocations();
size_t WatchedLocks();
// Whether locks can be counted in this build (not under a sanitizer, which
// owns the lock functions itself).
bool LocksCounted();

// The allocation after `count` more succeed fails (std::bad_alloc, or null
// for the nothrow forms); a negative count disarms.
void FailAllocationAfter(long count);
// Whether the armed failure has happened.
bool AllocationFailed();

}  // namespace robustness
