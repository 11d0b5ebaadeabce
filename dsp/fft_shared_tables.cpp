/*
 * Builds the tables of an order on first request and returns references to static objects that
 * later calls share. A set ready flag gives the fast path; otherwise the caller takes gBuildLock,
 * checks again, builds into that order's slice of an arena and sets the flag last. Complex and
 * real tables have separate arenas and flags but share the lock and the root workspace. The order
 * is not checked, so callers must keep it in range.
 */
#include "dsp/fft_shared_tables.h"

#include <atomic>
#include <mutex>

#include "dsp/unit_roots.h"

namespace dsp_internal {

namespace {

constexpr uint64_t ComplexArenaBytes() {
  uint64_t bytes = 0;
  for (int order = 0; order <= kMaxSharedOrder; ++order) bytes += KernelTableBytes(order);
  return bytes;
}

constexpr uint64_t RealArenaBytes() {
  uint64_t bytes = 0;
  for (int order = 2; order <= kMaxSharedOrder; ++order) bytes += RealTableBytes(order);
  return bytes;
}

constexpr size_t kRootBytes = UnitRoots::StorageBytes(kMaxSharedOrder);
static_assert(UnitRoots::StorageBytes(kMaxSharedOrder - 1) <= kRootBytes, "the largest order needs the most");

// Zero-initialised static storage: only the pages of the orders built are
// ever touched.
alignas(kAlignment) unsigned char gComplexArena[ComplexArenaBytes()];
alignas(kAlignment) unsigned char gRealArena[RealArenaBytes()];
alignas(kAlignment) unsigned char gRootStorage[kRootBytes];  // used under gBuildLock only

std::mutex gBuildLock;
// Set, with release order, once an order's tables are complete; a reader that
// sees it with acquire order sees the tables.
std::atomic<bool> gComplexReady[kMaxSharedOrder + 1];
std::atomic<bool> gRealReady[kMaxSharedOrder + 1];
FftKernel gComplexKernels[kMaxSharedOrder + 1];
RealTables gRealTables[kMaxSharedOrder + 1];

// Sums the sizes of the smaller orders, so slices never overlap and the last one ends exactly at
// the arena's end.
unsigned char* ComplexStorage(int order) {
  uint64_t offset = 0;
  for (int o = 0; o < order; ++o) offset += KernelTableBytes(o);
  return gComplexArena + offset;
}

unsigned char* RealStorage(int order) {
  uint64_t offset = 0;
  // Starts at 2 to match RealArenaBytes, which puts order 2 at offset 0.
  for (int o = 2; o < order; ++o) offset += RealTableBytes(o);
  return gRealArena + offset;
}

}  // namespace

void BuildRealTables(RealTables& tables, int order, unsigned char* storage, void* rootStorage) {
  Cplx* fold = reinterpret_cast<Cplx*>(storage + KernelTableBytes(order - 1));
  const UnitRoots roots(order, rootStorage);
  // Must come before the kernel build, which takes its roots from here: for order 4 the fold holds
  // 4 roots of the 16-point circle, and entries 0 and 2 serve the 8-point kernel.
  roots.FillQuarterCircle(fold);
  // The half-length kernel's quarter circle is every other fold root.
  BuildKernel(tables.kernel, order - 1, true, storage, nullptr, fold, 2);
  tables.foldRoots = fold;
}

const FftKernel& SharedComplexKernel(int order) {
  if (!gComplexReady[order].load(std::memory_order_acquire)) {
    const std::lock_guard<std::mutex> hold(gBuildLock);
    // Another thread may have finished the build while this one waited; the lock already orders
    // the memory, so a relaxed load is enough.
    if (!gComplexReady[order].load(std::memory_order_relaxed)) {
      const UnitRoots roots(order, gRootStorage);
      BuildKernel(gComplexKernels[order], order, false, ComplexStorage(order), &roots, nullptr, 0);
      gComplexReady[order].store(true, std::memory_order_release);
    }
  }
  return gComplexKernels[order];
}

const RealTables& SharedRealTables(int order) {
  if (!gRealReady[order].load(std::memory_order_acquire)) {
    const std::lock_guard<std::mutex> hold(gBuildLock);
    if (!gRealReady[order].load(std::memory_order_relaxed)) {
      BuildRealTables(gRealTables[order], order, RealStorage(order), gRootStorage);
      gRealReady[order].store(true, std::memory_order_release);
    }
  }
  return gRealTables[order];
}

}  // namespace dsp_internal
