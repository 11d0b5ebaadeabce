// Plans of one order share the tables the first create of that order builds.
// Creates on several threads at once, of orders no plan has used before in
// this process (ctest runs each case in a process of its own), must each get
// complete tables: every thread's transform gives the bits of tables built
// privately for the same order. Under the thread sanitizer this also checks
// that the first build and the later reads do not race.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dsp/fft_kernel.h"
#include "dsp/fft_plan.h"
#include "dsp/fft_shared_tables.h"
#include "dsp/fft_storage.h"
#include "tests/dsp/fft_test_support.h"

namespace {

constexpr int kThreads = 4;

// Runs make(t) on kThreads threads released together, so that their creates overlap.
template <typename Make>
void OnThreadsAtOnce(Make make) {
  std::atomic<int> waiting{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      make(t);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

// Storage for privately built tables, 64-byte aligned.
struct PrivateStorage {
  explicit PrivateStorage(uint64_t bytes) : bytes_(bytes + dsp_internal::kAlignment) {}
  unsigned char* data() { return dsp_internal::AlignUp(bytes_.data()); }
  std::vector<unsigned char> bytes_;
};

TEST(FftSharedTables, ComplexPlansMadeOnThreadsAtOnceGiveThePrivateBits) {
  for (int order : {dsp_internal::kMaxSharedOrder - 1, dsp_internal::kMaxSharedOrder}) {
    const size_t n = size_t(1) << order;
    const std::vector<Cplx> x = fft_test::RandomComplex(n, 300u + order);
    std::vector<std::vector<Cplx>> got(kThreads, std::vector<Cplx>(n));
    std::vector<DspStatus> status(kThreads, StatusOk);
    OnThreadsAtOnce([&](int t) {
      ComplexFftPlan* plan = nullptr;
      status[t] = FftComplexCreate(&plan, order, ScaleNone);
      if (status[t] != StatusOk) return;
      status[t] = FftComplexForward(x.data(), got[t].data(), plan, nullptr);
      FftComplexDestroy(plan);
    });

    PrivateStorage tables(dsp_internal::KernelTableBytes(order));
    std::vector<unsigned char> rootStorage(dsp_internal::UnitRoots::StorageBytes(order));
    const dsp_internal::UnitRoots roots(order, rootStorage.data());
    dsp_internal::FftKernel kernel;
    dsp_internal::BuildKernel(kernel, order, false, tables.data(), &roots, nullptr, 0);
    std::vector<Cplx> expected(n);
    dsp_internal::KernelRun(kernel, x.data(), expected.data(), false, 1.0);
    for (int t = 0; t < kThreads; ++t) {
      ASSERT_EQ(status[t], StatusOk) << "order " << order << ", thread " << t;
      EXPECT_EQ(std::memcmp(got[t].data(), expected.data(), n * sizeof(Cplx)), 0)
          << "order " << order << ", thread " << t;
    }
  }
}

TEST(FftSharedTables, RealPlansMadeOnThreadsAtOnceGiveThePrivateBits) {
  for (int order : {dsp_internal::kMaxSharedOrder - 1, dsp_internal::kMaxSharedOrder}) {
    const size_t n = size_t(1) << order;
    const std::vector<double> x = fft_test::RandomDoubles(n, 400u + order);
    std::vector<std::vector<double>> got(kThreads, std::vector<double>(n));
    std::vector<DspStatus> status(kThreads, StatusOk);
    OnThreadsAtOnce([&](int t) {
      RealFftPlan* plan = nullptr;
      status[t] = FftRealCreate(&plan, order, ScaleInverseByN);
      if (status[t] != StatusOk) return;
      status[t] = FftRealInversePacked(x.data(), got[t].data(), plan, nullptr);
      FftRealDestroy(plan);
    });

    // A plan whose kernel and fold roots are replaced by privately built ones.
    RealFftPlan* plan = nullptr;
    ASSERT_EQ(FftRealCreate(&plan, order, ScaleInverseByN), StatusOk);
    RealFftPlan own = *plan;
    ASSERT_EQ(FftRealDestroy(plan), StatusOk);
    PrivateStorage tables(dsp_internal::RealTableBytes(order));
    std::vector<unsigned char> rootStorage(dsp_internal::UnitRoots::StorageBytes(order));
    dsp_internal::RealTables built{};
    dsp_internal::BuildRealTables(built, order, tables.data(), rootStorage.data());
    own.ownsStorage = false;
    own.kernel = built.kernel;
    own.unpackRoots = built.foldRoots;
    std::vector<double> expected(n);
    ASSERT_EQ(FftRealInversePacked(x.data(), expected.data(), &own, nullptr), StatusOk);
    for (int t = 0; t < kThreads; ++t) {
      ASSERT_EQ(status[t], StatusOk) << "order " << order << ", thread " << t;
      EXPECT_EQ(std::memcmp(got[t].data(), expected.data(), n * sizeof(double)), 0)
          << "order " << order << ", thread " << t;
    }
  }
}

}  // namespace
