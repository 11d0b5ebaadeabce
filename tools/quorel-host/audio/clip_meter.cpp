/*
 * Gathers per-channel counts and one common peak as blocks pass through Measure, then turns them
 * into a single report line. Nothing resets the totals, so one object covers one output from start
 * to end.
 */
#include "tools/quorel-host/audio/clip_meter.h"

#include <charconv>
#include <cmath>

namespace {

std::string Fixed2(double v, bool sign) {
  char buffer[48];
  char* p = buffer;
  if (sign && v >= 0) *p++ = '+';
  const auto r = std::to_chars(p, buffer + sizeof buffer, v, std::chars_format::fixed, 2);
  return std::string(buffer, r.ptr);
}

}  // namespace

// For 16 bits the limit is 1 - 2^-15, about 0.99997.
ClipMeter::ClipMeter(int channels, int integerBits)
    : integer_(integerBits > 0),
      highest_(integerBits > 0 ? 1.0 - std::ldexp(1.0, 1 - integerBits) : 1.0),
      counts_(static_cast<size_t>(channels), 0) {}

// total_ runs across calls, so comparing it with its value on entry tells whether this block added
// anything. A NaN fails every comparison here and changes neither counts nor peak.
bool ClipMeter::Measure(const double* in, int64_t frames) {
  const int64_t before = total_;
  const size_t channels = counts_.size();
  for (int64_t i = 0; i < frames; ++i) {
    for (size_t c = 0; c < channels; ++c) {
      const double v = in[static_cast<size_t>(i) * channels + c];
      const double magnitude = std::fabs(v);
      if (magnitude > peak_) peak_ = magnitude;
      // An integer format holds -1 but not +1.
      if (v > highest_ || v < -1.0) ++counts_[c], ++total_;
    }
  }
  return total_ > before;
}

double ClipMeter::avoidingGainDb() const {
  if (peak_ <= highest_) return 0.0;
  // Rounding down never leaves the cut too small: a peak of 2 against a limit of 1 needs -6.0206
  // dB and gives -6.03.
  return std::floor(20.0 * std::log10(highest_ / peak_) * 100.0) / 100.0;
}

std::string ClipMeter::Report(const std::string& name) const {
  // Past this point at least one sample was counted, so peak_ is above zero, as the logarithm
  // below needs.
  if (!any()) return "";
  std::string perChannel;
  for (size_t c = 0; c < counts_.size(); ++c) {
    if (counts_[c] == 0) continue;
    if (!perChannel.empty()) perChannel += ", ";
    perChannel += "channel " + std::to_string(c + 1) + ": " + std::to_string(counts_[c]);
  }
  std::string line = name + ": " + std::to_string(total_) +
                     (integer_ ? " samples clipped at full scale (" : " samples past 0 dBFS, kept in the floating-point output (") +
                     perChannel + "); peak " + Fixed2(20.0 * std::log10(peak_), true) + " dBFS; a gain of " +
                     Fixed2(avoidingGainDb(), false) + " dB would " +
                     (integer_ ? "have avoided it" : "bring them within full scale");
  return line;
}
