/*
 * Replaces the global operator new and delete for the whole program and, in builds without a
 * sanitizer, the pthread mutex lock functions. Every form of new goes through Allocate, which
 * counts the call if its thread is watched and then asks FailNow whether to refuse it. The watch
 * flag belongs to one thread, while the counters and the armed failure are shared atomics, so an
 * allocation on an unwatched thread can use up the countdown too. The counters only grow, so a
 * caller measures a stretch by the difference of two readings.
 */
#include "tests/robustness/alloc_hooks.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ROBUSTNESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Nested because a preprocessor without __has_feature could not parse the call in a joined
// condition.
#define ROBUSTNESS_SANITIZED 1
#endif
#endif

#if !defined(ROBUSTNESS_SANITIZED)
#include <dlfcn.h>
#include <pthread.h>
#endif

namespace {

thread_local bool t_watched = false;
std::atomic<size_t> g_allocations{0};
std::atomic<size_t> g_locks{0};
std::atomic<long> g_failAfter{-1};
std::atomic<bool> g_failed{false};

// True when this allocation is the one to fail.
bool FailNow() {
  long left = g_failAfter.load();
  while (left >= 0) {
    if (g_failAfter.compare_exchange_weak(left, left - 1)) {
      if (left == 0) {
        g_failed.store(true);
        return true;
      }
      return false;
    }
  }
  return false;
}

void* Allocate(size_t bytes) {
  if (t_watched) g_allocations.fetch_add(1);
  if (FailNow()) return nullptr;
  // malloc(0) may return null, which operator new would mistake for a failure.
  return std::malloc(bytes == 0 ? 1 : bytes);
}

}  // namespace

namespace robustness {

void WatchThisThread(bool on) { t_watched = on; }
size_t WatchedAllocations() { return g_allocations.load(); }
size_t WatchedLocks() { return g_locks.load(); }
void FailAllocationAfter(long count) {
  // Cleared before arming; the other order could erase a failure that strikes in between.
  g_failed.store(false);
  g_failAfter.store(count);
}
bool AllocationFailed() { return g_failed.load(); }

#if defined(ROBUSTNESS_SANITIZED)
bool LocksCounted() { return false; }
#else
bool LocksCounted() { return true; }
#endif

}  // namespace robustness

void* operator new(size_t bytes) {
  if (void* p = Allocate(bytes)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t bytes) {
  if (void* p = Allocate(bytes)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

#if !defined(ROBUSTNESS_SANITIZED)
// Every mutex lock of a watched thread is counted, then done by the C
// library's own function.
extern "C" int pthread_mutex_lock(pthread_mutex_t* m) {
  using Fn = int (*)(pthread_mutex_t*);
  // RTLD_NEXT finds the next definition after this one; a plain call would recurse.
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  if (t_watched) g_locks.fetch_add(1);
  return real(m);
}
extern "C" int pthread_mutex_trylock(pthread_mutex_t* m) {
  using Fn = int (*)(pthread_mutex_t*);
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_mutex_trylock"));
  // Attempts are counted, including those that find the mutex taken.
  if (t_watched) g_locks.fetch_add(1);
  return real(m);
}
#endif
