/*
 * Validates the arguments of a create call and derives the scale factor and direction flags that
 * both plan kinds store.
 */
#include <cmath>

#include "dsp/fft_plan.h"

namespace dsp_internal {

DspStatus CheckCreateArguments(const void* planOut, int order, int scaling, int kindLimit) {
  if (planOut == nullptr) return StatusNullPointer;
  if (order < 0 || order > kMaxRequestedOrder) return StatusBadOrder;
  if (scaling != ScaleForwardByN && scaling != ScaleInverseByN && scaling != ScaleBothBySqrtN &&
      scaling != ScaleNone) {
    return StatusBadScaling;
  }
  // Tested after the scaling flag, so order 28 with a bad flag yields StatusBadScaling, but order
  // 31 yields StatusBadOrder.
  if (order > kindLimit) return StatusBadOrder;
  return StatusOk;
}

template <typename Plan>
void SetScaling(Plan& plan, int order, int scaling) {
  const double n = std::ldexp(1.0, order);
  plan.forwardScaled = scaling == ScaleForwardByN || scaling == ScaleBothBySqrtN;
  plan.inverseScaled = scaling == ScaleInverseByN || scaling == ScaleBothBySqrtN;
  if (scaling == ScaleBothBySqrtN) {
    plan.scale = 1.0 / std::sqrt(n);
  } else if (scaling == ScaleNone) {
    plan.scale = 1.0;
  } else {
    plan.scale = 1.0 / n;
  }
}

// The template's body is visible only here, so another plan type needs its own instantiation to
// link.
template void SetScaling<ComplexFftPlan>(ComplexFftPlan&, int, int);
template void SetScaling<RealFftPlan>(RealFftPlan&, int, int);

}  // namespace dsp_internal
