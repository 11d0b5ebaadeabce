// Lets a test look at the effect at every allocation the calling thread
// makes, for states that last only inside an entry (nothing is sent to the
// host then).
#pragma once

namespace effect_test {

using AllocationObserver = void (*)(void* context);

// Runs observer(context) at each allocation of the calling thread from now
// on (not at allocations the observer makes itself); null stops it. The
// observer must not throw.
void ObserveAllocations(AllocationObserver observer, void* context);

}  // namespace effect_test
