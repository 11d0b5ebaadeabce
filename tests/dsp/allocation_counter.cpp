/*
 * Replaces the global operator new and delete with versions that count and then use malloc and
 * free. Each form of new goes through one helper, which first asks whether refusal is on and
 * whether a grant is left, and returns null if not; the throwing forms turn that null into
 * std::bad_alloc. The counters are shared by the whole program and are not reset here, so callers
 * compare two snapshots.
 */
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> g_news{0};
std::atomic<size_t> g_deletes{0};
std::atomic<size_t> g_refused{0};
std::atomic<bool> g_refusing{false};
std::atomic<size_t> g_granted{0};  // allocations still let through while refusing

void* CountedAllocate(size_t bytes) {
  if (g_refusing.load(std::memory_order_relaxed)) {
    size_t left = g_granted.load(std::memory_order_relaxed);
    do {
      // A failed exchange reloads left, so the zero test is repeated and two threads cannot both
      // take the last grant. With 2 granted, left goes 2, 1, 0 and the third request is refused.
      if (left == 0) {
        g_refused.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
      }
    } while (!g_granted.compare_exchange_weak(left, left - 1, std::memory_order_relaxed));
  }
  g_news.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void CountedFree(void* p) {
  if (p == nullptr) return;
  g_deletes.fetch_add(1, std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

namespace test_support {

AllocationCounts CurrentAllocationCounts() {
  return {g_news.load(std::memory_order_relaxed), g_deletes.load(std::memory_order_relaxed),
          g_refused.load(std::memory_order_relaxed)};
}

// The state is global, so these objects do not nest: a second one overwrites the remaining grants,
// and the first destructor to run ends refusal for both.
RefuseAllocations::RefuseAllocations(size_t granted) {
  g_granted.store(granted, std::memory_order_relaxed);
  g_refusing.store(true, std::memory_order_relaxed);
}

RefuseAllocations::~RefuseAllocations() { g_refusing.store(false, std::memory_order_relaxed); }

}  // namespace test_support

void* operator new(size_t bytes) {
  if (void* p = CountedAllocate(bytes)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t bytes) {
  if (void* p = CountedAllocate(bytes)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return CountedAllocate(bytes); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return CountedAllocate(bytes); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p); }
// Called when a constructor throws inside a nothrow new expression.
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
