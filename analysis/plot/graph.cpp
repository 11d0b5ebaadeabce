// The plot control: window, level range, off-screen picture, and the curve
// points made from time samples (their dB spectrum) or from levels in dB.
#include "analysis/plot/graph.h"

#include "analysis/plot/plot_data.h"

Graph::Graph(platform::Window* owner, int left, int top, int right, int bottom,
             double sampleRateHz)
    : m_pOwner(owner), m_nyquistHz(sampleRateHz / 2) {
  // With a null owner there is no window yet, so the plot size stays 0 and PointArray returns
  // null.
  if (owner != nullptr)
    Create(*owner, platform::Rect{left, top, right, bottom}, "GRF", kControlId);
  // Runs after Create because the centre offset is taken from the plot height that OnCreate sets.
  SetRange(40.0);
}

Graph::~Graph() = default;

int Graph::OnCreate() {
  if (platform::ChildWindow::OnCreate() == -1) return -1;
  m_clientRect = GetClientRect();
  const int w = m_clientRect.width();
  const int h = m_clientRect.height();
  // The scene starts the plot 30 pixels from the left and 20 from the top. A client area of 450 by
  // 320 gives a plot of 400 by 300, with 20 pixels left over at the right.
  m_plotWidth = w - 50;
  m_plotHeight = h - 20;
  m_canvas = std::make_unique<platform::MemoryCanvas>(this, w, h);
  m_canvas->Fill(graph_colours::kBackground);
  // PointArray allocates only when there is no array, so one sized for an earlier plot width has
  // to be dropped here.
  m_points.reset();
  m_pointCount = 0;
  RepaintNow();
  return 0;
}

void Graph::OnPaint(platform::PaintTarget& target) {
  if (m_canvas) m_canvas->CopyTo(target, 0, 0);
}

void Graph::SetRange(double rangeDb) {
  m_bottomDb = -rangeDb;
  m_topDb = rangeDb;
  m_centreOffset = -(m_plotHeight / 2);
}

double Graph::GetRange() const { return m_topDb; }
double Graph::GetMaxLevel() const { return m_maxLevel; }
double Graph::GetMinLevel() const { return m_minLevel; }

void Graph::SetNyquist(int sampleRateHz) {
  m_nyquistHz = sampleRateHz / 2;
  RepaintNow();
}

GraphState Graph::State() const {
  GraphState s;
  s.clientWidth = m_clientRect.width();
  s.clientHeight = m_clientRect.height();
  s.plotWidth = m_plotWidth;
  s.plotHeight = m_plotHeight;
  s.halfHeight = m_plotHeight / 2;
  s.nyquistHz = m_nyquistHz;
  s.minLevel = m_minLevel;
  s.maxLevel = m_maxLevel;
  s.pixelsPerDb = m_pixelsPerDb;
  s.topDb = m_topDb;
  s.bottomDb = m_bottomDb;
  s.points = m_points.get();
  s.pointCount = m_pointCount;
  return s;
}

void Graph::Render() {
  BuildGraphScene(State(), m_scene);
  if (m_canvas && m_paintCanvas) m_canvas->Paint(m_scene);
}

void Graph::SetData(const double* samples, int count) {
  // The curve is worked out on a copy of the state, so a false result leaves the extremes, the
  // scale and the picture as they were.
  GraphState s = State();
  if (!PlotSamples(samples, count, s, PointArray())) return;
  Plotted(s);
}

void Graph::SetSpectrum(int count, double* levelsDb) {
  GraphState s = State();
  PlotLevels(levelsDb, count, s, PointArray());
  Plotted(s);
}

GraphPoint* Graph::PointArray() {
  // Allocated by the first curve and reused by every later one (the plot
  // width is fixed at creation).
  if (m_plotWidth > 0 && !m_points) m_points = std::make_unique<GraphPoint[]>(static_cast<size_t>(m_plotWidth));
  return m_points.get();
}

void Graph::Plotted(const GraphState& s) {
  // Render reads the state back from the members, so they are stored first. The repaint comes last
  // because OnPaint just copies the finished canvas.
  m_minLevel = s.minLevel;
  m_maxLevel = s.maxLevel;
  m_pixelsPerDb = s.pixelsPerDb;
  m_pointCount = s.pointCount;
  Render();
  RepaintNow();
}
