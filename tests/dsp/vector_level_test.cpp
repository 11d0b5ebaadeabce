// The one processor detection and kernel choice: the level names, the
// environment variable that lowers the level, the pick of the widest copy a
// build has, and the FFT kernel's copies against each other bit for bit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "dsp/cpu_dispatch.h"
#include "dsp/fft_kernel.h"
#include "dsp/fft_plan.h"
#include "dsp/fft_storage.h"
#include "tests/dsp/fft_test_support.h"

namespace {

using dsp::VectorLevel;

constexpr VectorLevel kAllLevels[] = {VectorLevel::Plain, VectorLevel::Sse2, VectorLevel::Avx2,
                                      VectorLevel::Avx512};

TEST(VectorLevel, NamesReadBackAndOtherTextsAreRefused) {
  for (VectorLevel level : kAllLevels) {
    VectorLevel read = VectorLevel::Plain;
    ASSERT_TRUE(dsp::ParseVectorLevel(dsp::VectorLevelName(level), &read)) << dsp::VectorLevelName(level);
    EXPECT_EQ(read, level);
  }
  for (const char* bad : {"", "AVX2", "sse3", "avx", "avx2 ", "avx5120"}) {
    VectorLevel read = VectorLevel::Sse2;
    EXPECT_FALSE(dsp::ParseVectorLevel(bad, &read)) << '"' << bad << '"';
    EXPECT_EQ(read, VectorLevel::Sse2) << "a refused name changes nothing";
  }
}

// The test programs also run with QUOREL_VECTOR_LEVEL set to each lower
// level (tests/dsp/CMakeLists.txt): the choice follows it, never above what
// the processor has.
TEST(VectorLevel, ChosenIsDetectedLoweredByTheEnvironment) {
  const VectorLevel detected = dsp::DetectedVectorLevel();
  VectorLevel expected = detected;
  const char* asked = std::getenv("QUOREL_VECTOR_LEVEL");
  VectorLevel level;
  if (asked != nullptr && dsp::ParseVectorLevel(asked, &level) && level < detected) expected = level;
  EXPECT_EQ(dsp::ChosenVectorLevel(), expected) << "asked " << (asked ? asked : "(unset)");
#if defined(__x86_64__) || defined(__SSE2__)
  EXPECT_GE(detected, VectorLevel::Sse2) << "both x86 builds have SSE2";
#endif
}

int Tag(int v) { return v; }
int One() { return Tag(1); }
int Two() { return Tag(2); }
int Three() { return Tag(3); }
int Four() { return Tag(4); }

TEST(KernelCopies, PickTakesTheWidestCopyAtOrBelowTheLevel) {
  using Fn = int (*)();
  struct Case {
    dsp::KernelCopies<Fn> copies;
    int expected[4];  // for Plain, Sse2, Avx2, Avx512
  };
  const Case cases[] = {
      {{One, Two, Three, Four}, {1, 2, 3, 4}},
      {{One, Two, Three, nullptr}, {1, 2, 3, 3}},
      {{One, Two, nullptr, Four}, {1, 2, 2, 4}},
      {{One, nullptr, nullptr, nullptr}, {1, 1, 1, 1}},
      {{One, nullptr, Three, nullptr}, {1, 1, 3, 3}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(c.copies.Pick(kAllLevels[i])(), c.expected[i]) << "level " << i;
      const int levelOf = static_cast<int>(c.copies.LevelOf(kAllLevels[i]));
      EXPECT_EQ(levelOf + 1, c.expected[i]) << "level " << i;
    }
  }
}

// Every copy of the FFT kernel the processor can run gives the bits of the
// baseline copy: orders 0 to 16, both directions, scaled or not, out of
// place and in place.
TEST(FftKernelCopies, EveryAvailableCopyGivesTheBaselineBits) {
  using dsp_internal::FftKernel;
  for (int order = 0; order <= 16; ++order) {
    const size_t n = size_t(1) << order;
    std::vector<unsigned char> storage(dsp_internal::KernelTableBytes(order) + 64 +
                                       dsp_internal::UnitRoots::StorageBytes(order) + 64);
    unsigned char* base = dsp_internal::AlignUp(storage.data());
    const dsp_internal::UnitRoots roots(order, base + dsp_internal::KernelTableBytes(order));
    const std::vector<Cplx> x = fft_test::RandomComplex(n, 77u + order);
    for (bool inverse : {false, true}) {
      FftKernel k;
      dsp_internal::BuildKernel(k, order, inverse, base, &roots, nullptr, 0);
      for (bool scaled : {false, true}) {
        for (bool inPlace : {false, true}) {
          auto run = [&](VectorLevel level) {
            std::vector<Cplx> out(n), in = x;
            if (inPlace) {
              dsp_internal::KernelRunOn(level, k, in.data(), in.data(), scaled, 0.375);
              return in;
            }
            dsp_internal::KernelRunOn(level, k, in.data(), out.data(), scaled, 0.375);
            return out;
          };
          const std::vector<Cplx> reference = run(VectorLevel::Plain);
          for (VectorLevel level : kAllLevels) {
            if (level > dsp::DetectedVectorLevel()) continue;
            const std::vector<Cplx> got = run(level);
            EXPECT_EQ(std::memcmp(got.data(), reference.data(), n * sizeof(Cplx)), 0)
                << "order " << order << (inverse ? " inverse" : " forward") << (scaled ? " scaled" : "")
                << (inPlace ? " in place" : "") << " level " << dsp::VectorLevelName(level);
          }
        }
      }
    }
  }
}

// The same for the real inverse transform (its fold has copies of its own):
// orders 0 to 17, scaled, from the packed half spectrum.
TEST(FftKernelCopies, RealInverseGivesTheBaselineBitsOnEveryCopy) {
  for (int order = 0; order <= 17; ++order) {
    const size_t n = size_t(1) << order;
    RealFftPlan* plan = nullptr;
    ASSERT_EQ(FftRealCreate(&plan, order, ScaleInverseByN), StatusOk);
    int bytes = 0;
    ASSERT_EQ(FftRealScratchSize(plan, &bytes), StatusOk);
    std::vector<unsigned char> scratch(static_cast<size_t>(bytes) + 1);
    const std::vector<double> x = fft_test::RandomDoubles(n, 991u + order);
    auto run = [&](VectorLevel level) {
      std::vector<double> out(n);
      EXPECT_EQ(dsp_internal::FftRealInversePackedOn(level, x.data(), out.data(), plan, scratch.data()), StatusOk);
      return out;
    };
    const std::vector<double> reference = run(VectorLevel::Plain);
    for (VectorLevel level : kAllLevels) {
      if (level > dsp::DetectedVectorLevel()) continue;
      EXPECT_EQ(std::memcmp(run(level).data(), reference.data(), n * sizeof(double)), 0)
          << "order " << order << " level " << dsp::VectorLevelName(level);
    }
    FftRealDestroy(plan);
  }
}

}  // namespace
