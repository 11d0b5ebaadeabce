// The demo's own test signal: white noise with a fixed seed, an
// exponential sine sweep, then steady tones whose gain through a filter is
// measured from the RMS of output over input.
#pragma once

#include <cstdint>
#include <vector>

struct ToneSegment {
  double frequencyHz = 0;
  int64_t start = 0;   // first sample of the tone
  int64_t length = 0;  // samples
};

struct DemoSignal {
  int32_t sampleRate = 0;
  double noiseSeconds = 0, sweepSeconds = 0, toneSeconds = 0;
  double sweepFromHz = 0, sweepToHz = 0;
  std::vector<double> samples;
  std::vector<ToneSegment> tones;
};

// Noise, sweep 20 Hz - 20 kHz, then one tone per frequency, each segment
// faded in and out over a few milliseconds.
DemoSignal MakeDemoSignal(int32_t sampleRate, const std::vector<double>& toneHz);

// The samples of a tone segment where the filter has settled: after its
// transient and before the fade-out.
void SteadyPart(const ToneSegment& tone, int32_t sampleRate, int64_t& from, int64_t& count);

// 20 log10 of RMS(out) / RMS(in) over [from, from + count).
double RmsGainDb(const double* in, const double* out, int64_t from, int64_t count);
