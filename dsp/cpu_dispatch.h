// One detection of the processor's vector units and one way to pick the copy
// of a kernel that runs on them, for every kernel that has several copies
// (the FFT, the cascade loop, the response's section loop).
//
// The level is read from cpuid and xgetbv (the processor has the unit and the
// operating system saves its registers), once, while the library loads; the
// environment variable QUOREL_VECTOR_LEVEL ("plain", "sse2", "avx2",
// "avx512") lowers it, so tests can run the lower copies on any processor. It
// never raises the level above what the processor and the system support.
#pragma once

// Builds that carry AVX2 and AVX-512 copies of the kernels, compiled for
// their target function by function or file by file and picked at run time:
// both x86 builds, the 32-bit one included (it realigns its stack for the
// 32- and 64-byte slots those copies use). Not 64-bit Windows, where GCC
// cannot align such stack slots.
#if defined(__GNUC__) && (defined(__i386__) || (defined(__x86_64__) && !defined(_WIN32)))
#define QUOREL_WIDE_COPIES 1
#endif

namespace dsp {

enum class VectorLevel : int { Plain = 0, Sse2 = 1, Avx2 = 2, Avx512 = 3 };

// What the processor and the operating system support.
VectorLevel DetectedVectorLevel();
// DetectedVectorLevel, lowered by QUOREL_VECTOR_LEVEL when it names a lower
// level. A plain load: no lock, no system call, so the audio thread may ask.
VectorLevel ChosenVectorLevel();
// "plain", "sse2", "avx2", "avx512".
const char* VectorLevelName(VectorLevel level);
// The level a name gives, or false for a name that is none of the four.
bool ParseVectorLevel(const char* name, VectorLevel* level);

// The level of the FFT copy that runs (its 128-bit copy is named sse2 on
// x86, where SSE2 is the baseline, and its AVX2 copy serves AVX-512 too).
VectorLevel FftCopyLevel();

// The copies of one kernel by level, null where a build has none; Pick
// returns the widest copy at or below `level` (the plain copy is required).
template <typename Fn>
struct KernelCopies {
  Fn plain = nullptr;
  Fn sse2 = nullptr;
  Fn avx2 = nullptr;
  Fn avx512 = nullptr;

  Fn Pick(VectorLevel level) const {
    if (level >= VectorLevel::Avx512 && avx512) return avx512;
    if (level >= VectorLevel::Avx2 && avx2) return avx2;
    if (level >= VectorLevel::Sse2 && sse2) return sse2;
    return plain;
  }
  // The level of the copy Pick(level) returns.
  VectorLevel LevelOf(VectorLevel level) const {
    if (level >= VectorLevel::Avx512 && avx512) return VectorLevel::Avx512;
    if (level >= VectorLevel::Avx2 && avx2) return VectorLevel::Avx2;
    if (level >= VectorLevel::Sse2 && sse2) return VectorLevel::Sse2;
    return VectorLevel::Plain;
  }
  Fn Chosen() const { return Pick(ChosenVectorLevel()); }
};

}  // namespace dsp
