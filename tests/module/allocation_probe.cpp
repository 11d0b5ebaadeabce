/*
 * Calls a per-thread observer when memory is allocated. In a plain build the global new and delete
 * below replace the library's and sit on malloc and free; in a sanitizer build a malloc hook does
 * the noting instead. Both routes end in NoteAllocation, which reads thread-local state, so an
 * observer set on one thread is not run for another's allocations.
 */
#include "tests/module/allocation_probe.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

thread_local effect_test::AllocationObserver t_observer = nullptr;
thread_local void* t_context = nullptr;
thread_local bool t_inside = false;

void NoteAllocation() {
  if (!t_observer || t_inside) return;
  // An observer that allocates comes back here; the flag ends that inner call at once instead of
  // recursing without end.
  t_inside = true;
  t_observer(t_context);
  t_inside = false;
}

}  // namespace

void effect_test::ObserveAllocations(AllocationObserver observer, void* context) {
  t_observer = observer;
  t_context = context;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer's allocator keeps the allocation functions (and its checks
// of matching new and delete); it calls a hook at every allocation instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
void OnMalloc(const volatile void*, std::size_t) { NoteAllocation(); }
void OnFree(const volatile void*) {}
[[maybe_unused]] const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace
#else
namespace {
void* Allocate(std::size_t size) {
  NoteAllocation();
  // malloc(0) may return null, which would be taken for a failure and throw, so a zero size asks
  // for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* AllocateOrNull(std::size_t size) noexcept {
  NoteAllocation();
  return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
// Each form of delete must release with free, because each form of new above takes its memory from
// malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif
