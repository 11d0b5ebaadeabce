// cpuid and xgetbv on both x86 builds (the 32-bit one included: its AVX2
// and AVX-512 copies are picked at run time as well).
#include "dsp/cpu_dispatch.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define QUOREL_X86 1
#endif

namespace dsp {

namespace {

#if defined(QUOREL_X86)
// The operating system's enabled register state (XCR0). Written as bytes so
// that the file needs no -mxsave; only run once cpuid reports OSXSAVE.
unsigned long long ReadXcr0() {
  unsigned eax = 0, edx = 0;
  __asm__ volatile(".byte 0x0f, 0x01, 0xd0" : "=a"(eax), "=d"(edx) : "c"(0));
  return (static_cast<unsigned long long>(edx) << 32) | eax;
}
#endif

VectorLevel Detect() {
#if defined(QUOREL_X86)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return VectorLevel::Plain;
  const bool sse2 = (edx >> 26) & 1u;
  if (!sse2) return VectorLevel::Plain;
  const bool osxsave = (ecx >> 27) & 1u;
  const bool avx = (ecx >> 28) & 1u;
  if (!osxsave || !avx) return VectorLevel::Sse2;
  const unsigned long long xcr0 = ReadXcr0();
  // SSE and AVX state (bits 1, 2); AVX-512 adds the opmask and both halves
  // of the upper registers (bits 5, 6, 7).
  if ((xcr0 & 0x6) != 0x6) return VectorLevel::Sse2;
  if (__get_cpuid_max(0, nullptr) < 7) return VectorLevel::Sse2;
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  const bool avx2 = (ebx >> 5) & 1u;
  const bool avx512f = (ebx >> 16) & 1u;
  if (!avx2) return VectorLevel::Sse2;
  if (avx512f && (xcr0 & 0xE6) == 0xE6) return VectorLevel::Avx512;
  return VectorLevel::Avx2;
#else
  return VectorLevel::Plain;
#endif
}

VectorLevel Choose() {
  const VectorLevel detected = Detect();
  VectorLevel asked;
  const char* name = std::getenv("QUOREL_VECTOR_LEVEL");
  if (name != nullptr && ParseVectorLevel(name, &asked) && asked < detected) return asked;
  return detected;
}

// Filled while the library loads (below), so that no later caller, the audio
// thread least of all, runs the detection; -1 until then.
std::atomic<int> gChosen{-1};
std::atomic<int> gDetected{-1};

VectorLevel Cached(std::atomic<int>& slot, VectorLevel (*compute)()) {
  int v = slot.load(std::memory_order_relaxed);
  if (v < 0) {
    v = static_cast<int>(compute());
    slot.store(v, std::memory_order_relaxed);
  }
  return static_cast<VectorLevel>(v);
}

[[maybe_unused]] const VectorLevel gLoadTime = ChosenVectorLevel();

}  // namespace

VectorLevel DetectedVectorLevel() { return Cached(gDetected, Detect); }

VectorLevel ChosenVectorLevel() { return Cached(gChosen, Choose); }

const char* VectorLevelName(VectorLevel level) {
  switch (level) {
    case VectorLevel::Plain: return "plain";
    case VectorLevel::Sse2: return "sse2";
    case VectorLevel::Avx2: return "avx2";
    case VectorLevel::Avx512: return "avx512";
  }
  return "plain";
}

bool ParseVectorLevel(const char* name, VectorLevel* level) {
  for (VectorLevel l : {VectorLevel::Plain, VectorLevel::Sse2, VectorLevel::Avx2, VectorLevel::Avx512}) {
    if (std::strcmp(name, VectorLevelName(l)) == 0) {
      *level = l;
      return true;
    }
  }
  return false;
}

}  // namespace dsp
