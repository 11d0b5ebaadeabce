// The measured transfer function: systems whose response is known exactly
// (a gain, a delay, a designed band run by the engine's sample loop) driven
// by white noise, estimated from the signal and the output alone.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/response/band_response.h"
#include "analysis/response/transfer_estimate.h"
#include "engine/design_band.h"
#include "engine/filter_kernel.h"

namespace {

// Each test feeds noise through a system whose response is known, hands only input and output to
// EstimateTransfer, and compares the measured gain, phase and coherence with the known answer. The
// systems are plain gains and delays first, then an elliptic band run from a zero state. The noise
// comes from a fixed seed, so a build sees the same samples on each run and the tolerances can be
// tight. The last test covers input too short for one segment and the choice of segment order.
std::vector<double> Noise(size_t count) {
  std::mt19937_64 random(7);
  std::normal_distribution<double> normal(0.0, 0.3);
  std::vector<double> x(count);
  for (double& v : x) v = normal(random);
  return x;
}

TEST(EstimateTransfer, GainAndDelayComeOutExactly) {
  struct Case {
    const char* name;
    double gain;
    int delay;
  };
  const double rate = 48000.0;
  const std::vector<double> x = Noise(1 << 16);
  for (const Case& c : {Case{"identity", 1.0, 0}, Case{"half", 0.5, 0}, Case{"three samples late", 1.0, 3}}) {
    std::vector<double> y(x.size(), 0.0);
    // Starting at the delay keeps i - c.delay from wrapping below zero; the first c.delay outputs
    // stay 0.
    for (size_t i = static_cast<size_t>(c.delay); i < x.size(); ++i) y[i] = c.gain * x[i - c.delay];
    MeasuredResponse m;
    std::string error;
    ASSERT_TRUE(EstimateTransfer(x.data(), y.data(), static_cast<int64_t>(x.size()), rate, 12, m, error)) << error;
    // Order 12 means segments of 4096 samples, which give 2048 bins: zero frequency is left out,
    // so the first is 48000 / 4096 = 11.71875 Hz and the last 24000 Hz.
    ASSERT_EQ(m.hz.size(), 2048u) << c.name;
    EXPECT_DOUBLE_EQ(m.hz.front(), rate / 4096);
    EXPECT_DOUBLE_EQ(m.hz.back(), rate / 2);
    for (size_t i = 0; i < m.hz.size(); i += 97) {
      // A late output segment holds samples that came before the matching input segment, so a
      // delay is measured only approximately and gets wider limits than a pure gain.
      EXPECT_NEAR(m.db[i], 20 * std::log10(c.gain), c.delay ? 0.05 : 1e-9) << c.name << " at " << m.hz[i];
      // A delay of D samples turns the phase by -360 f D / rate, unwrapped.
      EXPECT_NEAR(m.degrees[i], -360.0 * m.hz[i] * c.delay / rate, c.delay ? 0.5 : 1e-9) << c.name;
      EXPECT_GT(m.coherence[i], c.delay ? 0.99 : 1 - 1e-9) << c.name;
    }
  }
}

TEST(EstimateTransfer, ADesignedBandMatchesItsResponse) {
  // The spec takes its frequencies in kHz, while the calls below take the rate in Hz: 48.0 here is
  // 48000.0 there.
  const BandSpec spec{.type = Elliptic, .N = 6, .Fs = 48.0, .f0 = 5.0, .Df = 2.0, .G = 12.0, .GB = 11.0, .Gs = 1.0};
  const DesignOutcome design = DesignBand(spec);
  ASSERT_TRUE(design.ok());
  const std::vector<double> x = Noise(1 << 19);
  std::vector<double> y(x.size());
  std::vector<double> state(4 * static_cast<size_t>(design.cascade.rows()), 0.0);
  FilterRowsPlain(x.data(), y.data(), static_cast<int>(x.size()), design.cascade.rows(), design.cascade.w0,
                  design.cascade.protoDen.data(), design.cascade.protoNum.data(), state.data());
  MeasuredResponse m;
  std::string error;
  ASSERT_TRUE(EstimateTransfer(x.data(), y.data(), static_cast<int64_t>(x.size()), 48000.0, 15, m, error)) << error;
  const std::vector<ResponseRow> designed = BandResponse(RowsOf(design.cascade), 48000.0, m.hz);
  std::vector<double> degrees;
  for (const ResponseRow& r : designed) degrees.push_back(r.degrees);
  // Phase is defined only up to whole turns, so both curves need the same turn before they are
  // subtracted; otherwise a perfect match could show as 360 degrees.
  AlignTurns(m, degrees);
  // Where the coherence is high and the estimate can resolve the design:
  // within 0.1 dB and 2 degrees, and that is nearly everywhere.
  int compared = 0;
  const double bin = m.hz[1] - m.hz[0];
  for (size_t i = 0; i < m.hz.size(); ++i) {
    if (m.coherence[i] <= 0.99) continue;
    // The estimate blends neighbouring bins, so a bin counts only where the design itself varies
    // by no more than 0.1 dB over the two bins on either side.
    const std::vector<ResponseRow> lobe =
        BandResponse(RowsOf(design.cascade), 48000.0, {m.hz[i] - 2 * bin, m.hz[i] - bin, m.hz[i], m.hz[i] + bin, m.hz[i] + 2 * bin});
    double lo = 1e9, hi = -1e9;
    for (const ResponseRow& r : lobe) {
      lo = std::fmin(lo, r.db);
      hi = std::fmax(hi, r.db);
    }
    if (hi - lo > 0.1) continue;
    EXPECT_NEAR(m.db[i], designed[i].db, 0.1) << m.hz[i] << " Hz";
    EXPECT_NEAR(m.degrees[i], designed[i].degrees, 2.0) << m.hz[i] << " Hz";
    ++compared;
  }
  // Without this the loop could pass by skipping its bins: of 16384, more than 14745 must have
  // been compared.
  EXPECT_GT(compared, static_cast<int>(m.hz.size() * 9 / 10));
  // The comparison the demo prints, over the band's edges.
  const BandEdges edges = BandEdgesHz(design.cascade.w0, design.cascade.Dw, 48000.0);
  const Agreement a = CompareWithDesign(m, RowsOf(design.cascade), 48000.0, edges.lowHz, edges.highHz, 0.99, 0.1);
  EXPECT_GT(a.bins, 1000);
  EXPECT_LE(a.largestDb, 0.1);
}

TEST(EstimateTransfer, TooShortASignalIsRefused) {
  const std::vector<double> x(100, 1.0);
  MeasuredResponse m;
  std::string error;
  EXPECT_FALSE(EstimateTransfer(x.data(), x.data(), 100, 48000.0, 8, m, error));
  EXPECT_EQ(error, "the signal has 100 samples, fewer than one segment of 256");
  EXPECT_EQ(SegmentOrderFor(100, 15), -1);
  // 9 << 14 is 147456 samples, four and a half segments of 32768; one sample fewer brings the
  // order down to 14.
  EXPECT_EQ(SegmentOrderFor(9 << 14, 15), 15);
  EXPECT_EQ(SegmentOrderFor((9 << 14) - 1, 15), 14);
}

}  // namespace
