// The sample loop of the section cascade: every row is a transposed
// direct-form II second-order section whose two delays are rotating two-state
// elements, which shifts the prototype row (centred at DC) to w0.
//
// Arrays, row after row, row 0 first: protoNum and protoDen 3 doubles a row
// (b0 b1 b2 and a0 a1 a2; a0 is not read), state 4 doubles a row (s0 s1 of the
// first delay, s2 s3 of the second), carried from call to call. `out` receives
// n samples; `in` and `out` are either the same array or do not overlap.
#pragma once

#include "dsp/cpu_dispatch.h"

// The 256- and 512-bit copies are built where dsp/cpu_dispatch.h says (both
// x86 builds) and chosen at run time.
#if defined(QUOREL_WIDE_COPIES)
#define QUOREL_KERNEL_AVX2 1
#define QUOREL_KERNEL_AVX512 1
#endif

// c = cos(w0), d = sqrt(1 - c*c), with w0 exactly 0, pi/2 and pi giving
// (1, 0), (0, 1) and (-1, 0).
void RotationCoefficients(double w0, double* c, double* d);

// The loop as written: zero `out`, then for each sample run the rows in order.
// The reference for every faster version.
void FilterRowsPlain(const double* in, double* out, int n, int sections, double w0,
                     const double* protoDen, const double* protoNum, double* state);

// The same loop with several rows advancing in one vector along a skewed
// wavefront. Output and final state equal FilterRowsPlain's bit for bit: each
// row runs the same operations in the same order on the same values, only
// rows of different samples share an instruction.
void FilterRowsFast(const double* in, double* out, int n, int sections, double w0,
                    const double* protoDen, const double* protoNum, double* state);

// The instruction sets FilterRowsFast can run on; it picks the widest copy at
// or below the chosen level (dsp::ChosenVectorLevel: what the processor and
// the system support, lowered by QUOREL_VECTOR_LEVEL). Tests and benchmarks
// run each of them directly.
using FilterKernelPath = dsp::VectorLevel;

bool FilterKernelAvailable(FilterKernelPath path);
FilterKernelPath FilterKernelChosen();
void FilterRowsOn(FilterKernelPath path, const double* in, double* out, int n, int sections,
                  double w0, const double* protoDen, const double* protoNum, double* state);
