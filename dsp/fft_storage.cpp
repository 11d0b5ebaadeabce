/*
 * Provides plan-tag reads, heap blocks and aligned scratch that is freed at scope end only if it
 * was allocated here.
 */
#include "dsp/fft_storage.h"

#include <cstring>
#include <new>

namespace dsp_internal {

int32_t ReadPlanTag(const void* plan) {
  int32_t tag;
  std::memcpy(&tag, plan, sizeof tag);
  return tag;
}

void* AllocateBlock(size_t bytes) { return ::operator new(bytes, std::nothrow); }

void FreeBlock(void* block) { ::operator delete(block); }

unsigned char* AlignUp(void* p) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(p);
  // Adding 63 and clearing the low six bits rounds up: 100 becomes 128, while 128 stays.
  const uintptr_t aligned = (address + kAlignment - 1) & ~uintptr_t(kAlignment - 1);
  return static_cast<unsigned char*>(p) + (aligned - address);
}

// AlignUp may skip up to 63 bytes, so bytes has to include that slack.
TransformScratch::TransformScratch(void* callerScratch, int32_t bytes) {
  if (bytes <= 0) return;
  void* base = callerScratch;
  if (base == nullptr) {
    owned_ = AllocateBlock(static_cast<size_t>(bytes));
    if (owned_ == nullptr) {
      failed_ = true;
      return;
    }
    base = owned_;
  }
  data_ = AlignUp(base);
}

TransformScratch::~TransformScratch() {
  if (owned_ != nullptr) FreeBlock(owned_);
}

}  // namespace dsp_internal
