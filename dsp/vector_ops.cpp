// Real vector operations: statistics, clipping, scaling, offset, logarithm.
#include <bit>
#include <cmath>
#include <cstdint>

#include "dsp/dsp.h"

namespace {

constexpr uint64_t kSignBit = 0x8000000000000000ull;
constexpr uint64_t kExponentBits = 0x7FF0000000000000ull;
constexpr uint64_t kMantissaBits = 0x000FFFFFFFFFFFFFull;
constexpr uint64_t kQuietBit = 0x0008000000000000ull;
constexpr uint64_t kNegativeQuietNaN = 0xFFF8000000000000ull;
constexpr uint64_t kPositiveQuietNaN = 0x7FF8000000000000ull;

// Checks the pointer before the length, so a null array with a bad length reports
// StatusNullPointer.
DspStatus CheckArray(const void* p, int len) {
  if (p == nullptr) return StatusNullPointer;
  if (len <= 0) return StatusBadLength;
  return StatusOk;
}

}  // namespace

DspStatus VecMax(const double* src, int len, double* max) {
  if (src == nullptr || max == nullptr) return StatusNullPointer;
  if (len <= 0) return StatusBadLength;
  // A NaN never compares greater, so it never replaces the current extreme.
  double m = src[0];
  // A NaN in src[0] stays the result, since no comparison with it is true.
  for (int i = 1; i < len; ++i) {
    if (src[i] > m) m = src[i];
  }
  *max = m;
  return StatusOk;
}

DspStatus VecMin(const double* src, int len, double* min) {
  if (src == nullptr || min == nullptr) return StatusNullPointer;
  if (len <= 0) return StatusBadLength;
  double m = src[0];
  for (int i = 1; i < len; ++i) {
    if (src[i] < m) m = src[i];
  }
  *min = m;
  return StatusOk;
}

DspStatus VecClipAbove(double* p, int len, double level) {
  if (DspStatus s = CheckArray(p, len); s != StatusOk) return s;
  for (int i = 0; i < len; ++i) {
    // NaN elements fail the comparison and stay as they are; a NaN level clips nothing.
    if (p[i] > level) p[i] = level;
  }
  return StatusOk;
}

DspStatus VecScale(double c, double* p, int len) {
  if (DspStatus s = CheckArray(p, len); s != StatusOk) return s;
  if (c == 1.0) return StatusOk;
  // Negative zero also compares equal here, so every element becomes +0.0 whatever the signs were.
  if (c == 0.0) {
    // Zero wipes everything, infinities and NaNs included.
    for (int i = 0; i < len; ++i) p[i] = 0.0;
    return StatusOk;
  }
  for (int i = 0; i < len; ++i) p[i] *= c;
  return StatusOk;
}

DspStatus VecAddScalar(double c, double* p, int len) {
  if (DspStatus s = CheckArray(p, len); s != StatusOk) return s;
  // Returning early leaves -0.0 elements untouched, whereas adding +0.0 would turn them into +0.0.
  if (c == 0.0) return StatusOk;
  for (int i = 0; i < len; ++i) p[i] += c;
  return StatusOk;
}

DspStatus VecLn(double* p, int len) {
  if (DspStatus s = CheckArray(p, len); s != StatusOk) return s;
  // Holds the first warning only, while the loop still runs to the end: {0, -1} becomes {-inf,
  // NaN} and returns WarnLogOfZero.
  DspStatus pending = StatusOk;
  for (int i = 0; i < len; ++i) {
    const uint64_t bits = std::bit_cast<uint64_t>(p[i]);
    const bool isNaN = (bits & kExponentBits) == kExponentBits && (bits & kMantissaBits) != 0;
    // Tested first, so -0.0, -infinity and NaNs with the sign bit set all land here and count as
    // negative.
    if (bits & kSignBit) {
      p[i] = std::bit_cast<double>(kNegativeQuietNaN);
      if (pending == StatusOk) pending = WarnLogOfNegative;
    } else if (isNaN && (bits & kQuietBit)) {
      p[i] = std::bit_cast<double>(kPositiveQuietNaN);
    } else if (bits == 0) {
      p[i] = -INFINITY;
      if (pending == StatusOk) pending = WarnLogOfZero;
    } else {
      // Positive finite values, +infinity and positive signalling NaNs reach the library call.
      p[i] = std::log(p[i]);
    }
  }
  return pending;
}
