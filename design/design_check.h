// The check of a designed cascade against the band it was asked for: the
// pole margin of every row as the running filter realises it, and the gains
// it realises at f0, at the two band edges and (Chebyshev II, elliptic) the
// highest stop-band gain. Standard library only; allocates nothing.
#pragma once

#include <cstdint>

#include "design/design.h"

// The band as asked: gains in dB, frequencies in radians per sample.
struct DesignTarget {
  FilterType type = Butterworth;
  int32_t N = 1;
  double G0 = 0.0, G = 0.0, GB = 0.0, Gs = 0.0;
  double w0 = 0.0, Dw = 0.0;
};

// Realised gains may differ from the asked ones by this much.
constexpr double kGainToleranceDb = 0.01;

// How far the running filter's rounding can move a pole radially. The
// filter runs each prototype row with its delays realised as rotations by w0
// (c = cos w0, d = sin w0); every step rounds each feedback product and sum
// to double, which moves a pole by at most 4 units of 2^-53 (2 in the
// rotation, 1 in q2 through r² = q2, 1 for the sum that feeds it back).
constexpr double kRoundingPoleShift = 4.0 * 1.1102230246251565e-16;

// A pole at margin m = 1 − |p| moved by δ changes the gain near it by up to
// (20/ln 10)·δ/m dB. A design is accepted when its own gain error e plus
// that change stays within the tolerance: m ≥ (20/ln 10)·δ/(0.01 − e). The
// least margin any design needs (e = 0) is about 3.86e-13.
constexpr double kDbPerRelativeGain = 8.685889638065037;  // 20/ln 10
constexpr double kPoleMarginLeast = kDbPerRelativeGain * kRoundingPoleShift / kGainToleranceDb;

enum class CheckVerdict {
  Accepted,
  PoleMargin,  // a pole lies closer to the unit circle than the design needs (or outside it)
  Gain,        // a realised gain differs from the asked one by more than kGainToleranceDb
};

enum class GainPoint { Centre, LowerEdge, UpperEdge, StopBand };

struct DesignCheck {
  CheckVerdict verdict = CheckVerdict::Accepted;
  // The row whose pole lies nearest the unit circle, that margin (negative
  // for a pole outside it) and the margin the design needs: kPoleMarginLeast
  // when the margin is below it (the gains are then not judged), otherwise
  // the one its gain error leaves room for.
  int32_t marginRow = 0;
  double margin = 1.0;
  double marginNeeded = kPoleMarginLeast;
  // The point whose realised gain is furthest from the asked one, its
  // frequency in radians per sample and both gains in dB.
  GainPoint gainPoint = GainPoint::Centre;
  double gainFrequency = 0.0;
  double gainAsked = 0.0;
  double gainRealised = 0.0;

  bool accepted() const { return verdict == CheckVerdict::Accepted; }
};

// Checks rows 0..sectionCount(band.N) of `rows` (their protoNum and
// protoDen, as the running filter reads them) run with rotation
// coefficients c and d. A flat band (G equal to G0) is checked at f0 alone.
void CheckDesign(const DesignTarget& band, const SectionCascade& rows, double c, double d, DesignCheck& out);

const char* GainPointName(GainPoint point);
