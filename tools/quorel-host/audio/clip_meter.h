// What passes full scale in an output, per channel: for an integer output
// the samples its range cannot hold (they are clipped), for a floating-point
// output the samples past 0 dBFS (they are kept). Reported with the peak in
// dBFS and the gain that would have kept every sample within full scale.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ClipMeter {
 public:
  // integerBits 0 for a floating-point output.
  ClipMeter(int channels, int integerBits);
  // Measures interleaved frames; true when any of them passes full scale.
  bool Measure(const double* interleaved, int64_t frames);

  bool any() const { return total_ > 0; }
  int64_t count(int channel) const { return counts_[static_cast<size_t>(channel)]; }
  double peak() const { return peak_; }
  // The highest sample value the output holds (1 - 2^-(bits-1), or 1).
  double fullScale() const { return highest_; }
  // The gain in dB, rounded down to 0.01 dB, that brings the peak within full scale.
  double avoidingGainDb() const;
  // One line ("<name>: 12 samples clipped ..."), empty when nothing passed full scale.
  std::string Report(const std::string& name) const;

 private:
  bool integer_;
  double highest_;
  std::vector<int64_t> counts_;
  int64_t total_ = 0;
  double peak_ = 0;
};
