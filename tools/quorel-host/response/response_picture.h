// The picture of the dialog's plot for an impulse response, built the way
// the plot control builds it (the dB spectrum of the samples, the curve
// points, the scene) and painted into a PNG with the headless painter.
#pragma once

#include <string>
#include <vector>

#include "analysis/plot/graph_scene.h"
#include "platform/scene.h"

// The dialog's plot: client area 306 x 198, range +/-40 dB.
constexpr int kPlotClientWidth = 306;
constexpr int kPlotClientHeight = 198;
constexpr double kPlotRangeDb = 40.0;

struct ResponsePlot {
  std::vector<GraphPoint> points;  // plotWidth entries, pointCount valid
  GraphState state;                // points refers to `points`
  platform::Scene scene;
};

// The plot's state and scene after SetNyquist(sampleRateHz) and
// SetData(samples, count), the plot at its default range.
ResponsePlot MakeResponsePlot(const double* samples, int count, int sampleRateHz);

// Paints the scene at `scale` (a picture of width*scale x height*scale) and
// writes it as a PNG, atomically. False with a one-line reason.
bool WriteScenePng(const platform::Scene& scene, int scale, const std::string& path, std::string& error);
