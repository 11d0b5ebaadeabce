// The effect's heap at block 4096 and a Butterworth N 40 (21 rows; a band
// the design check accepts, so the effect runs it), measured two ways:
//   counted - a counting operator new/delete in this program: the bytes of
//             the C++ allocations alive after construction and a redesign
//   malloc  - glibc's own account (mallinfo2: in use plus mapped blocks),
//             which also sees what the drawing library and the transforms'
//             scratch take with malloc (glibc only: the 32-bit Windows build
//             reports the counted figures alone)
// beside the sum of the arrays the effect holds by name: both records' seven
// arrays, inWork, outWork, irBuffer and the seven response arrays. Then the
// allocations made inside one Redesign (and in its stages alone) and inside
// 100 Process calls.
#include <benchmark/benchmark.h>

#include "bench/bench_register.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "analysis/plot/graph.h"
#include "module/plugin.h"
#include "tools/quorel-host/loading/host_session.h"

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> allocations{0};
std::atomic<long long> allocatedBytes{0};

// A header in front of every block keeps its size (16 bytes keep the
// alignment new promises).
constexpr size_t kHeader = 16;

void* CountedAlloc(size_t size) {
  void* p = std::malloc(size + kHeader);
  if (!p) throw std::bad_alloc();
  *static_cast<size_t*>(p) = size;
  liveBytes += static_cast<long long>(size);
  allocations += 1;
  allocatedBytes += static_cast<long long>(size);
  return static_cast<char*>(p) + kHeader;
}

void CountedFree(void* q) {
  if (!q) return;
  void* p = static_cast<char*>(q) - kHeader;
  liveBytes -= static_cast<long long>(*static_cast<size_t*>(p));
  std::free(p);
}

#if defined(__GLIBC__)
long long MallocInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long long>(m.uordblks + m.hblkhd);
}
#endif

constexpr int kBlock = 4096;
constexpr int kOrder = 40;

// Bytes of the arrays the effect is specified to hold, for block n and L.
long long NamedArrayBytes(int n, int L, int binCount) {
  const long long rows = L + 1;
  const long long perRecord = rows * (kAnalogRowWidth * 2 + kDigitalRowWidth * 2 +
                                      kProtoRowWidth * 2 + kStateRowWidth);
  const long long records = 2 * perRecord * sizeof(double);
  const long long work = 2LL * n * sizeof(double);
  const long long ir = 2LL * (binCount - 1) * sizeof(double);
  const long long response = binCount * sizeof(double)                 // grid
                             + 5LL * binCount * sizeof(Cplx)           // unit .. response
                             + (2LL * binCount - 2) * sizeof(double);  // packed
  return records + work + ir + response;
}

void EffectHeap(benchmark::State& st) {
  for (auto _ : st) {
    HostSession host(kBlock, 48000);
    host.SetRecording(false);
    const long long countedBefore = liveBytes.load();
#if defined(__GLIBC__)
    const long long mallocBefore = MallocInUse();
#endif

    PlugIn* fx = static_cast<PlugIn*>(host.CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); }));
    fx->filterType = Butterworth;
    fx->dialog.Field(3018).SetText("12");
    fx->dialog.Field(3003).SetText("11");
    fx->dialog.Field(3008).SetText(std::to_string(kOrder).c_str());
    BandRecord& edited = fx->records[kEditedRecord];
    edited.G = 12.0;
    edited.GB = 11.0;
    edited.Gs = 0.01;
    edited.changed = true;
    fx->Redesign();

    const long long counted = liveBytes.load() - countedBefore;
#if defined(__GLIBC__)
    const long long inUse = MallocInUse() - mallocBefore;
#endif
    const long long named = NamedArrayBytes(kBlock, fx->records[kLiveRecord].L, fx->binCount);
    st.counters["named_bytes"] = double(named);
    st.counters["counted_bytes"] = double(counted);
    st.counters["counted/named"] = double(counted) / double(named);
#if defined(__GLIBC__)
    st.counters["malloc_bytes"] = double(inUse);
    st.counters["malloc/named"] = double(inUse) / double(named);
#endif
    st.counters["rows"] = fx->records[kLiveRecord].rows();
    // A refused design would leave the effect's first band and measure that.
    if (fx->records[kLiveRecord].rows() != kOrder / 2 + 1) st.SkipWithError("the effect does not run the band");

    // One more redesign: how many allocations, how many bytes.
    const long long n0 = allocations.load(), b0 = allocatedBytes.load();
    edited.changed = true;
    fx->Redesign();
    st.counters["redesign_news"] = double(allocations.load() - n0);
    st.counters["redesign_new_bytes"] = double(allocatedBytes.load() - b0);

    // The same stages one by one.
    auto news = [](auto&& stage) {
      const long long before = allocations.load();
      stage();
      return double(allocations.load() - before);
    };
    st.counters["response_news"] = news([&] { fx->ComputeResponse(); });
    st.counters["ir_news"] = news([&] { fx->ComputeImpulseResponse(); });
    const int M = 2 * (fx->binCount - 1);
    st.counters["plot_news"] = news([&] { fx->dialog.GetPlot(0)->SetData(fx->irBuffer, M); });
    st.counters["field_read_news"] =
        news([&] { benchmark::DoNotOptimize(fx->dialog.Field(3018).GetText(2047)); });

    // Process never allocates.
    std::vector<double> in(kBlock, 0.25), out(kBlock), irOut(kBlock);
    StreamBuffer i0{in.data(), 2, 0, kBlock, kBlock}, o0{out.data(), 2, 0, kBlock, kBlock},
        o1{irOut.data(), 2, 0, kBlock, kBlock};
    StreamBuffer* inputs[] = {&i0};
    StreamBuffer* outputs[] = {&o0, &o1};
    const long long p0 = allocations.load();
    for (int i = 0; i < 100; ++i) fx->Process(inputs, outputs, 0);
    st.counters["process_news"] = double(allocations.load() - p0);

    host.Destroy();
  }
}

}  // namespace

void* operator new(size_t size) { return CountedAlloc(size); }
void* operator new[](size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p); }

QUOREL_BENCHMARK(EffectHeap)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
