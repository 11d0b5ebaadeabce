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

// dB per neper: 20 / ln 10.
constexpr double kDbPerNeper = 8.685889638065035;

// The unscaled forward transform of the samples zero-padded to 2^order
// (order 0..26), and |X[k]| + 1e-18 of its first `bins` bins.
std::vector<double> FlooredMagnitudes(const double* samples, int count, int order, int bins) {
  if (samples == nullptr || count < 0) count = 0;
  const int length = 1 << order;
  const int used = std::min(count, length);

  std::vector<Cplx> x(static_cast<size_t>(length), Cplx{0.0, 0.0});
  for (int i = 0; i < used; ++i) x[i] = Cplx{samples[i], 0.0};
  std::vector<double> mag(static_cast<size_t>(bins), 0.0);

  ComplexFftPlan* plan = nullptr;
  FftComplexCreate(&plan, order, ScaleInverseByN);
  int bytes = 0;
  FftComplexScratchSize(plan, &bytes);
  void* scratch = bytes > 0 ? std::malloc(static_cast<size_t>(bytes)) : nullptr;
  FftComplexForward(x.data(), x.data(), plan, scratch);
  CplxMagnitude(x.data(), mag.data(), bins);
  if (plan != nullptr) FftComplexDestroy(plan);
  std::free(scratch);

  // The floor keeps the logarithm away from zero: never below -360 dB.
  VecAddScalar(1e-18, mag.data(), bins);
  return mag;
}

// Levels in dB as arrays of them: the thinning below reads single levels
// and the extremes of groups.
struct LevelArray {
  const double* v;
  double At(int k) const { return v[k]; }
  void Extremes(int from, int n, double* lo, double* hi) const {
    VecMin(v + from, n, lo);
    VecMax(v + from, n, hi);
  }
};

// The pixel heights of floored magnitudes, with logarithms taken only of
// the magnitudes read. Every step from a magnitude to its height (ln as
// VecLn takes it of a positive finite value, the scale to dB, the scale to
// pixels when positive, the limit at the top edge) keeps the order, so the
// extremes of a group's heights are the heights of the logs of its extreme
// magnitudes, with one caveat: the runtime's log is not promised to keep
// the order of magnitudes whose logs differ by less than its error (a few
// units in the last place of the result). So every magnitude near enough
// an extreme for that (see Margin) has its log compared as well. The
// result is the very bits of the heights made from every level.
class MagnitudeHeights {
 public:
  MagnitudeHeights(const double* m, double pixelsPerDb, double limit)
      : m_(m), pixelsPerDb_(pixelsPerDb), limit_(limit) {}

  // Level in dB of a magnitude, as VecLn then VecScale make it.
  double Level(double m) const {
    // The plot reads many magnitudes twice (a column's own and its group's),
    // and a flat stretch of a response has few distinct magnitudes, all
    // within the margin of each other: each slot keeps the last level made
    // of magnitudes ending in its bits.
    Kept& k = kept_[std::bit_cast<uint64_t>(m) % kKeptSlots];
    if (k.m != m) k = Kept{m, std::log(m) * kDbPerNeper};
    return k.level;
  }
  // Pixel height of a level, as VecScale then VecClipAbove make it.
  double Height(double level) const {
    double h = level;
    if (pixelsPerDb_ != 1.0) h *= pixelsPerDb_;
    return h > limit_ ? limit_ : h;
  }

  double At(int k) const { return Height(Level(m_[k])); }
  void Extremes(int from, int n, double* lo, double* hi) const {
    const double* m = m_ + from;
    double least = m[0], most = m[0];
    for (int k = 1; k < n; ++k) {
      least = m[k] < least ? m[k] : least;
      most = m[k] > most ? m[k] : most;
    }
    ExtremeLevels(from, n, least, most, lo, hi);
    *lo = Height(*lo);
    *hi = Height(*hi);
  }

  // The lowest and highest levels (dB) of the magnitudes m[from..from+n),
  // whose smallest and largest are `least` and `most`.
  void ExtremeLevels(int from, int n, double least, double most, double* lo, double* hi) const {
    const double* m = m_ + from;
    *lo = Level(least);
    *hi = Level(most);
    const double lowEdge = least * (1.0 + Margin(*lo));
    const double highEdge = most * (1.0 - Margin(*hi));
    for (int k = 0; k < n; ++k) {
      if (m[k] <= lowEdge && m[k] != least) *lo = std::min(*lo, Level(m[k]));
      if (m[k] >= highEdge && m[k] != most) *hi = std::max(*hi, Level(m[k]));
    }
  }

 private:
  // Relative distance from a magnitude whose level is `level` dB beyond
  // which the runtime's log cannot swap the order: two logs that differ by
  // over 1e-13 |ln| + 1e-15 nepers, thousands of times the error of a log
  // within a few units in the last place (about 2.2e-16 |ln| each).
  static double Margin(double level) { return 1e-13 * std::fabs(level) + 1e-15; }
  struct Kept {
    double m = -1.0;  // no magnitude: every one read is positive
    double level = 0.0;
  };
  const double* m_;
  double pixelsPerDb_;
  double limit_;
  static constexpr int kKeptSlots = 32;
  mutable Kept kept_[kKeptSlots];
};

// The curve's points from `count` levels read through `v` (MakeCurvePoints).
template <class Levels>
int CurvePoints(const Levels& v, int count, int plotWidth, GraphPoint* points) {
  const int pw = plotWidth;
  if (points == nullptr || count <= 0 || pw <= 0) return 0;
  std::fill(points, points + pw, GraphPoint{0, 0});
  const int ratio = std::max(count, pw) / std::min(count, pw);

  if (count <= pw) {
    // Spreading: one level every `ratio` pixels.
    points[0] = GraphPoint{0, TruncateToInt(v.At(0))};
    for (int i = 1; i < count; ++i) points[i] = GraphPoint{i * ratio, TruncateToInt(v.At(i))};
    return count;
  }

  // Thinning: `ratio` levels per pixel; a column on a multiple of the ratio
  // shows one level, the others the middle of their group's range.
  const int r = ratio;
  points[0] = GraphPoint{0, TruncateToInt(v.At(0))};
  for (int i = 1; i <= pw - 2; ++i) {
    double y;
    if (i % r == 0) {
      y = v.At(i * r);
    } else {
      double lo = 0.0, hi = 0.0;
      v.Extremes((i - 1) * r, r, &lo, &hi);
      y = (lo + hi) / 2;
    }
    points[i] = GraphPoint{i, TruncateToInt(y)};
  }
  // The last column is the only one taken to the nearest integer.
  points[pw - 1] = GraphPoint{pw - 1, TruncateToInt(std::floor(v.At(pw * r - 1) + 0.5))};
  return pw;
}

// PlotLevels of the dB levels of `count` floored magnitudes, taking only
// the logs that the state and a thinned curve read. False, with nothing
// changed, where the shortcut does not hold: a curve that spreads (it reads
// every level), no plot area, a scale to pixels that is not positive and
// finite, or a magnitude that is not positive and finite.
bool PlotThinnedMagnitudes(const double* mag, int count, GraphState& state, GraphPoint* points) {
  if (points == nullptr || state.plotWidth <= 0 || count <= state.plotWidth) return false;
  const double pixelsPerDb = state.plotHeight / (state.topDb - state.bottomDb);
  if (!(pixelsPerDb > 0.0 && pixelsPerDb < HUGE_VAL)) return false;
  bool finite = true;
  double least = mag[0], most = mag[0];
  for (int k = 0; k < count; ++k) {
    finite = finite && mag[k] > 0.0 && mag[k] < HUGE_VAL;
    least = mag[k] < least ? mag[k] : least;
    most = mag[k] > most ? mag[k] : most;
  }
  if (!finite) return false;

  const MagnitudeHeights heights(mag, pixelsPerDb, state.plotHeight * 0.5);
  state.points = points;
  heights.ExtremeLevels(0, count, least, most, &state.minLevel, &state.maxLevel);
  state.pixelsPerDb = pixelsPerDb;
  std::fill(points, points + state.plotWidth, GraphPoint{});
  state.pointCount = CurvePoints(heights, count, state.plotWidth, points);
  return true;
}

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
  const int length = 1 << order;
  std::vector<double> db = FlooredMagnitudes(samples, count, order, length);
  VecLn(db.data(), length);
  VecScale(kDbPerNeper, db.data(), length);
  return db;
}

int MakeCurvePoints(const double* v, int count, int plotWidth, GraphPoint* points) {
  if (v == nullptr) return 0;
  return CurvePoints(LevelArray{v}, count, plotWidth, points);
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
  // The levels are the bins below half the transform length.
  const int levels = static_cast<int>(std::floor((1 << order) * 0.5));
  std::vector<double> mag = FlooredMagnitudes(samples, count, order, levels);
  if (PlotThinnedMagnitudes(mag.data(), levels, state, points)) return true;
  VecLn(mag.data(), levels);
  VecScale(kDbPerNeper, mag.data(), levels);
  PlotLevels(mag.data(), levels, state, points);
  return true;
}
