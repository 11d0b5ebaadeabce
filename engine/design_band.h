// The one design entry of the engine: a band's fields to the cascade that
// runs, or the reason it may not.
#pragma once

#include <cstdint>

#include "design/design.h"
#include "design/design_check.h"
#include "engine/band_spec.h"
#include "engine/cascade.h"

// Why a band is not designed or its design may not run. Reasons may be added;
// a caller that reports them uses DesignErrorRule for the text.
enum class DesignError {
  None,
  // The request rules (CheckBandRequest).
  UnknownType,              // type not 1..4
  OrderOutOfRange,          // N not 1..kMaxOrder
  RateNotPositive,          // Fs not a finite number above 0
  CentreOutOfRange,         // f0 not above 0 and below Fs/2
  BandwidthOutOfRange,      // Df not above 0 and below Fs/2
  GainNotFinite,            // G0, G, GB or (elliptic) Gs not a finite number
  BandwidthGainOutOfOrder,  // GB not strictly between G0 and G
  StopGainOutOfOrder,       // elliptic Gs not strictly between G0 and GB
  // The design itself (CheckRunnable).
  NotFinite,  // a coefficient or w0 is not finite
  NotStable,  // a prototype denominator is not strictly stable
  // The design check (CheckDesign, design/design_check.h), on a design that
  // is finite and stable: the details are in the DesignCheck.
  PoleTooNearCircle,  // a pole closer to the unit circle than the design needs
  GainNotRealised,    // a realised gain more than kGainToleranceDb from the asked one
};

// The rule a reason breaks, as a short sentence without a final stop, e.g.
// "the order must be a whole number from 1 to 256".
const char* DesignErrorRule(DesignError error);

// The rules a requested band must follow before it is designed.
DesignError CheckBandRequest(const BandSpec& spec);

// Whether rows 0..rows-1 may run: every coefficient of protoNum, protoDen,
// num and den finite, w0 finite, and every prototype denominator (1, q1, q2)
// strictly stable: |q2| < 1 and |q1| < 1 + q2 (for a first-order row, q2 = 0,
// that is |q1| < 1). No rows may not run either (NotFinite).
DesignError CheckRunnable(const SectionCascade& rows, int32_t rowCount, double w0);

// The design step on caller-owned rows (sectionCount(spec.N) + 1 of each
// array), at w0 and Dw of RadiansPerSample(f0 and Df, Fs), then the check of
// CheckRunnable and, when that passes, the design check run with the
// kernel's rotation coefficients (its result in *check when given). No
// request rules, no allocation: the module designs the values its dialog and
// saved settings hold into its records with it. An unknown type designs
// nothing (UnknownType).
DesignError DesignRows(const BandSpec& spec, const SectionCascade& rows, DesignCheck* check = nullptr);

// The band of a spec as the design check takes it.
DesignTarget DesignTargetOf(const BandSpec& spec);

// The cascade of a requested band, or why there is none.
struct DesignOutcome {
  Cascade cascade;  // the design when ok(); empty otherwise
  DesignError error = DesignError::None;
  DesignCheck check;  // the design check's findings, when the design got that far
  bool ok() const { return error == DesignError::None; }
};

// Checks the request rules, designs into a new cascade and checks that it may
// run. Throws std::bad_alloc only when the rows do not fit in memory.
DesignOutcome DesignBand(const BandSpec& spec);
