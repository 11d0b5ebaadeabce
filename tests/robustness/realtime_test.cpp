// Process allocates nothing and takes no lock in any mode, even while the
// other thread redesigns, re-sizes and reloads; and an allocation that fails
// in a host entry leaves the effect working with the previous filter.
#include <atomic>
#include <mutex>
#include <thread>

#include "tests/robustness/alloc_hooks.h"
#include "tests/robustness/linked_fixture.h"
#include "tools/quorel-host/loading/threaded_host.h"

namespace robustness {
namespace {

ZevEffect* QUOREL_CDECL MakeLinkedEffect(HostCallback cb, int32_t a, int32_t b) { return new PlugIn(cb, a, b); }

TEST(RealTime, TheProbesSeeAnAllocationAndALock) {
  const size_t allocations = WatchedAllocations(), locks = WatchedLocks();
  WatchThisThread(true);
  void* volatile p = ::operator new(16);
  std::mutex m;
  m.lock();
  m.unlock();
  WatchThisThread(false);
  ::operator delete(p);
  EXPECT_EQ(WatchedAllocations(), allocations + 1);
  if (LocksCounted()) {
    EXPECT_EQ(WatchedLocks(), locks + 1);
  }
}

TEST(RealTime, ProcessAllocatesNothingAndTakesNoLockWhileTheOtherThreadRedesigns) {
  ThreadedHost host(256, 48000);
  ZevEffect* fx = host.Create(&MakeLinkedEffect);
  ASSERT_NE(fx, nullptr);
  fx->Start();
  std::atomic<bool> stop{false};
  std::atomic<long> blocks{0};
  std::atomic<size_t> allocations{0}, locks{0};
  std::thread audio([&] {
    GuardedBuffer in(1024), out(1024), ir(1024);
    const std::vector<double> x = RandomNoise(1024, 2);
    std::copy(x.begin(), x.end(), in.data());
    const size_t allocBefore = WatchedAllocations(), locksBefore = WatchedLocks();
    WatchThisThread(true);
    while (!stop.load()) {
      const int32_t n = host.blockLength();
      StreamBuffer i0{in.data(), 2, 0, n, n}, o0{out.data(), 2, 0, n, n}, o1{ir.data(), 2, 0, n, n};
      StreamBuffer* inputs[] = {&i0};
      StreamBuffer* outputs[] = {&o0, &o1};
      fx->Process(inputs, outputs, 0);
      blocks.fetch_add(1);
    }
    WatchThisThread(false);
    allocations.store(WatchedAllocations() - allocBefore);
    locks.store(WatchedLocks() - locksBefore);
  });

  std::mt19937 rng(8);
  constexpr int32_t kLengths[] = {64, 256, 512, 1024};
  for (int op = 0; op < 600; ++op) {
    SavedSettings s = RandomValidSettings(rng, 48.0);
    s.bypass = (op % 5 == 4) ? 1 : 0;  // the bypassed mode too
    if (op % 7 == 3) s.G = s.GB = 0.0;  // the flat mode
    if (op % 11 == 0) {
      host.SetBlockLength(kLengths[rng() % 4]);
      fx->ChangeBlockLength(host.blockLength(), 1);
      fx->Start();
    }
    host.SetStoredSettings(s.ToBytes());
    fx->LoadState();
  }
  stop.store(true);
  audio.join();
  EXPECT_GT(blocks.load(), 100);
  EXPECT_EQ(allocations.load(), 0u);
  if (LocksCounted())
    EXPECT_EQ(locks.load(), 0u);
  else
    std::printf("locks not counted under a sanitizer\n");
}

// One host entry, run with the k-th allocation failing for every k until
// it runs through: the entry returns, and the effect keeps filtering with
// the previous filter or the new one, never with a half-made one and never
// with the pass-through unless the entry installs it on its way.
struct FailingEntry {
  const char* name;
  void (*run)(PlugIn& fx, HostSession& host);
  // The entry runs the pass-through on its way (a block-length change
  // publishes it before the host's Start redesigns), so a failure after
  // that may leave it running.
  bool passThroughOnTheWay;
};

void LoadNewDesign(PlugIn& fx, HostSession&) { fx.LoadState(); }  // the host holds Boost(2, 9)
void ChangeLength(PlugIn& fx, HostSession& host) {
  host.SetBlockLength(512);
  fx.ChangeBlockLength(512, 1);
  host.SetBlockLength(256);
  fx.ChangeBlockLength(256, 1);
  fx.Start();
}
void ChangeRate(PlugIn& fx, HostSession&) { fx.ChangeSampleRate(44100, 1); }

class AllocationFailure : public LinkedEffectTest, public ::testing::WithParamInterface<FailingEntry> {};

// The first block of x from zero state through a fresh effect given s and
// then, when there is one, the entry (run without a failure).
std::vector<double> FreshOutput(const SavedSettings& s, const std::vector<double>& x,
                                void (*entry)(PlugIn&, HostSession&) = nullptr) {
  HostSession host(256, 48000);
  host.SetRecording(false);
  auto* fx = static_cast<PlugIn*>(host.CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); }));
  host.SetStoredSettings(s.ToBytes());
  fx->LoadState();
  fx->Start();
  if (entry) {
    host.SetStoredSettings(Boost(2, 9).ToBytes());
    entry(*fx, host);
  }
  std::vector<double> in(x), out(256), ir(256);
  StreamBuffer i0{in.data(), 2, 0, 256, 256}, o0{out.data(), 2, 0, 256, 256}, o1{ir.data(), 2, 0, 256, 256};
  StreamBuffer* inputs[] = {&i0};
  StreamBuffer* outputs[] = {&o0, &o1};
  fx->Process(inputs, outputs, 0);
  return out;
}

TEST_P(AllocationFailure, LeavesTheEffectWorking) {
  const std::vector<double> x = RandomNoise(256, 9);
  // The filter before the entry, the one the entry installs when nothing
  // fails, and the one a later successful load installs.
  const std::vector<double> before = FreshOutput(Boost(1, 6), x);
  const std::vector<double> after = FreshOutput(Boost(1, 6), x, GetParam().run);
  const std::vector<double> later = FreshOutput(Boost(2, 9), x);
  ASSERT_GT(RelativeDifference(before, x), 1e-3) << "the previous filter must be told from the pass-through";
  bool ranThrough = false;
  for (long k = 0; k < 2000 && !ranThrough; ++k) {
    SCOPED_TRACE("failing allocation " + std::to_string(k));
    Make(256, 48000);
    Load(Boost(1, 6));
    fx->Start();
    host->SetStoredSettings(Boost(2, 9).ToBytes());
    FailAllocationAfter(k);
    GetParam().run(*fx, *host);
    ranThrough = !AllocationFailed();
    FailAllocationAfter(-1);
    // A whole filter runs: the previous one, the one the entry installs
    // when nothing fails, or the pass-through where the entry publishes it
    // on its way; never a half-made one. An entry that ran through
    // installed its own.
    const std::vector<double> y = Block(x);
    const double fromBefore = RelativeDifference(y, before), fromAfter = RelativeDifference(y, after);
    const bool passThrough = GetParam().passThroughOnTheWay && RelativeDifference(y, x) <= 1e-12;
    if (ranThrough)
      EXPECT_LE(fromAfter, 1e-12);
    else
      EXPECT_TRUE(fromBefore <= 1e-12 || fromAfter <= 1e-12 || passThrough)
          << "differs from the previous filter by " << fromBefore << " and from the new one by " << fromAfter;
    ASSERT_NO_FATAL_FAILURE(ExpectWorking());
    // A later change succeeds as on a fresh effect.
    Load(Boost(2, 9));
    fx->Start();
    ASSERT_LE(RelativeDifference(Block(x), later), 1e-12);
  }
  EXPECT_TRUE(ranThrough);
}

INSTANTIATE_TEST_SUITE_P(Entries, AllocationFailure,
                         ::testing::Values(FailingEntry{"LoadState", &LoadNewDesign, false},
                                           FailingEntry{"ChangeBlockLength", &ChangeLength, true},
                                           FailingEntry{"ChangeSampleRate", &ChangeRate, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AllocationFailureAtLoad, LoadEffectGivesNullOrAWorkingEffect) {
  for (long k = 0; k < 5000; ++k) {
    HostSession host(256, 48000);
    host.SetRecording(false);
    FailAllocationAfter(k);
    ZevEffect* fx = nullptr;
    try {
      fx = host.CreateWith([](HostCallback cb) -> ZevEffect* { return LoadEffect(cb, 0, 0); });
    } catch (const std::bad_alloc&) {
      // the host's own bookkeeping failed, not the module
    }
    const bool failed = AllocationFailed();
    FailAllocationAfter(-1);
    if (!failed) {
      ASSERT_NE(fx, nullptr);
      break;
    }
    if (fx) {  // built in spite of the failure: it must work
      fx->Start();
      std::vector<double> in(256, 0.5), out(256), ir(256);
      StreamBuffer i0{in.data(), 2, 0, 256, 256}, o0{out.data(), 2, 0, 256, 256}, o1{ir.data(), 2, 0, 256, 256};
      StreamBuffer* inputs[] = {&i0};
      StreamBuffer* outputs[] = {&o0, &o1};
      fx->Process(inputs, outputs, 0);
      for (double v : out) ASSERT_TRUE(std::isfinite(v)) << "failing allocation " << k;
    }
  }
}

}  // namespace
}  // namespace robustness
