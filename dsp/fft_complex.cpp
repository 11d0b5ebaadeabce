// The complex forward FFT and its plan.
#include <cstddef>
#include <cstdint>
#include <new>

#include "dsp/fft_plan.h"
#include "dsp/fft_shared_tables.h"
#include "dsp/fft_storage.h"
#include "dsp/unit_roots.h"

using namespace dsp_internal;

DspStatus FftComplexCreate(ComplexFftPlan** plan, int order, int scaling) {
  if (DspStatus s = CheckCreateArguments(plan, order, scaling, kMaxComplexOrder); s != StatusOk) {
    return s;
  }
  // One block: the plan and, above the shared orders, the kernel tables and
  // the small root tables used while they are built.
  const bool shared = order <= kMaxSharedOrder;
  const uint64_t planBytes = RoundUp64(sizeof(ComplexFftPlan));
  const uint64_t kernelBytes = shared ? 0 : KernelTableBytes(order);
  const uint64_t rootBytes = shared ? 0 : RoundUp64(UnitRoots::StorageBytes(order));
  // The extra kAlignment bytes leave room for AlignUp to move the base forward inside the block
  // without pushing the last table past its end.
  const uint64_t total = kAlignment + planBytes + kernelBytes + rootBytes;
  // The sum is kept in 64 bits so that, where size_t has 32, an oversized total is refused here
  // instead of being truncated by the cast below.
  if (total > SIZE_MAX) return StatusNoMemory;
  void* block = AllocateBlock(static_cast<size_t>(total));
  if (block == nullptr) return StatusNoMemory;

  unsigned char* base = AlignUp(block);
  ComplexFftPlan* p = new (base) ComplexFftPlan{};
  p->tag = kComplexPlanTag;
  p->order = order;
  p->ownsStorage = true;
  // Keeps the pointer AllocateBlock returned, not the aligned base, because FreeBlock is given
  // this one.
  p->storage = block;
  p->scratchBytes = 0;  // the kernel works in the destination array
  SetScaling(*p, order, scaling);
  if (shared) {
    p->kernel = SharedComplexKernel(order);
  } else {
    // The root tables sit behind the kernel tables in the same block, so they need no release of
    // their own and their memory lasts as long as the plan's.
    const UnitRoots roots(order, base + planBytes + kernelBytes);
    BuildKernel(p->kernel, order, false, base + planBytes, &roots, nullptr, 0);
  }
  *plan = p;
  return StatusOk;
}

DspStatus FftComplexScratchSize(const ComplexFftPlan* plan, int* bytes) {
  if (bytes == nullptr || plan == nullptr) return StatusNullPointer;
  if (ReadPlanTag(plan) != kComplexPlanTag) return StatusWrongPlan;
  *bytes = plan->scratchBytes;
  return StatusOk;
}

DspStatus FftComplexForward(const Cplx* src, Cplx* dst, const ComplexFftPlan* plan, void* scratch) {
  if (plan == nullptr) return StatusNullPointer;
  // The tag is checked before the arrays, so a wrong plan gives StatusWrongPlan even when src or
  // dst is null.
  if (ReadPlanTag(plan) != kComplexPlanTag) return StatusWrongPlan;
  if (src == nullptr || dst == nullptr) return StatusNullPointer;
  const TransformScratch work(scratch, plan->scratchBytes);
  if (work.failed()) return StatusNoMemory;
  KernelRun(plan->kernel, src, dst, plan->forwardScaled, plan->scale);
  return StatusOk;
}

DspStatus FftComplexDestroy(ComplexFftPlan* plan) {
  if (plan == nullptr) return StatusNullPointer;
  if (ReadPlanTag(plan) != kComplexPlanTag) return StatusWrongPlan;
  // The tag must change before the release, since an owning plan lies inside the very block being
  // freed and cannot be touched afterwards.
  plan->tag = kDestroyedPlanTag;
  if (plan->ownsStorage) FreeBlock(plan->storage);
  return StatusOk;
}
