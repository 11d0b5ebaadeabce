// The plot control: a bordered child window that shows a magnitude spectrum
// in dB over frequency. Its picture is rendered off-screen into a memory
// canvas; painting only copies the canvas to the window.
#pragma once

#include <cstdint>
#include <memory>

#include "analysis/plot/graph_scene.h"
#include "platform/scene.h"
#include "platform/window.h"

class Graph : public platform::ChildWindow {
 public:
  // Creates the visible bordered child of `owner` in the given rectangle of
  // the owner's client area (title "GRF", id 123456), range +/-40 dB.
  Graph(platform::Window* owner, int left, int top, int right, int bottom, double sampleRateHz);
  ~Graph() override;

  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  static constexpr int kControlId = 123456;

  // Level range -rangeDb ... +rangeDb; no redraw (callers follow with SetData).
  void SetRange(double rangeDb);
  double GetRange() const;
  double GetMaxLevel() const;
  double GetMinLevel() const;
  // Nyquist frequency for the labels (sampleRateHz / 2, integer division);
  // repaints the current picture, the labels follow at the next Render.
  void SetNyquist(int sampleRateHz);

  // Magnitude spectrum in dB of the first `count` samples, then plotted.
  void SetData(const double* samples, int count);
  // Plots `count` levels in dB; the array is rescaled in place to pixel heights.
  void SetSpectrum(int count, double* levelsDb);
  // Builds the scene of the current state and paints it on the canvas
  // (unless painting is off, see SetCanvasPainting).
  void Render();

  // With painting off, Render builds the scene but leaves the canvas as it
  // is: for measuring the plot's own work without the painter. On by default.
  void SetCanvasPainting(bool on) { m_paintCanvas = on; }

  const platform::Scene& scene() const { return m_scene; }
  // The off-screen picture; exists once the window has been created.
  const platform::MemoryCanvas& canvas() const { return *m_canvas; }

  // The state the picture is built from (for tests and tools).
  GraphState State() const;
  int PointCount() const { return m_pointCount; }
  const GraphPoint* Points() const { return m_points.get(); }

 protected:
  int OnCreate() override;
  void OnPaint(platform::PaintTarget& target) override;

 private:
  // The point array for a new curve (none without a plot area).
  GraphPoint* PointArray();
  // Takes the curve's extremes, scale and point count, then renders and
  // repaints.
  void Plotted(const GraphState& s);

  platform::GraphicsSession m_graphics;  // started for the control's life
  platform::Window* m_pOwner = nullptr;
  std::unique_ptr<platform::MemoryCanvas> m_canvas;  // off-screen picture, client size
  double m_minLevel = 0.0;
  double m_maxLevel = 0.0;
  double m_pixelsPerDb = 0.0;
  int m_plotWidth = 0;
  int m_plotHeight = 0;
  platform::Rect m_clientRect{0, 0, 0, 0};
  double m_nyquistHz = 0.0;
  // m_plotWidth entries (see PointArray).
  std::unique_ptr<GraphPoint[]> m_points;
  int m_pointCount = 0;
  double m_bottomDb = -40.0;
  double m_topDb = 40.0;
  double m_centreOffset = 0.0;
  platform::Scene m_scene;  // rebuilt in place by every Render
  bool m_paintCanvas = true;
};
