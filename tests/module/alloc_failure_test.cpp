// Allocation failures: the global allocation functions of this test program
// fail on request, and no failure may leave an entry of the effect, leak, or
// leave the effect unable to process.
#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/module/effect_fixture.h"

namespace {

std::atomic<long> g_live{0};        // allocations not yet released
std::atomic<long> g_failAfter{-1};  // allocations still allowed; -1: no failures
std::atomic<long> g_count{0};       // allocations made since counting began

// Runs once, at the next allocation after it is armed: something another
// thread does while the effect is allocating.
std::atomic<bool> g_hookArmed{false};
void (*g_hook)() = nullptr;

bool ShouldFail() {
  g_count.fetch_add(1);
  long left = g_failAfter.load();
  while (left >= 0) {
    if (left == 0) return true;
    if (g_failAfter.compare_exchange_weak(left, left - 1)) return false;
  }
  return false;
}

void* Allocate(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (p) g_live.fetch_add(1);
  return p;
}

void Release(void* p) {
  if (!p) return;
  g_live.fetch_sub(1);
  std::free(p);
}

// Lets `allowed` more allocations succeed, then fails every one until
// cleared.
struct FailingAllocations {
  explicit FailingAllocations(long allowed) { g_failAfter = allowed; }
  ~FailingAllocations() { g_failAfter = -1; }
};


}  // namespace

void* operator new(std::size_t size) {
  if (g_hookArmed.exchange(false) && g_hook) g_hook();
  if (ShouldFail()) throw std::bad_alloc();
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return ShouldFail() ? nullptr : Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return ShouldFail() ? nullptr : Allocate(size);
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace {

// LoadEffect with `allowed` allocations succeeding, the host's own
// bookkeeping outside the failing stretch.
ZevEffect* CreateFailing(HostSession& host, long allowed) {
  return host.CreateWith([allowed](HostCallback cb) {
    FailingAllocations fail(allowed);
    return LoadEffect(cb, 0, 0);
  });
}

// Allocations a normal construction makes, after a first one has set up
// whatever the process keeps for good.
long ConstructionAllocations() {
  HostSession warm(512, 48000);
  warm.Create(&LoadEffect);
  warm.Destroy();
  HostSession host(512, 48000);
  long count = 0;
  host.CreateWith([&count](HostCallback cb) {
    g_count = 0;
    ZevEffect* fx = LoadEffect(cb, 0, 0);
    count = g_count.load();
    return fx;
  });
  host.Destroy();
  return count;
}

TEST(AllocationFailure, LoadEffectReturnsNullWithoutMemory) {
  HostSession host(512, 48000);
  ZevEffect* fx = CreateFailing(host, 0);
  EXPECT_EQ(fx, nullptr);
  EXPECT_TRUE(host.calls().empty());
}

TEST(AllocationFailure, AFailedConstructionReleasesEverything) {
  const long total = ConstructionAllocations();
  ASSERT_GT(total, 10);
  RecordProperty("construction_allocations", static_cast<int>(total));
  int nulls = 0;
  for (long k = 0; k <= total + 3; ++k) {
    const long before = g_live.load();
    {
      HostSession host(512, 48000);
      host.SetRecording(false);
      ZevEffect* fx = CreateFailing(host, k);
      if (fx) {
        // A failure the window layer absorbed: the effect still processes.
        std::vector<double> in(512, 0.5), out(512), ir(512);
        StreamBuffer i0{in.data(), 2, 0, 512, 512}, o0{out.data(), 2, 0, 512, 512}, o1{ir.data(), 2, 0, 512, 512};
        StreamBuffer* inputs[] = {&i0};
        StreamBuffer* outputs[] = {&o0, &o1};
        EXPECT_EQ(fx->Process(inputs, outputs, 0), 1);
        host.Destroy();
      } else {
        ++nulls;
      }
    }
    EXPECT_EQ(g_live.load(), before) << "allocation " << k << " failed";
  }
  EXPECT_GT(nulls, 0);
}

class AllocationFailureTest : public EffectTest {};

TEST_F(AllocationFailureTest, AFailedBlockLengthChangeKeepsTheEffectUsable) {
  fx->dialog.Field(3018).SetText("6");
  fx->dialog.Field(3003).SetText("1");
  edited().G = 6;
  edited().GB = 1;
  fx->Redesign();
  host->SetBlockLength(4096);
  for (long k = 0; k < 30; ++k) {  // buffers, record arrays, response arrays
    {
      FailingAllocations fail(k);
      fx->ChangeBlockLength(4096, 1);  // returns whatever fails inside
    }
    // The bin count is the one the impulse buffer was made for.
    EXPECT_EQ(fx->irLength, 2 * (fx->binCount - 1)) << k;
    fx->Start();
    const std::vector<double> x = TestSignal(4096);
    const std::vector<double> y = RunBlock(x);
    EXPECT_EQ(y.size(), 4096u);
    for (double v : y) ASSERT_TRUE(std::isfinite(v)) << k;
  }
  // Once memory is there again, the new length takes effect.
  fx->ChangeBlockLength(4096, 1);
  fx->Start();
  EXPECT_EQ(fx->workLength, 4096);
  EXPECT_EQ(fx->binCount, 2049);
  const std::vector<double> x = TestSignal(4096);
  const std::vector<double> ref = DirectFormCascade(live().num, live().den, live().rows(), x);
  const std::vector<double> y = RunBlock(x);
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(y[i], ref[i], 1e-12 * MaxAbs(ref)) << i;
}

TEST_F(AllocationFailureTest, AFailedResizeKeepsTheLiveCascadeAndSends132) {
  fx->dialog.Field(3018).SetText("6");
  fx->dialog.Field(3003).SetText("1");
  edited().G = 6;
  edited().GB = 1;
  fx->Redesign();
  const std::vector<double> x = TestSignal(512);
  const std::vector<double> before = RunBlock(x);
  fx->dialog.Field(3008).SetText("8");
  host->ClearCalls();
  {
    FailingAllocations fail(0);
    EXPECT_THROW(fx->Redesign(), std::bad_alloc);
  }
  EXPECT_EQ(host->Codes(), (std::vector<int>{131, 132}));
  EXPECT_EQ(live().L, 2);
  EXPECT_EQ(fx->mode.load(), Active);
  fx->mode = Bypassed;
  RunBlock(x);  // clears the state
  fx->mode = Active;
  EXPECT_EQ(RunBlock(x), before) << "the previous cascade still runs";
  // The host entry that redesigns swallows the failure.
  {
    FailingAllocations fail(0);
    fx->Start();
  }
  // With memory, the order change goes through.
  fx->Start();
  EXPECT_EQ(live().L, 4);
}

PlugIn* g_target = nullptr;
int32_t g_modeSeen = -1;
int32_t g_setTo = -1;

// The bypass box is the dialog thread's; a change it makes while the host's
// thread re-sizes the sections stands, and the Bypassed shown meanwhile is
// taken back only where it is still the one the resize put there.
TEST_F(AllocationFailureTest, ABypassChangedWhileTheSectionsAreResizedStands) {
  g_target = fx;
  g_hook = [] {
    g_modeSeen = g_target->mode.load();
    if (g_setTo >= 0) g_target->mode = g_setTo;
  };
  fx->Start();
  const struct {
    int32_t before, setMeanwhile, seen, after;
    const char* name;
  } cases[] = {
      {Active, -1, Bypassed, Active, "a running effect shows Bypassed meanwhile"},
      {Flat, -1, Bypassed, Flat, "the flat reading comes back"},
      {Bypassed, Active, Bypassed, Active, "un-bypassed meanwhile"},
  };
  int32_t order = 6;
  for (const auto& c : cases) {
    fx->mode = c.before;
    edited().N = order;
    g_modeSeen = -1;
    g_setTo = c.setMeanwhile;
    g_hookArmed = true;
    fx->ResizeSections();
    g_hookArmed = false;
    EXPECT_EQ(g_modeSeen, c.seen) << c.name;
    EXPECT_EQ(fx->mode.load(), c.after) << c.name;
    EXPECT_EQ(edited().L, order / 2) << c.name;
    order += 2;
  }
  g_hook = nullptr;
}

}  // namespace
