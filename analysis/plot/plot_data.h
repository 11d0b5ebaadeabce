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
