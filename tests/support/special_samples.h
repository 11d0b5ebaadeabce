// A block of samples whose bits a copy must keep: subnormals of both signs,
// signed zeros, quiet and signalling NaNs with payloads and signs,
// infinities and the extremes of the normal range.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace test_support {

inline constexpr uint64_t kSpecialSampleBits[] = {
    0x0000000000000001, 0x800000000000beef, 0x000fffffffffffff, 0x0008000000000000,
    0x0000000000000000, 0x8000000000000000, 0x7ff8000000012345, 0xfff8dead0000beef,
    0x7ff0000000000001, 0xfff7ffffffffffff, 0x7ff0000000000000, 0xfff0000000000000,
    0x0010000000000000, 0x7fefffffffffffff, 0x3ff0000000000000, 0xbfe5555555555555};

inline std::vector<double> SpecialSamples(size_t n) {
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) std::memcpy(&x[i], &kSpecialSampleBits[i % std::size(kSpecialSampleBits)], 8);
  return x;
}

// The first index where the bits differ, or -1.
inline long FirstDifferentBits(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0) return static_cast<long>(i);
  return -1;
}

}  // namespace test_support
