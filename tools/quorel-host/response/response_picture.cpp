#include "tools/quorel-host/response/response_picture.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>

#include "analysis/plot/plot_data.h"
#include "platform/headless/scene_painter.h"
#include "tools/quorel-host/audio/output_file.h"

ResponsePlot MakeResponsePlot(const double* samples, int count, int sampleRateHz) {
  ResponsePlot plot;
  GraphState& s = plot.state;
  s.clientWidth = kPlotClientWidth;
  s.clientHeight = kPlotClientHeight;
  s.plotWidth = kPlotClientWidth - 50;
  s.plotHeight = kPlotClientHeight - 20;
  s.halfHeight = s.plotHeight / 2;
  s.nyquistHz = sampleRateHz / 2;
  s.topDb = kPlotRangeDb;
  s.bottomDb = -kPlotRangeDb;

  // The dialog's own curve (no transform of that length leaves no curve).
  plot.points.assign(static_cast<size_t>(s.plotWidth), GraphPoint{});
  PlotSamples(samples, count, s, plot.points.data());
  s.points = plot.points.data();
  plot.scene = BuildGraphScene(s);
  return plot;
}

namespace {

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool WriteScenePng(const platform::Scene& scene, int scale, const std::string& path, std::string& error) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, scene.width * scale, scene.height * scale);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    error = "cannot make a picture of " + std::to_string(scene.width * scale) + " x " +
            std::to_string(scene.height * scale) + " pixels";
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  platform::headless::PaintScene(cr, scene, scale);
  cairo_destroy(cr);
  std::vector<unsigned char> png;
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, AppendBytes, &png);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot encode the picture: ") + cairo_status_to_string(status);
    return false;
  }
  return WriteOutputFile(path, png.data(), png.size(), error);
}
