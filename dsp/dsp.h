// Signal primitives: vector operations on caller-owned arrays of doubles and
// complex pairs, and power-of-two FFTs driven by plans.
#pragma once

#include <cstdint>

// The kernel views arrays of this type as plain doubles, writing split blocks through `&d[at].re`
// with offsets past one element, so it must stay two adjacent doubles, re first, without padding.
struct Cplx {
  double re;
  double im;
};

// Errors are negative and warnings positive: CplxRecip returns WarnZeroDivisor only after filling
// the whole array, so comparing with StatusOk alone would treat a finished result as a failure.
enum DspStatus : int32_t {
  StatusOk = 0,
  StatusBadLength = -6,
  StatusNullPointer = -8,
  StatusNoMemory = -9,
  StatusBadOrder = -15,
  StatusBadScaling = -16,
  StatusWrongPlan = -17,
  StatusNegativeFloor = -19,
  WarnZeroDivisor = 4,
  WarnLogOfZero = 7,
  WarnLogOfNegative = 8,
};

enum FftScaling : int32_t {
  ScaleForwardByN = 1,
  ScaleInverseByN = 2,
  ScaleBothBySqrtN = 4,
  ScaleNone = 8,
};

struct ComplexFftPlan;
struct RealFftPlan;

DspStatus VecMax(const double* src, int len, double* max);
DspStatus VecMin(const double* src, int len, double* min);
DspStatus VecClipAbove(double* p, int len, double level);
DspStatus VecScale(double c, double* p, int len);
DspStatus VecAddScalar(double c, double* p, int len);
DspStatus VecLn(double* p, int len);

DspStatus CplxMagnitude(const Cplx* src, double* dst, int len);
DspStatus CplxSet(double re, double im, Cplx* dst, int len);
DspStatus CplxAddScalar(double re, double im, Cplx* p, int len);
// Both elements are read into locals before the write, so src may equal srcdst, which squares the
// array.
DspStatus CplxMulInPlace(const Cplx* src, Cplx* srcdst, int len);
// With floor 2, the element 0.5 + 0i has magnitude below the floor and gives 0.5 / (2 · 0.5) =
// 0.5, which is 1/floor.
DspStatus CplxRecip(const Cplx* src, Cplx* dst, int len, double floor);
DspStatus CplxRecipInPlace(Cplx* p, int len, double floor);

DspStatus FftComplexCreate(ComplexFftPlan** plan, int order, int scaling);
DspStatus FftComplexScratchSize(const ComplexFftPlan* plan, int* bytes);
DspStatus FftComplexForward(const Cplx* src, Cplx* dst, const ComplexFftPlan* plan, void* scratch);
DspStatus FftComplexDestroy(ComplexFftPlan* plan);

DspStatus FftRealCreate(RealFftPlan** plan, int order, int scaling);
DspStatus FftRealScratchSize(const RealFftPlan* plan, int* bytes);
DspStatus FftRealInversePacked(const double* src, double* dst, const RealFftPlan* plan, void* scratch);
DspStatus FftRealDestroy(RealFftPlan* plan);
