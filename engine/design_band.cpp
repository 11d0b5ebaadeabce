/*
 * Turns a band's requested fields into filter rows or a reason code. DesignBand is the full path:
 * it checks the request, allocates a Cascade sized for the order, and lets DesignRows fill it
 * through a view of raw pointers. DesignRows picks the design routine by type, then puts the rows
 * just written through CheckRunnable and CheckDesign, so a design is judged by its actual
 * coefficients. The order matters: DesignRows repeats none of the request rules, and the arrays
 * must exist before it writes.
 */
#include "engine/design_band.h"

#include <cmath>
#include <string>

#include "engine/band_rules.h"
#include "engine/filter_kernel.h"

namespace {

bool AllFinite(const double* p, int32_t count) {
  // A null array counts as not finite, so CheckRunnable refuses it instead of reading through it.
  if (!p) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!std::isfinite(p[i])) return false;
  return true;
}

// Both comparisons are false for a NaN, so a NaN frequency is refused without a test of its own.
bool BelowNyquist(double f, double Fs) { return f > 0 && f < Fs / 2; }

}  // namespace

Cascade Cascade::ForOrder(int32_t n) {
  Cascade c;
  c.N = n;
  c.L = sectionCount(n);
  // One row more than sectionCount(n), the same count DesignRows passes to CheckRunnable; the two
  // must change together.
  const size_t rows = static_cast<size_t>(c.L) + 1;
  c.analogNum.assign(kAnalogRowWidth * rows, 0.0);
  c.analogDen.assign(kAnalogRowWidth * rows, 0.0);
  c.protoNum.assign(kProtoRowWidth * rows, 0.0);
  c.protoDen.assign(kProtoRowWidth * rows, 0.0);
  c.num.assign(kDigitalRowWidth * rows, 0.0);
  c.den.assign(kDigitalRowWidth * rows, 0.0);
  return c;
}

// The view owns nothing: its pointers hold only while this cascade lives and its arrays are not
// resized.
SectionCascade Cascade::view() {
  return SectionCascade{analogNum.data(), analogDen.data(), protoNum.data(), protoDen.data(), num.data(), den.data()};
}

const char* DesignErrorRule(DesignError error) {
  switch (error) {
    case DesignError::None: return "the band may be designed";
    case DesignError::UnknownType: return "the type must be 1..4 or butterworth, chebyshev1, chebyshev2, elliptic";
    case DesignError::OrderOutOfRange: {
      // Static, so the text is built once and the returned pointer stays valid after the call.
      static const std::string rule = "the order must be a whole number from 1 to " + std::to_string(kMaxOrder);
      return rule.c_str();
    }
    case DesignError::RateNotPositive: return "the sample rate must be a positive number";
    case DesignError::CentreOutOfRange: return "the centre frequency must be above 0 and below half the sample rate";
    case DesignError::BandwidthOutOfRange: return "the bandwidth must be above 0 and below half the sample rate";
    case DesignError::GainNotFinite: return "the gains must be finite numbers";
    case DesignError::BandwidthGainOutOfOrder: return "GB must lie strictly between G0 and G";
    case DesignError::StopGainOutOfOrder: return "Gs must lie strictly between G0 and GB for an elliptic band";
    case DesignError::NotFinite: return "the design gives coefficients that are not finite";
    case DesignError::NotStable: return "the design gives a section that is not stable";
    case DesignError::PoleTooNearCircle:
      return "every pole must keep the margin from the unit circle that the filter holds in double precision";
    case DesignError::GainNotRealised: return "the design must realise the asked gains within 0.01 dB";
  }
  return "unknown reason";
}

DesignError CheckBandRequest(const BandSpec& s) {
  if (!IsFilterType(s.type)) return DesignError::UnknownType;
  if (s.N < 1 || s.N > kMaxOrder) return DesignError::OrderOutOfRange;
  if (!(std::isfinite(s.Fs) && s.Fs > 0)) return DesignError::RateNotPositive;
  if (!BelowNyquist(s.f0, s.Fs)) return DesignError::CentreOutOfRange;
  if (!BelowNyquist(s.Df, s.Fs)) return DesignError::BandwidthOutOfRange;
  const bool elliptic = s.type == Elliptic;
  // Gs is looked at for an elliptic band only; other types may leave it at any value. Finiteness
  // comes before the order rules, so those compare real numbers.
  if (!std::isfinite(s.G0) || !std::isfinite(s.G) || !std::isfinite(s.GB) || (elliptic && !std::isfinite(s.Gs)))
    return DesignError::GainNotFinite;
  if (!BandwidthGainInOrder(s.G0, s.G, s.GB)) return DesignError::BandwidthGainOutOfOrder;
  if (elliptic && !StopGainInOrder(s.G0, s.G, s.GB, s.Gs)) return DesignError::StopGainOutOfOrder;
  return DesignError::None;
}

DesignError CheckRunnable(const SectionCascade& c, int32_t rows, double w0) {
  if (rows < 1 || !std::isfinite(w0)) return DesignError::NotFinite;
  if (!AllFinite(c.protoNum, rows * kProtoRowWidth) || !AllFinite(c.protoDen, rows * kProtoRowWidth) ||
      !AllFinite(c.num, rows * kDigitalRowWidth) || !AllFinite(c.den, rows * kDigitalRowWidth))
    return DesignError::NotFinite;
  for (int32_t k = 0; k < rows; ++k) {
    const double q1 = c.protoDen[k * kProtoRowWidth + 1];
    const double q2 = c.protoDen[k * kProtoRowWidth + 2];
    // With q1 = -1.8, q2 = 0.81 passes, since 1.8 < 1.81, while q2 = 0.8 fails, since 1.8 < 1.8 is
    // false.
    if (!(std::fabs(q2) < 1.0 && std::fabs(q1) < 1.0 + q2)) return DesignError::NotStable;
  }
  return DesignError::None;
}

DesignTarget DesignTargetOf(const BandSpec& s) {
  DesignTarget b;
  b.type = s.type;
  b.N = s.N;
  b.G0 = s.G0;
  b.G = s.G;
  b.GB = s.GB;
  b.Gs = s.Gs;
  b.w0 = RadiansPerSample(s.f0, s.Fs);
  b.Dw = RadiansPerSample(s.Df, s.Fs);
  return b;
}

DesignError DesignRows(const BandSpec& s, const SectionCascade& c, DesignCheck* check) {
  const double w0 = RadiansPerSample(s.f0, s.Fs);
  const double Dw = RadiansPerSample(s.Df, s.Fs);
  switch (s.type) {
    case Butterworth: designButterworth(s.N, s.G0, s.G, s.GB, w0, Dw, c); break;
    case ChebyshevI: designChebyshev1(s.N, s.G0, s.G, s.GB, w0, Dw, c); break;
    case ChebyshevII: designChebyshev2(s.N, s.G0, s.G, s.GB, w0, Dw, c); break;
    case Elliptic: designElliptic(s.N, s.G0, s.G, s.GB, w0, Dw, s.Gs, kDesignTolerance, c); break;
    default: return DesignError::UnknownType;
  }
  const DesignError runnable = CheckRunnable(c, sectionCount(s.N) + 1, w0);
  // An unstable design's margins are still reported to a caller that asks.
  if (runnable != DesignError::None && !(runnable == DesignError::NotStable && check)) return runnable;
  // The rotation the running filter turns its delays by.
  double cosine, sine;
  RotationCoefficients(w0, &cosine, &sine);
  // Stands in when the caller passes no check, because CheckDesign needs somewhere to write its
  // verdict.
  DesignCheck local;
  DesignCheck& result = check ? *check : local;
  CheckDesign(DesignTargetOf(s), c, cosine, sine, result);
  // NotStable gets this far only when a check was given, and it outranks whatever verdict
  // CheckDesign reached.
  if (runnable != DesignError::None) return runnable;
  switch (result.verdict) {
    case CheckVerdict::Accepted: return DesignError::None;
    case CheckVerdict::PoleMargin: return DesignError::PoleTooNearCircle;
    case CheckVerdict::Gain: return DesignError::GainNotRealised;
  }
  return DesignError::GainNotRealised;
}

DesignOutcome DesignBand(const BandSpec& spec) {
  DesignOutcome out;
  out.error = CheckBandRequest(spec);
  if (!out.ok()) return out;
  // Allocated only after the request passed, so N is within 1..kMaxOrder when it sets the array
  // sizes.
  Cascade c = Cascade::ForOrder(spec.N);
  c.w0 = RadiansPerSample(spec.f0, spec.Fs);
  c.Dw = RadiansPerSample(spec.Df, spec.Fs);
  // Passing the check makes DesignRows fill in the margins even for an unstable design, so a
  // failed outcome can still carry them.
  out.error = DesignRows(spec, c.view(), &out.check);
  if (out.ok()) out.cascade = std::move(c);
  return out;
}
