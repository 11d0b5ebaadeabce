// The complex power-of-two DFT both plan kinds run: bit-reversed reading
// fused with a twiddle-free first stage (radix 8 for odd orders, radix 4 for
// even ones), then radix-4 decimation-in-time stages with every twiddle
// factor taken from tables built once. The early stages run block by block,
// so each block stays in cache from the reading to its last small stage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/cpu_dispatch.h"
#include "dsp/dsp.h"
#include "dsp/fft_storage.h"
#include "dsp/unit_roots.h"

namespace dsp_internal {

struct FftKernel {
  int32_t order = 0;
  int32_t lowBits = 0;                // index = high << lowBits | low
  bool inverse = false;               // tables hold conjugate roots, butterflies turn the other way
  const uint32_t* revLow = nullptr;   // reversed low part, already moved to the top bits
  const uint32_t* revHigh = nullptr;  // reversed high part
  // Per radix-4 stage of quarter size q, smallest first: w^k, then w^2k,
  // then w^3k for k = 0 .. q-1 (w = exp(-+2*pi*i/(4q))), each run in blocks
  // of four k: four real parts, then four imaginary parts.
  const double* twiddles = nullptr;
};

// Size of the first, twiddle-free stage.
constexpr size_t FirstStageSize(int order) {
  if (order == 1) return 2;
  return (order & 1) ? 8 : 4;
}

// Twiddle factors of a kernel of this order: three roots per k in each
// radix-4 stage, q = first stage size .. N/4.
constexpr uint64_t TwiddleCount(int order) {
  uint64_t count = 0;
  if (order < 2) return 0;
  const uint64_t quarterMax = uint64_t(1) << (order - 2);
  for (uint64_t q = FirstStageSize(order); q <= quarterMax; q *= 4) count += 3 * q;
  return count;
}

// Bytes of table storage for a kernel of this order (a multiple of 64):
// the two bit-reversal halves, then the twiddle factors.
constexpr uint64_t KernelTableBytes(int order) {
  const int lowBits = order / 2;
  const uint64_t revBytes = RoundUp64((uint64_t(1) << lowBits) * sizeof(uint32_t)) +
                            RoundUp64((uint64_t(1) << (order - lowBits)) * sizeof(uint32_t));
  return revBytes + RoundUp64(TwiddleCount(order) * sizeof(Cplx));
}

// Builds the tables of a length-2^order kernel for one direction into
// storage (64-byte aligned, KernelTableBytes(order) bytes). The kernel's
// quarter circle exp(-2*pi*i*k/2^order), k = 0 .. 2^order/4-1, comes either
// from quarter[k * stride] or, when quarter is null, from roots (a grid of
// exactly this order).
void BuildKernel(FftKernel& kernel, int order, bool inverse, unsigned char* storage,
                 const UnitRoots* roots, const Cplx* quarter, size_t stride);

// dst = sum_t src[t] * exp(-+2*pi*i*k*t/N), times scale when scaled, in the
// direction the kernel was built for. src may equal dst.
// Runs the copy for the chosen vector level (dsp/cpu_dispatch.h).
void KernelRun(const FftKernel& kernel, const Cplx* src, Cplx* dst, bool scaled, double scale);
// The same with the copy for `level` (for tests and benchmarks), and the
// level of the copy that `level` gets (the kernel has a 128-bit and, on x86,
// an AVX2 copy).
void KernelRunOn(dsp::VectorLevel level, const FftKernel& kernel, const Cplx* src, Cplx* dst, bool scaled,
                 double scale);
dsp::VectorLevel KernelLevel(dsp::VectorLevel level);

}  // namespace dsp_internal
