#include "tools/quorel-host/audio/demo_signal.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr uint32_t kNoiseSeed = 20231;
constexpr double kNoiseSeconds = 2.0;
constexpr double kSweepSeconds = 4.0;
constexpr double kToneSeconds = 1.0;
constexpr double kSweepFromHz = 20.0;
constexpr double kSweepToHz = 20000.0;
constexpr double kFadeSeconds = 0.005;
// Peak levels, leaving room for a 12 dB boost below full scale.
constexpr double kNoisePeak = 0.2;
constexpr double kSweepPeak = 0.2;
constexpr double kTonePeak = 0.2;
// Where a tone counts as steady: after the filter's transient, and a whole
// number of periods of the demo's tones at 48 kHz (0.6 s).
constexpr double kSettleSeconds = 0.3;
constexpr double kSteadySeconds = 0.6;

int64_t Samples(double seconds, int32_t rate) { return static_cast<int64_t>(std::llround(seconds * rate)); }

// Raised-cosine fade of `fade` samples at both ends of [begin, begin + n).
void Fade(std::vector<double>& x, int64_t begin, int64_t n, int64_t fade) {
  fade = std::min(fade, n / 2);
  for (int64_t i = 0; i < fade; ++i) {
    const double g = 0.5 - 0.5 * std::cos(kTwoPi * 0.5 * static_cast<double>(i) / static_cast<double>(fade));
    x[static_cast<size_t>(begin + i)] *= g;
    x[static_cast<size_t>(begin + n - 1 - i)] *= g;
  }
}

}  // namespace

DemoSignal MakeDemoSignal(int32_t rate, const std::vector<double>& toneHz) {
  DemoSignal s;
  s.sampleRate = rate;
  s.noiseSeconds = kNoiseSeconds;
  s.sweepSeconds = kSweepSeconds;
  s.toneSeconds = kToneSeconds;
  s.sweepFromHz = kSweepFromHz;
  s.sweepToHz = std::min(kSweepToHz, rate * 0.45);
  const int64_t noise = Samples(kNoiseSeconds, rate);
  const int64_t sweep = Samples(kSweepSeconds, rate);
  const int64_t tone = Samples(kToneSeconds, rate);
  const int64_t fade = Samples(kFadeSeconds, rate);
  s.samples.assign(static_cast<size_t>(noise + sweep + tone * static_cast<int64_t>(toneHz.size())), 0.0);

  // White noise, uniform, the same on every run and every build: the
  // generator is fully specified; the mapping to [-1, 1) is done here.
  std::mt19937 random(kNoiseSeed);
  for (int64_t i = 0; i < noise; ++i)
    s.samples[static_cast<size_t>(i)] = kNoisePeak * (static_cast<double>(random()) / 2147483648.0 - 1.0);
  Fade(s.samples, 0, noise, fade);

  // Exponential sweep: the instantaneous frequency rises from f1 to f2 by
  // the same ratio in equal times.
  const double k = std::log(s.sweepToHz / s.sweepFromHz);
  for (int64_t i = 0; i < sweep; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double phase = kTwoPi * s.sweepFromHz * kSweepSeconds / k * (std::exp(t * k / kSweepSeconds) - 1.0);
    s.samples[static_cast<size_t>(noise + i)] = kSweepPeak * std::sin(phase);
  }
  Fade(s.samples, noise, sweep, fade);

  int64_t at = noise + sweep;
  for (double f : toneHz) {
    for (int64_t i = 0; i < tone; ++i)
      s.samples[static_cast<size_t>(at + i)] = kTonePeak * std::sin(kTwoPi * f * static_cast<double>(i) / rate);
    Fade(s.samples, at, tone, fade);
    s.tones.push_back(ToneSegment{f, at, tone});
    at += tone;
  }
  return s;
}

void SteadyPart(const ToneSegment& tone, int32_t rate, int64_t& from, int64_t& count) {
  from = tone.start + Samples(kSettleSeconds, rate);
  count = std::min(Samples(kSteadySeconds, rate), tone.start + tone.length - from);
}

double RmsGainDb(const double* in, const double* out, int64_t from, int64_t count) {
  double inEnergy = 0, outEnergy = 0;
  for (int64_t i = from; i < from + count; ++i) {
    inEnergy += in[i] * in[i];
    outEnergy += out[i] * out[i];
  }
  return 10.0 * std::log10(outEnergy / inEnergy);
}
