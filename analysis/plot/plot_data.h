// From time samples to the plot's curve: the dB magnitude spectrum and the
// integer curve points, one per pixel column at most.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/plot/graph_scene.h"

// double to int truncating toward zero; NaN gives 0 and values beyond the
// int range are clamped (a plain conversion of those is undefined).
int32_t TruncateToInt(double v);

// Transform order for `count` samples on a plot `plotWidth` pixels wide:
// floor(log2 plotWidth) + 1 when count < plotWidth, else ceil(log2 count).
// -1 when no transform of that length exists (order outside 0..26).
int SpectrumOrder(int count, int plotWidth);

// 20*log10(|X[k]| + 1e-18) of the unscaled forward transform of the samples
// zero-padded to 2^order, for all 2^order bins. Empty for order -1.
std::vector<double> MagnitudeSpectrumDb(const double* samples, int count, int order);

// Curve points from `count` pixel heights onto a plot `plotWidth` wide:
// spread (one level every plotWidth/count pixels) when count <= plotWidth,
// thinned with the mid-range rule otherwise. `points` holds plotWidth
// entries; returns how many are valid (0 without levels or plot area).
int MakeCurvePoints(const double* heights, int count, int plotWidth, GraphPoint* points);

// The plot's curve from `count` levels in dB, drawn into `state` for its
// plotWidth, plotHeight, topDb and bottomDb: minLevel and maxLevel (kept
// without levels), pixelsPerDb, and the points, written into `points`
// (plotWidth entries, or null without a plot area) with pointCount. The
// levels are rescaled in place to pixel heights limited at the top edge.
void PlotLevels(double* levelsDb, int count, GraphState& state, GraphPoint* points);

// The same curve from time samples: their dB spectrum, its bins below half
// the transform length as the levels. False, with `state` untouched, when
// no transform of that length exists. The dialog's plot and every picture
// of it are made by this one function.
bool PlotSamples(const double* samples, int count, GraphState& state, GraphPoint* points);
