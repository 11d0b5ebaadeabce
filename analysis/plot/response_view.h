// The log-frequency view of a band: three panes over one logarithmic
// frequency axis (magnitude in dB with the band's marks, unwrapped phase in
// degrees, group delay in samples and ms), optionally with a measured
// transfer function and its coherence over the designed curves. Built as a
// scene, so tests read its axes, ticks and marks back exactly.
#pragma once

#include <string>
#include <vector>

#include "analysis/response/band_response.h"
#include "analysis/response/transfer_estimate.h"
#include "engine/band_spec.h"
#include "platform/scene.h"

namespace response_view_colours {
inline constexpr platform::Rgb kBackground{255, 255, 255};
inline constexpr platform::Rgb kGrid{222, 222, 222};
inline constexpr platform::Rgb kFrame{90, 90, 90};
inline constexpr platform::Rgb kText{30, 30, 30};
inline constexpr platform::Rgb kLevelMark{196, 52, 52};
inline constexpr platform::Rgb kFrequencyMark{120, 64, 170};
inline constexpr platform::Rgb kDesigned{28, 88, 196};
inline constexpr platform::Rgb kMeasured{236, 128, 20};
inline constexpr platform::Rgb kCoherence{40, 150, 70};
}  // namespace response_view_colours

struct ResponseViewOptions {
  int width = 1200;
  int height = 800;
  double fromHz = 10.0;  // left end of the axis; the right end is half the rate
};

// One pane as drawn: its plot rectangle (pixels) and its value range, low
// at the bottom edge, high at the top.
struct ResponsePane {
  double left = 0, top = 0, right = 0, bottom = 0;
  double low = 0, high = 0;
  double Y(double value) const { return bottom - (value - low) / (high - low) * (bottom - top); }
};

struct ResponseView {
  platform::Scene scene;
  double fromHz = 0, toHz = 0;
  ResponsePane magnitude, phase, delay;
  // x of a frequency on the shared axis (every pane has the same sides).
  double X(double hz) const;
};

// The view of the band `spec` designed at w0 and Dw (radians per sample),
// its designed curves in `rows` (ascending frequencies), and, when given,
// the measured curves.
ResponseView BuildResponseView(const BandSpec& spec, double w0, double Dw, const std::vector<ResponseRow>& rows,
                               const MeasuredResponse* measured, const ResponseViewOptions& options);

// "Elliptic band, N 10: f0 5 kHz, Df 2 kHz, G 12 dB, GB 11 dB, Gs 1 dB,
// G0 0 dB, at 48 kHz" (no Gs for the other types).
std::string BandTitle(const BandSpec& spec);

// Frequency label: "20 Hz", "500 Hz", "1 kHz", "2.5 kHz" (up to four digits).
std::string HzLabel(double hz);

// The 1-2-5 ticks of a decade axis from fromHz to toHz.
std::vector<double> FrequencyTicks(double fromHz, double toHz);
