// Kernel tables shared by every plan of the same order. They depend on the
// order alone and never change once built, so each order up to
// kMaxSharedOrder is built once, on the first create that asks for it, into
// static storage and kept for the life of the process; plans of larger
// orders build their own. Building takes a lock, so creates on several
// threads are safe; the heap is not used.
#pragma once

#include "dsp/dsp.h"
#include "dsp/fft_kernel.h"

namespace dsp_internal {

constexpr int kMaxSharedOrder = 16;

// What a real plan of order 2 .. kMaxSharedOrder uses: the half-length
// inverse kernel and the fold's roots exp(-2*pi*i*k/N), k < N/4.
struct RealTables {
  FftKernel kernel;
  const Cplx* foldRoots;
};

// The forward kernel of a complex plan, order 0 .. kMaxSharedOrder.
const FftKernel& SharedComplexKernel(int order);
// The tables of a real plan, order 2 .. kMaxSharedOrder.
const RealTables& SharedRealTables(int order);

// Fills the tables of a real plan of order >= 2 into storage (RealTableBytes
// bytes, 64-byte aligned), with rootStorage (UnitRoots::StorageBytes(order)
// bytes) used while they are built.
void BuildRealTables(RealTables& tables, int order, unsigned char* storage, void* rootStorage);
constexpr uint64_t RealTableBytes(int order) {
  return KernelTableBytes(order - 1) + RoundUp64((uint64_t(1) << order) / 4 * sizeof(Cplx));
}

}  // namespace dsp_internal
