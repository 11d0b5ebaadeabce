/*
 * Estimates a system's frequency response from its input and output samples, and measures how far
 * the level lies from a designed one. EstimateTransfer sums spectra over the segments and turns
 * the sums into parallel vectors in rising frequency order. AlignTurns then shifts the phases in
 * place, while CompareWithDesign reads only frequency, level and coherence, so those two can run
 * in either order.
 */
#include "analysis/response/transfer_estimate.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "design/design.h"
#include "dsp/dsp.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

struct PlanDeleter {
  void operator()(ComplexFftPlan* p) const { FftComplexDestroy(p); }
};

}  // namespace

int SegmentOrderFor(int64_t count, int maxOrder) {
  // For example, 4608 samples just carry order 10 (9 * 512); with 4607 the answer drops to 9.
  int order = maxOrder;
  // Eight half-overlapping segments take 4.5 segment lengths.
  while (order >= 8 && (int64_t{9} << (order - 1)) > count) --order;
  return order >= 8 ? order : -1;
}

bool EstimateTransfer(const double* in, const double* out, int64_t count, double rateHz, int order,
                      MeasuredResponse& measured, std::string& error) {
  measured = MeasuredResponse{};
  if (order < 4 || order > 20) {
    error = "the segment order must be from 4 to 20";
    return false;
  }
  const int n = 1 << order;
  if (count < n) {
    error = "the signal has " + std::to_string(count) + " samples, fewer than one segment of " + std::to_string(n);
    return false;
  }
  ComplexFftPlan* raw = nullptr;
  if (FftComplexCreate(&raw, order, ScaleInverseByN) != StatusOk || raw == nullptr) {
    error = "cannot make a transform of " + std::to_string(n) + " points";
    return false;
  }
  const std::unique_ptr<ComplexFftPlan, PlanDeleter> plan(raw);
  int bytes = 0;
  FftComplexScratchSize(plan.get(), &bytes);
  // At least one byte, so that data() points at real storage even for a reported size of 0.
  std::vector<unsigned char> scratch(static_cast<size_t>(bytes > 0 ? bytes : 1));

  std::vector<double> window(static_cast<size_t>(n));
  // The window's gain is not divided out: it cancels in Sxy / Sxx and in the coherence.
  for (int i = 0; i < n; ++i) window[i] = 0.5 - 0.5 * std::cos(kTwoPi * i / n);

  // Both signals in one transform: z = x + j y, so X[k] = (Z[k] + conj Z[n-k]) / 2
  // and Y[k] = (Z[k] - conj Z[n-k]) / 2j.
  const int bins = n / 2;
  std::vector<Cplx> z(static_cast<size_t>(n));
  std::vector<double> sxx(bins + 1, 0.0), syy(bins + 1, 0.0), sxyRe(bins + 1, 0.0), sxyIm(bins + 1, 0.0);
  const int64_t hop = n / 2;
  // A tail shorter than one hop is left out. 4608 samples at n = 1024 give (4608 - 1024) / 512 + 1
  // = 8 segments.
  for (int64_t at = 0; at + n <= count; at += hop) {
    for (int i = 0; i < n; ++i) z[i] = Cplx{window[i] * in[at + i], window[i] * out[at + i]};
    FftComplexForward(z.data(), z.data(), plan.get(), scratch.data());
    for (int k = 1; k <= bins; ++k) {
      // At k = n/2 both are the same element, which makes xi and yi zero, as a real signal
      // requires.
      const Cplx a = z[k], b = z[(n - k) % n];
      const double xr = 0.5 * (a.re + b.re), xi = 0.5 * (a.im - b.im);
      const double yr = 0.5 * (a.im + b.im), yi = -0.5 * (a.re - b.re);
      sxx[k] += xr * xr + xi * xi;
      syy[k] += yr * yr + yi * yi;
      // conj(X) Y
      sxyRe[k] += xr * yr + xi * yi;
      sxyIm[k] += xr * yi - xi * yr;
    }
  }

  double previous = 0.0;
  for (int k = 1; k <= bins; ++k) {
    // The negated test drops NaN too. A dropped bin gets no entry, so its frequency must come from
    // hz, not from the index.
    if (!(sxx[k] > 0.0)) continue;  // no input at this frequency
    const double hr = sxyRe[k] / sxx[k], hi = sxyIm[k] / sxx[k];
    double phase = std::atan2(hi, hr);
    // After 3.0 rad a raw -3.0 becomes 3.28, one turn up; the first kept bin stays as atan2 gives
    // it.
    if (!measured.hz.empty()) phase += kTwoPi * std::nearbyint((previous - phase) / kTwoPi);
    previous = phase;
    const double cross = sxyRe[k] * sxyRe[k] + sxyIm[k] * sxyIm[k];
    measured.hz.push_back(rateHz * k / n);
    measured.db.push_back(10.0 * std::log10(hr * hr + hi * hi));
    measured.degrees.push_back(phase * kDegreesPerRadian);
    // A single segment gives 1 up to rounding for any nonzero output, so only averaging makes this
    // value informative.
    measured.coherence.push_back(syy[k] > 0.0 ? cross / (sxx[k] * syy[k]) : 0.0);
  }
  return true;
}

void AlignTurns(MeasuredResponse& measured, const std::vector<double>& designedDegrees) {
  // Measured -170 against designed 200 is 370 apart, which rounds to one turn and gives 190.
  for (size_t i = 0; i < measured.degrees.size() && i < designedDegrees.size(); ++i)
    measured.degrees[i] += 360.0 * std::nearbyint((designedDegrees[i] - measured.degrees[i]) / 360.0);
}

Agreement CompareWithDesign(const MeasuredResponse& measured, const RotatedRows& rows, double rateHz, double fromHz,
                            double toHz, double minCoherence, double resolvedDb) {
  Agreement a;
  if (measured.hz.size() < 2) return a;
  const double bin = measured.hz[1] - measured.hz[0];
  constexpr int kPerLobe = 16;  // designed levels looked at over the lobe
  for (size_t i = 0; i < measured.hz.size(); ++i) {
    const double f = measured.hz[i];
    if (f < fromHz || f > toHz || !(measured.coherence[i] > minCoherence)) continue;
    std::vector<double> around;
    // Runs from f - 2 bins to f + 2 bins; j = 8 lands on f itself, hence the middle index below.
    for (int j = 0; j <= kPerLobe; ++j) around.push_back(f + bin * (4.0 * j / kPerLobe - 2.0));
    const std::vector<ResponseRow> designed = BandResponse(rows, rateHz, around);
    double lo = designed[kPerLobe / 2].db, hi = lo;
    for (const ResponseRow& r : designed) {
      lo = std::fmin(lo, r.db);
      hi = std::fmax(hi, r.db);
    }
    if (hi - lo > resolvedDb) continue;
    const double difference = std::fabs(measured.db[i] - designed[kPerLobe / 2].db);
    // With >= even an exact match sets atHz, and a tie goes to the higher frequency.
    if (difference >= a.largestDb) {
      a.largestDb = difference;
      a.atHz = f;
    }
    ++a.bins;
  }
  return a;
}
