// The section loop of the frequency response: at every grid point the
// product over the sections of B_k(z) times the floored reciprocal of A_k(z),
// both by Horner's rule in z^-1.
//
// Every copy performs, for each point, exactly the operations of the plain
// evaluation in the same order (the complex product a*c - b*d, b*c + a*d, the
// offset of both parts, the floored reciprocal), so all copies give the same
// bits; a vector copy only puts several grid points into one instruction.
#pragma once

#include "analysis/response/response.h"
#include "dsp/cpu_dispatch.h"
#include "dsp/dsp.h"

// The 256- and 512-bit copies are built where dsp/cpu_dispatch.h says (both
// x86 builds) and chosen at run time.
#if defined(QUOREL_WIDE_COPIES)
#define QUOREL_RESPONSE_AVX2 1
#define QUOREL_RESPONSE_AVX512 1
#endif

// Floors of the two reciprocals: z^-1 from e^(jw), and each denominator.
inline constexpr double kUnitFloor = 1e-13;
inline constexpr double kDenominatorFloor = 1e-8;

// response[i] = prod_k B_k(zinv[i]) * r(A_k(zinv[i])) for i < n, k < sections,
// with rows of five coefficients (powers of z^-1) in num and den.
void CascadeResponseScalar(const Cplx* zinv, Cplx* response, int n, int sections,
                           const double* num, const double* den);
void CascadeResponseSse2(const Cplx* zinv, Cplx* response, int n, int sections,
                         const double* num, const double* den);
void CascadeResponseAvx2(const Cplx* zinv, Cplx* response, int n, int sections,
                         const double* num, const double* den);
void CascadeResponseAvx512(const Cplx* zinv, Cplx* response, int n, int sections,
                           const double* num, const double* den);

// The copies ComputeResponse can run, one per dsp::VectorLevel; it picks the
// widest at or below the chosen level (what the processor and the system
// support, lowered by QUOREL_VECTOR_LEVEL). Tests and benchmarks run each of
// them directly.
enum class ResponseKernelPath { Scalar, Sse2, Avx2, Avx512 };

bool ResponseKernelAvailable(ResponseKernelPath path);
ResponseKernelPath ResponseKernelChosen();
const char* ResponseKernelName(ResponseKernelPath path);

// ComputeResponse with the given copy of the section loop (an unavailable
// one falls back to the scalar copy).
void ComputeResponseOn(ResponseKernelPath path, ResponseArrays& a, int32_t N, const double* num,
                       const double* den, double Fs);
