// Heap blocks for plans and scratch, and the plan tags shared by both plan kinds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dsp_internal {

constexpr int32_t kComplexPlanTag = 7;
constexpr int32_t kRealPlanTag = 9;
constexpr int32_t kDestroyedPlanTag = 0;
constexpr size_t kAlignment = 64;

// Both plan kinds begin with their 32-bit tag, so it can be read from either.
int32_t ReadPlanTag(const void* plan);

// A block from the global operator new (nullptr when it fails); freed by FreeBlock.
void* AllocateBlock(size_t bytes);
void FreeBlock(void* block);

// The first 64-byte boundary at or after p.
unsigned char* AlignUp(void* p);
// Rounds a byte count up to a multiple of 64.
constexpr uint64_t RoundUp64(uint64_t bytes) { return (bytes + kAlignment - 1) & ~uint64_t(kAlignment - 1); }

// Scratch for one transform: the caller's, or a block of its own held until
// the end of the scope when the caller gave none.
class TransformScratch {
 public:
  TransformScratch(void* callerScratch, int32_t bytes);
  ~TransformScratch();
  TransformScratch(const TransformScratch&) = delete;
  TransformScratch& operator=(const TransformScratch&) = delete;
  bool failed() const { return failed_; }
  // Start of the usable scratch, 64-byte aligned (nullptr when none is needed).
  unsigned char* data() const { return data_; }

 private:
  void* owned_ = nullptr;
  unsigned char* data_ = nullptr;
  bool failed_ = false;
};

}  // namespace dsp_internal
