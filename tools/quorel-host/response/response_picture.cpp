/*
 * Turns samples into plot state, curve points and a scene, and writes a scene out as a PNG. The
 * picture is encoded in memory first, so a failed encoding never reaches the output path.
 */
#include "tools/quorel-host/response/response_picture.h"

#include <cmath>
#include <cstdint>

#include "analysis/plot/plot_data.h"
#include "platform/headless/scene_picture.h"
#include "tools/quorel-host/audio/output_file.h"

ResponsePlot MakeResponsePlot(const double* samples, int count, int sampleRateHz) {
  ResponsePlot plot;
  GraphState& s = plot.state;
  s.clientWidth = kPlotClientWidth;
  s.clientHeight = kPlotClientHeight;
  // The curve area is 306 - 50 = 256 by 198 - 20 = 178, which makes 256 points.
  s.plotWidth = kPlotClientWidth - 50;
  s.plotHeight = kPlotClientHeight - 20;
  s.halfHeight = s.plotHeight / 2;
  s.nyquistHz = sampleRateHz / 2;
  s.topDb = kPlotRangeDb;
  s.bottomDb = -kPlotRangeDb;

  // The dialog's own curve (no transform of that length leaves no curve).
  plot.points.assign(static_cast<size_t>(s.plotWidth), GraphPoint{});
  PlotSamples(samples, count, s, plot.points.data());
  // This points into the vector's heap storage, so resizing plot.points later would leave it
  // dangling.
  s.points = plot.points.data();
  plot.scene = BuildGraphScene(s);
  return plot;
}

bool WriteScenePng(const platform::Scene& scene, int scale, const std::string& path, std::string& error) {
  std::vector<unsigned char> png;
  if (!platform::headless::EncodeScene(scene, scale, platform::headless::PictureFormat::Png, png, error)) return false;
  return WriteOutputFile(path, png.data(), png.size(), error);
}
