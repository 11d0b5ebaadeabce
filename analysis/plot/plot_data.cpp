#include "analysis/plot/plot_data.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "dsp/dsp.h"

namespace {

// Largest order of a complex transform plan.
constexpr int kMaxComplexOrder = 26;

}  // namespace

int32_t TruncateToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int32_t>(v);
}

int SpectrumOrder(int count, int plotWidth) {
  // floor(log2 x) + 1 and ceil(log2 x) are bit widths of x and x - 1; a
  // length below 1 has no logarithm and gives no transform.
  const int x = count < plotWidth ? plotWidth : count;
  if (x < 1) return -1;
  const int p = count < plotWidth ? std::bit_width(static_cast<unsigned>(x))
                                  : std::bit_width(static_cast<unsigned>(x) - 1u);
  return p > kMaxComplexOrder ? -1 : p;
}

std::vector<double> MagnitudeSpectrumDb(const double* samples, int count, int order) {
  if (order < 0) return {};
  if (samples == nullptr || count < 0) count = 0;
  const int length = 1 << order;
  const int used = std::min(count, length);

  std::vector<Cplx> x(static_cast<size_t>(length), Cplx{0.0, 0.0});
  for (int i = 0; i < used; ++i) x[i] = Cplx{samples[i], 0.0};
  std::vector<double> mag(static_cast<size_t>(length), 0.0);

  ComplexFftPlan* plan = nullptr;
  FftComplexCreate(&plan, order, ScaleInverseByN);
  int bytes = 0;
  FftComplexScratchSize(plan, &bytes);
  void* scratch = bytes > 0 ? std::malloc(static_cast<size_t>(bytes)) : nullptr;
  FftComplexForward(x.data(), x.data(), plan, scratch);
  CplxMagnitude(x.data(), mag.data(), length);
  if (plan != nullptr) FftComplexDestroy(plan);
  std::free(scratch);

  // The floor keeps the logarithm away from zero: never below -360 dB.
  VecAddScalar(1e-18, mag.data(), length);
  VecLn(mag.data(), length);
  VecScale(8.685889638065035, mag.data(), length);
  return mag;
}

int MakeCurvePoints(const double* v, int count, int plotWidth, GraphPoint* points) {
  const int pw = plotWidth;
  if (v == nullptr || points == nullptr || count <= 0 || pw <= 0) return 0;
  std::fill(points, points + pw, GraphPoint{0, 0});
  const int ratio = std::max(count, pw) / std::min(count, pw);

  if (count <= pw) {
    // Spreading: one level every `ratio` pixels.
    points[0] = GraphPoint{0, TruncateToInt(v[0])};
    for (int i = 1; i < count; ++i) points[i] = GraphPoint{i * ratio, TruncateToInt(v[i])};
    return count;
  }

  // Thinning: `ratio` levels per pixel; a column on a multiple of the ratio
  // shows one level, the others the middle of their group's range.
  const int r = ratio;
  points[0] = GraphPoint{0, TruncateToInt(v[0])};
  for (int i = 1; i <= pw - 2; ++i) {
    double y;
    if (i % r == 0) {
      y = v[i * r];
    } else {
      double lo = 0.0, hi = 0.0;
      VecMin(v + (i - 1) * r, r, &lo);
      VecMax(v + (i - 1) * r, r, &hi);
      y = (lo + hi) / 2;
    }
    points[i] = GraphPoint{i, TruncateToInt(y)};
  }
  // The last column is the only one taken to the nearest integer.
  points[pw - 1] = GraphPoint{pw - 1, TruncateToInt(std::floor(v[pw * r - 1] + 0.5))};
  return pw;
}

void PlotLevels(double* levelsDb, int count, GraphState& state, GraphPoint* points) {
  state.pointCount = 0;
  state.points = points;
  VecMin(levelsDb, count, &state.minLevel);
  VecMax(levelsDb, count, &state.maxLevel);

  // Levels become pixel heights above the 0 dB line, limited at the top
  // edge only.
  state.pixelsPerDb = state.plotHeight / (state.topDb - state.bottomDb);
  VecScale(state.pixelsPerDb, levelsDb, count);
  VecClipAbove(levelsDb, count, state.plotHeight * 0.5);

  if (state.plotWidth > 0 && points != nullptr) {
    std::fill(points, points + state.plotWidth, GraphPoint{});
    state.pointCount = MakeCurvePoints(levelsDb, count, state.plotWidth, points);
  }
}

bool PlotSamples(const double* samples, int count, GraphState& state, GraphPoint* points) {
  const int order = SpectrumOrder(count, state.plotWidth);
  if (order < 0) return false;  // no transform of that length
  std::vector<double> levels = MagnitudeSpectrumDb(samples, count, order);
  PlotLevels(levels.data(), static_cast<int>(std::floor(levels.size() * 0.5)), state, points);
  return true;
}
