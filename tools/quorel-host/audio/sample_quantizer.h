// Samples of the filter's 64-bit result put on an integer output's grid:
// scaled by 2^(bits-1), TPDF-dithered at the least significant bit (two
// uniform values summed, from a seeded generator per channel, so runs
// repeat) and clamped to the format's range. A sample already on the grid
// is kept as it is, so digital silence and a bit-exact pass-through stay
// exact. The result is left-aligned in 32 bits, as the file library takes
// integers.
#pragma once

#include <cstdint>
#include <vector>

class SampleQuantizer {
 public:
  // bits 8 to 32; dither off rounds to the nearest step.
  SampleQuantizer(int bits, int channels, bool dither);
  void Quantize(const double* interleaved, int64_t frames, int32_t* out);

 private:
  double NextTriangular(int channel);

  int bits_;
  int channels_;
  bool dither_;
  std::vector<uint64_t> random_;  // one generator state per channel
};
