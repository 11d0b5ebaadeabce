// The limits and rules every face of the engine applies to a band: the
// highest order, the design tolerance, the gain-ordering rule and the four
// filter types with their names and accepted spellings. Only here.
#pragma once

#include <cstdint>
#include <string_view>

#include "design/design.h"

// The highest filter order the engine runs: 129 rows of the cascade. Process
// of one block of 512 samples at 48 kHz (10.7 ms of audio) takes about
// 0.3 % of the block at this order natively and 1-2 % in the 32-bit build
// under Wine (bench/process_order, docs/performance.md), which leaves room
// for a slower machine and many instances; the rows of both records take
// 54 kB. A typed or loaded order above it is held to it, one below 1 from
// saved settings becomes 1.
constexpr int32_t kMaxOrder = 256;

inline int32_t ClampOrder(int32_t n) { return n < 1 ? 1 : (n > kMaxOrder ? kMaxOrder : n); }

// The tolerance of the elliptic design's Landen sequences and degree
// equation: 2^-52, the machine epsilon of a double.
constexpr double kDesignTolerance = 2.220446049250313e-16;

// The reference gain G0 every face designs with (the dialog's G0 field is
// hidden and stays 0 dB).
constexpr double kReferenceGain = 0.0;

// Gain-ordering rule, as the dialog fits a committed gain: moves v strictly
// between 0 and r (r != 0), on r's side. r == 0 returns v unchanged.
double FitGain(double v, double r);

// Gain-ordering rule, as a request is judged: unless G equals G0 (the
// pass-through band, for which GB and Gs do not matter), GB lies strictly
// between G0 and G, and for an elliptic band Gs strictly between G0 and GB.
bool BandwidthGainInOrder(double G0, double G, double GB);
bool StopGainInOrder(double G0, double G, double GB, double Gs);  // elliptic only

// The four filter types: their number (the saved-settings value and the
// dialog list's item data), the name the dialog shows and the keyword the
// programs accept.
struct FilterTypeInfo {
  FilterType type;
  const char* name;     // "Chebyshev I"
  const char* keyword;  // "chebyshev1"
};
inline constexpr FilterTypeInfo kFilterTypes[] = {
    {Butterworth, "Butterworth", "butterworth"},
    {ChebyshevI, "Chebyshev I", "chebyshev1"},
    {ChebyshevII, "Chebyshev II", "chebyshev2"},
    {Elliptic, "Elliptic", "elliptic"},
};
constexpr int kFilterTypeCount = 4;

// Whether t is one of the four type numbers 1..4.
constexpr bool IsFilterType(int32_t t) { return t >= Butterworth && t <= Elliptic; }
// The entry of a type number; null for a number that is none.
const FilterTypeInfo* FindFilterType(int32_t t);
// The accepted spellings of a type: its keyword or its number "1".."4".
// False, and `type` untouched, for anything else.
bool ParseFilterType(std::string_view text, FilterType& type);
