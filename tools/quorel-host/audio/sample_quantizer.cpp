/*
 * Turns interleaved double samples into left-aligned 32-bit integers, drawing dither from one
 * generator state per channel that carries on from one Quantize call to the next.
 */
#include "tools/quorel-host/audio/sample_quantizer.h"

#include <cmath>

SampleQuantizer::SampleQuantizer(int bits, int channels, bool dither)
    : bits_(bits), channels_(channels), dither_(dither), random_(static_cast<size_t>(channels)) {
  for (int c = 0; c < channels; ++c) random_[static_cast<size_t>(c)] = 0x9e3779b97f4a7c15ULL * (c + 1) ^ 0x5eedULL;
}

// xorshift64*: small, fast and the same on every build.
double SampleQuantizer::NextTriangular(int channel) {
  uint64_t& s = random_[static_cast<size_t>(channel)];
  auto uniform = [&s] {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return static_cast<double>((s * 0x2545f4914f6cdd1dULL) >> 11) * 0x1p-53;
  };
  // Drawn in its own statement so that the order of the two draws is fixed; the difference lies
  // between -1 and 1.
  const double a = uniform();
  return a - uniform();
}

void SampleQuantizer::Quantize(const double* in, int64_t frames, int32_t* out) {
  const double scale = std::ldexp(1.0, bits_ - 1);
  const double lowest = -scale, highest = scale - 1;
  const int shift = 32 - bits_;
  const int64_t count = frames * channels_;
  for (int64_t i = 0; i < count; ++i) {
    const double v = in[i] * scale;
    double q = v;
    if (v != std::floor(v)) q = std::floor(v + 0.5 + (dither_ ? NextTriangular(static_cast<int>(i % channels_)) : 0.0));
    if (!(q >= lowest)) q = lowest;  // also a NaN, which never reaches here from a checked input
    if (q > highest) q = highest;
    // Multiplied, not shifted, since q may be negative; at 16 bits 1.0 scales to 32768, is clamped
    // to 32767 and leaves as 32767 * 65536.
    out[i] = static_cast<int32_t>(static_cast<int64_t>(q) * (int64_t{1} << shift));
  }
}
