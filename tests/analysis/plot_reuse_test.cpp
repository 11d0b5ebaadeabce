// The plot's storage is made once and reused: after the first spectrum, a new
// spectrum allocates nothing (points, scene vectors and label strings keep
// their storage), SetData allocates only what the spectrum's transform and
// its two temporary arrays need, and ComputeResponse allocates nothing. A
// rebuilt scene still equals one built from scratch.
//
// This program counts every allocation through a replaced operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "analysis/plot/graph.h"
#include "analysis/plot/plot_data.h"
#include "analysis/response/response.h"
#include "platform/window.h"

namespace {

std::atomic<long> g_allocations{0};

void* CountedAlloc(size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

// Allocations made while `f` runs.
template <typename F>
long AllocationsIn(F&& f) {
  const long before = g_allocations.load();
  f();
  return g_allocations.load() - before;
}

// Fields of two scenes equal, stroke by stroke.
void ExpectSameScene(const platform::Scene& a, const platform::Scene& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.background, b.background);
  ASSERT_EQ(a.strokes.size(), b.strokes.size());
  for (size_t i = 0; i < a.strokes.size(); ++i) {
    const platform::Stroke& x = a.strokes[i];
    const platform::Stroke& y = b.strokes[i];
    EXPECT_EQ(x.pen, y.pen) << "stroke " << i;
    EXPECT_EQ(x.width, y.width) << "stroke " << i;
    EXPECT_EQ(x.fontFamily, y.fontFamily) << "stroke " << i;
    EXPECT_EQ(x.emSize, y.emSize) << "stroke " << i;
    EXPECT_EQ(x.labels, y.labels) << "stroke " << i;
    EXPECT_EQ(x.lines, y.lines) << "stroke " << i;
    EXPECT_EQ(x.polyline, y.polyline) << "stroke " << i;
  }
}

// Levels in dB with a given span: a ramp from lo to hi over count bins.
std::vector<double> Ramp(int count, double lo, double hi) {
  std::vector<double> v(count);
  for (int i = 0; i < count; ++i) v[i] = lo + (hi - lo) * i / (count - 1);
  return v;
}

class PlotReuse : public ::testing::Test {
 protected:
  void SetUp() override {
    // The owner stays hidden, so the headless back end records no paint
    // (its paint log is the window layer's, not the plot's, storage).
    ASSERT_TRUE(owner.Create(3000, nullptr));
    graph = std::make_unique<Graph>(&owner, 10, 20, 318, 220, 44100.0);
    graph->SetCanvasPainting(false);
  }
  void TearDown() override {
    graph.reset();
    owner.DestroyWindow();
  }
  platform::Dialog owner;
  std::unique_ptr<Graph> graph;
};

TEST_F(PlotReuse, NewSpectrumAllocatesNothingOnceTheStorageExists) {
  // The first spectrum has the most labels (five divisions), so it sizes
  // every vector; then spans with fewer and more labels, down to the floor
  // of -360 dB and up to the longest labels a transform's levels can have.
  std::vector<double> first = Ramp(512, -30.0, 30.0);
  graph->SetSpectrum(512, first.data());
  for (auto [lo, hi] : {std::pair{-3.0, 3.0}, std::pair{0.0, 0.0}, std::pair{-40.0, 10.0},
                        std::pair{-360.0, -360.0}, std::pair{-360.0, 6165.0},
                        std::pair{-5.0, 5.0}}) {
    std::vector<double> v = Ramp(1024, lo, hi);
    EXPECT_EQ(AllocationsIn([&] { graph->SetSpectrum(1024, v.data()); }), 0)
        << "span " << lo << " .. " << hi;
  }
}

TEST_F(PlotReuse, RebuiltSceneEqualsAFreshOne) {
  // A long scene first (five divisions, long labels), then a short one: the
  // reused storage must not keep anything of the first.
  std::vector<double> longer = Ramp(512, -1e30, 1e30);
  graph->SetSpectrum(512, longer.data());
  for (auto [lo, hi] : {std::pair{-2.0, 1.0}, std::pair{-7.0, -7.0}, std::pair{-25.0, 25.0}}) {
    std::vector<double> v = Ramp(512, lo, hi);
    graph->SetSpectrum(512, v.data());
    ExpectSameScene(graph->scene(), BuildGraphScene(graph->State()));
  }
}

TEST_F(PlotReuse, PointsArrayIsReusedAndHoldsOnlyTheNewCurve) {
  std::vector<double> many = Ramp(1024, -10.0, 10.0);  // thinned: 256 points
  graph->SetSpectrum(1024, many.data());
  const GraphPoint* array = graph->Points();
  ASSERT_NE(array, nullptr);
  std::vector<double> few = Ramp(128, 0.0, 20.0);  // spread: 128 points
  graph->SetSpectrum(128, few.data());
  EXPECT_EQ(graph->Points(), array);
  ASSERT_EQ(graph->PointCount(), 128);
  // The same points as MakeCurvePoints on a fresh array of the plot's width.
  std::vector<double> heights = Ramp(128, 0.0, 20.0);
  for (double& h : heights) h = std::fmin(h * (178.0 / 80.0), 89.0);
  std::vector<GraphPoint> fresh(256);
  ASSERT_EQ(MakeCurvePoints(heights.data(), 128, 256, fresh.data()), 128);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(graph->Points()[i].x, fresh[i].x) << i;
    EXPECT_EQ(graph->Points()[i].y, fresh[i].y) << i;
  }
}

TEST_F(PlotReuse, SetDataAllocatesOnlyTheSpectrumsOwn) {
  std::vector<double> ir(4096, 0.0);
  ir[0] = 0.5;
  ir[3] = -0.25;
  graph->SetData(ir.data(), 4096);
  // The spectrum alone: its two temporary arrays and the transform's plan
  // and scratch. SetData adds nothing to that.
  const long spectrum = AllocationsIn([&] {
    std::vector<double> db = MagnitudeSpectrumDb(ir.data(), 4096, 12);
    ASSERT_EQ(db.size(), 4096u);
  });
  EXPECT_GE(spectrum, 2);
  EXPECT_EQ(AllocationsIn([&] { graph->SetData(ir.data(), 4096); }), spectrum);
}

TEST(ResponseAllocations, ComputeResponseAllocatesNothing) {
  ResponseArrays a;
  AllocateResponseArrays(a, 2049);
  const std::vector<double> num = {0.9, -0.31, 0.42, -0.07, 0.05, 1.2, -1.1, 0.5, 0, 0};
  const std::vector<double> den = {1, -0.52, 0.61, -0.12, 0.08, 1, -0.9, 0.4, 0, 0};
  EXPECT_EQ(AllocationsIn([&] { ComputeResponse(a, 2, num.data(), den.data(), 48.0); }), 0);
  EXPECT_EQ(AllocationsIn([&] { ComputeResponse(a, 2, num.data(), den.data(), 44.1); }), 0);
  FreeResponseArrays(a);
}

}  // namespace

void* operator new(size_t size) { return CountedAlloc(size); }
void* operator new[](size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

#if defined(__SANITIZE_ADDRESS__)
// Blocks the shared C++ runtime allocated with the sanitizer's operator new
// may be released through the replacement above (both end in malloc/free).
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }
#endif
