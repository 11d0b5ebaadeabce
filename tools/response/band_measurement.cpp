/*
 * Measures a band by estimating the transfer function from input to output, then holding it
 * against the response computed from the cascade. MeasureBand fills the estimate first, because
 * the phase alignment and the comparison both work at its bin frequencies. AgreementText turns the
 * finished result into one line.
 */
#include "tools/response/band_measurement.h"

#include <charconv>
#include <vector>

#include "analysis/plot/response_view.h"
#include "tools/cli/units.h"

namespace {

constexpr int kMaxSegmentOrder = 15;

}  // namespace

bool MeasureBand(const double* in, const double* out, int64_t count, const BandSpec& spec, const Cascade& cascade,
                 BandMeasurement& result, std::string& error) {
  const double rateHz = spec.Fs * 1000.0;
  const int order = SegmentOrderFor(count, kMaxSegmentOrder);
  if (order < 0) {
    error = "the signals have " + std::to_string(count) + " samples; measuring takes at least 1152";
    return false;
  }
  // Cleared only after the length check: signals that are too short leave the caller's result as
  // it was, while a failed estimate does not.
  result = BandMeasurement{};
  if (!EstimateTransfer(in, out, count, rateHz, order, result.measured, error)) return false;
  const RotatedRows rows = RowsOf(cascade);
  std::vector<double> degrees;
  for (const ResponseRow& r : BandResponse(rows, rateHz, result.measured.hz)) degrees.push_back(r.degrees);
  AlignTurns(result.measured, degrees);
  // The width of one bin: at 48000 Hz and order 15 it is 48000 / 32768, about 1.465 Hz.
  result.binHz = rateHz / (1 << order);
  result.edges = BandEdgesHz(cascade.w0, cascade.Dw, rateHz);
  result.agreement = CompareWithDesign(result.measured, rows, rateHz, result.edges.lowHz, result.edges.highHz,
                                       kMeasuredCoherence, kResolvedDb);
  return true;
}

std::string AgreementText(const BandMeasurement& m) {
  const Agreement& a = m.agreement;
  std::string text = "measured against designed over the band " + HzLabel(m.edges.lowHz) + " - " +
                     HzLabel(m.edges.highHz) + " (coherence above " + ShortestText(kMeasuredCoherence) + ", " +
                     HzLabel(m.binHz) + " bins, " + std::to_string(a.bins) + " bins compared): ";
  if (a.bins == 0) return text + "no bin to compare";
  char digits[32];
  const auto r = std::to_chars(digits, digits + sizeof digits, a.largestDb, std::chars_format::fixed, 4);
  return text + "largest difference " + std::string(digits, r.ptr) + " dB at " + HzLabel(a.atHz);
}
