// Builds the log-frequency view: layout, ticks, marks and curves, in the
// order they are painted (grid, frames, texts, marks, curves).
#include "analysis/plot/response_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/band_rules.h"

namespace {

using platform::Label;
using platform::Line;
using platform::PointF;
using platform::Rgb;
using platform::Stroke;

// Numbers as the labels show them, without the locale: `decimals` fixed
// digits, or with `precision` significant digits in the shortest form.
std::string Fixed(double v, int decimals) {
  char text[64];
  // Adding 0.0 turns a negative zero into a plain zero, so a tick at zero is not labelled with a
  // minus sign. A number too long for the buffer becomes "?".
  const auto r = std::to_chars(text, text + sizeof text, v + 0.0, std::chars_format::fixed, decimals);
  return r.ec == std::errc() ? std::string(text, r.ptr) : std::string("?");
}

// Trailing zeros are dropped: with four digits 0.70711 gives "0.7071" and 6.0 gives "6".
std::string General(double v, int precision = 4) {
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, v + 0.0, std::chars_format::general, precision);
  return r.ec == std::errc() ? std::string(text, r.ptr) : std::string("?");
}

// A value axis: ticks every `step` from low to high, both multiples of it.
struct Axis {
  double low = 0, high = 1, step = 1;
  int decimals = 0;
};

// About `divisions` steps of 1, 2 or 5 times a power of ten over [lo, hi].
Axis NiceAxis(double lo, double hi, int divisions) {
  // Written as a negated test so that NaN limits land here too, along with equal ones. The axis
  // then runs one unit either side of the value, which keeps the logarithm of the span below
  // finite.
  if (!(hi > lo)) {
    const double centre = std::isfinite(lo) ? lo : 0.0;
    lo = centre - 1.0;
    hi = centre + 1.0;
  }
  // For -3 to 12 in 8 divisions the raw step is 1.875 and the power 1, so the step becomes 2 and
  // the axis runs from -4 to 12. A raw step above 5 times the power, such as 7.4, keeps the
  // starting value of 10 times the power.
  const double raw = (hi - lo) / divisions;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = 10.0 * power;
  for (const double m : {1.0, 2.0, 5.0})
    if (m * power >= raw) {
      step = m * power;
      break;
    }
  Axis a;
  a.step = step;
  a.low = std::floor(lo / step) * step;
  a.high = std::ceil(hi / step) * step;
  // A step of 0.05 has a logarithm of about -1.3, which floors to -2 and gives two decimals; steps
  // of 1 or more give none. The small addend stops an exact power of ten whose logarithm comes out
  // a hair low from gaining a digit.
  a.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
  return a;
}

// The axis over finite values and the marks, with a little room above and below.
Axis AxisOver(const std::vector<double>& values, int divisions) {
  double lo = INFINITY, hi = -INFINITY;
  for (const double v : values)
    if (std::isfinite(v)) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  // With no finite value both limits become 0, and NiceAxis widens that to -1 to 1. Constant data
  // takes a similar way, since its padding is 0.
  if (!std::isfinite(lo)) lo = hi = 0.0;
  const double pad = (hi - lo) * 0.06;
  return NiceAxis(lo - pad, hi + pad, divisions);
}

// Centre of a text of `length` characters that starts (or ends) at x: the
// painter centres labels, the layout only needs an estimate of the width.
double StartingAt(double x, size_t length, double em) { return x + 0.27 * em * length; }
// Half the estimated width, taken as 0.54 em per character: five characters at size 12 are centred
// 16.2 pixels left of x.
double EndingAt(double x, size_t length, double em) { return x - 0.27 * em * length; }

Stroke MakeStroke(Rgb pen, double em, double width = 1.0) {
  Stroke s;
  s.pen = pen;
  s.width = width;
  s.emSize = em;
  s.fillLabels = true;
  return s;
}

void AddLabel(Stroke& s, const std::string& text, double x, double y) { s.labels.push_back(Label{text, PointF{x, y}}); }

}  // namespace

// Equal frequency ratios take equal widths: from 20 Hz to 20 kHz, 200 Hz lies a third of the way
// across. It needs 0 < fromHz < toHz and does not clamp, so callers filter out frequencies beyond
// the ends. The magnitude pane's edges serve for the other panes because they share the same left
// and right.
double ResponseView::X(double hz) const {
  return magnitude.left +
         (std::log(hz) - std::log(fromHz)) / (std::log(toHz) - std::log(fromHz)) * (magnitude.right - magnitude.left);
}

std::string HzLabel(double hz) { return hz < 1000.0 ? General(hz) + " Hz" : General(hz / 1000.0) + " kHz"; }

std::vector<double> FrequencyTicks(double fromHz, double toHz) {
  std::vector<double> ticks;
  // The negated tests also reject NaN. A start of zero or less has no logarithm, so it gives no
  // ticks.
  if (!(fromHz > 0) || !(toHz > fromHz)) return ticks;
  // The decades reach past both ends and the test inside trims them. For 20 Hz to 24 kHz the
  // exponents run from 1 to 5, and the ticks kept are 20, 50, 100 and so on up to 20000.
  for (int decade = static_cast<int>(std::floor(std::log10(fromHz))); decade <= std::ceil(std::log10(toHz)); ++decade)
    for (const double m : {1.0, 2.0, 5.0}) {
      const double f = m * std::pow(10.0, decade);
      // The relative tolerance keeps a tick that falls exactly on an end when the power of ten is
      // rounded slightly past it.
      if (f >= fromHz * (1 - 1e-9) && f <= toHz * (1 + 1e-9)) ticks.push_back(f);
    }
  return ticks;
}

// The frequencies in the spec are in kHz and HzLabel takes Hz, hence the factors of 1000: an f0 of
// 1.5 reads "1.5 kHz".
std::string BandTitle(const BandSpec& spec) {
  const FilterTypeInfo* info = FindFilterType(spec.type);
  std::string t = std::string(info != nullptr ? info->name : "Unknown") + " band, N " + std::to_string(spec.N) +
                  ": f0 " + HzLabel(spec.f0 * 1000.0) + ", Df " + HzLabel(spec.Df * 1000.0) + ", G " +
                  General(spec.G) + " dB, GB " + General(spec.GB) + " dB";
  if (spec.type == Elliptic) t += ", Gs " + General(spec.Gs) + " dB";
  return t + ", G0 " + General(spec.G0) + " dB, at " + HzLabel(spec.Fs * 1000.0);
}

ResponseView BuildResponseView(const BandSpec& spec, double w0, double Dw, const std::vector<ResponseRow>& rows,
                               const MeasuredResponse* measured, const ResponseViewOptions& options) {
  namespace colours = response_view_colours;
  ResponseView view;
  const double W = options.width, H = options.height;
  const double rateHz = spec.Fs * 1000.0;
  view.fromHz = options.fromHz;
  view.toHz = rateHz / 2;

  // Sizes follow the picture, so a larger one is not just emptier.
  const double k = std::clamp(std::min(W / 1200.0, H / 800.0), 0.6, 3.0);
  const double tickEm = 12.0 * k, nameEm = 13.0 * k, titleEm = 16.0 * k;
  // The margins hold the texts placed further down: value labels at the left, mark and ms labels
  // at the right, title and legend above, frequency labels below. Changing one means checking
  // those offsets, which scale with k as well.
  const double left = 84 * k, right = W - 96 * k, top = 62 * k, bottom = H - 40 * k, gap = 34 * k;
  // At 1200 by 800 the scale is 1 and 630 pixels remain for the panes: 289.8 for the magnitude and
  // 170.1 for the phase. The delay pane takes what is left down to the bottom margin, again 170.1.
  const double avail = bottom - top - 2 * gap;
  const double hm = avail * 0.46, hp = avail * 0.27;
  view.magnitude = ResponsePane{left, top, right, top + hm};
  view.phase = ResponsePane{left, top + hm + gap, right, top + hm + gap + hp};
  view.delay = ResponsePane{left, view.phase.bottom + gap, right, bottom};

  // The designed curves inside the axis, and the value ranges.
  std::vector<const ResponseRow*> shown;
  for (const ResponseRow& r : rows)
    if (r.hz >= view.fromHz * (1 - 1e-12) && r.hz <= view.toHz * (1 + 1e-12)) shown.push_back(&r);
  // The band's own levels go in first, so their mark lines fall inside the magnitude axis even
  // where the shown curve does not reach them.
  std::vector<double> db{spec.G0, spec.G, spec.GB}, degrees, samples;
  if (spec.type == Elliptic) db.push_back(spec.Gs);
  for (const ResponseRow* r : shown) {
    db.push_back(r->db);
    degrees.push_back(r->degrees);
    samples.push_back(r->samples);
  }
  const Axis dbAxis = AxisOver(db, 8), degreeAxis = AxisOver(degrees, 5), sampleAxis = AxisOver(samples, 5);
  // The panes take the rounded axis limits rather than the raw extremes. The ms axis and the
  // clamping of measured values read them later, so they are set before any drawing.
  view.magnitude.low = dbAxis.low;
  view.magnitude.high = dbAxis.high;
  view.phase.low = degreeAxis.low;
  view.phase.high = degreeAxis.high;
  view.delay.low = sampleAxis.low;
  view.delay.high = sampleAxis.high;

  Stroke grid = MakeStroke(colours::kGrid, tickEm);
  Stroke frames = MakeStroke(colours::kFrame, tickEm);
  Stroke texts = MakeStroke(colours::kText, tickEm);
  Stroke names = MakeStroke(colours::kText, nameEm);
  Stroke title = MakeStroke(colours::kText, titleEm);
  Stroke levelMarks = MakeStroke(colours::kLevelMark, nameEm);
  Stroke frequencyMarks = MakeStroke(colours::kFrequencyMark, nameEm);

  const ResponsePane* panes[3] = {&view.magnitude, &view.phase, &view.delay};
  const Axis* axes[3] = {&dbAxis, &degreeAxis, &sampleAxis};
  const char* paneNames[3] = {"magnitude (dB)", "phase (degrees)", "group delay (samples; ms at the right)"};
  const std::vector<double> ticks = FrequencyTicks(view.fromHz, view.toHz);
  for (int p = 0; p < 3; ++p) {
    const ResponsePane& pane = *panes[p];
    const Axis& axis = *axes[p];
    for (const double f : ticks) grid.lines.push_back(Line{{view.X(f), pane.top}, {view.X(f), pane.bottom}});
    // Both limits are multiples of the step, but the quotient can come out slightly below a whole
    // number; truncating it would lose the last tick.
    const int steps = static_cast<int>(std::lround((axis.high - axis.low) / axis.step));
    for (int i = 0; i <= steps; ++i) {
      // Each value is computed from its index, so rounding errors do not build up along the axis.
      const double v = axis.low + i * axis.step;
      const double y = pane.Y(v);
      grid.lines.push_back(Line{{pane.left, y}, {pane.right, y}});
      const std::string text = Fixed(v, axis.decimals);
      AddLabel(texts, text, EndingAt(pane.left - 6 * k, text.size(), tickEm), y);
    }
    frames.lines.push_back(Line{{pane.left, pane.top}, {pane.right, pane.top}});
    frames.lines.push_back(Line{{pane.right, pane.top}, {pane.right, pane.bottom}});
    frames.lines.push_back(Line{{pane.right, pane.bottom}, {pane.left, pane.bottom}});
    frames.lines.push_back(Line{{pane.left, pane.bottom}, {pane.left, pane.top}});
    const std::string name = paneNames[p];
    AddLabel(names, name, StartingAt(pane.left, name.size(), nameEm), pane.top - 12 * k);
  }
  for (const double f : ticks) AddLabel(texts, HzLabel(f), view.X(f), view.delay.bottom + 14 * k);

  // Group delay in ms on the right: its own 1-2-5 steps on the same scale.
  {
    // Milliseconds per sample: at 48 kHz, 96 samples are 2 ms.
    const double toMs = 1000.0 / rateHz;
    // NiceAxis rounds outward, so its end ticks can lie outside the pane, whose limits were
    // rounded in samples. At 48 kHz a pane of 0 to 100 samples covers about 2.08 ms; the ms axis
    // runs to 2.5 in steps of 0.5, and the tick at 2.5 ms, or 120 samples, is skipped below.
    const Axis ms = NiceAxis(view.delay.low * toMs, view.delay.high * toMs, 5);
    const int steps = static_cast<int>(std::lround((ms.high - ms.low) / ms.step));
    for (int i = 0; i <= steps; ++i) {
      const double v = ms.low + i * ms.step;
      const double samplesAt = v / toMs;
      if (samplesAt < view.delay.low - 1e-9 * ms.step || samplesAt > view.delay.high + 1e-9 * ms.step) continue;
      const std::string text = Fixed(v, ms.decimals) + " ms";
      AddLabel(texts, text, StartingAt(view.delay.right + 6 * k, text.size(), tickEm), view.delay.Y(samplesAt));
    }
  }

  AddLabel(title, BandTitle(spec), W / 2, 20 * k);

  // The band's marks: its levels across the magnitude pane, labelled at the
  // right; f0 and the two band edges (where the level is GB) as verticals.
  const ResponsePane& m = view.magnitude;
  // The line and its label go into the same stroke, so they share the mark colour.
  auto level = [&](const char* name, double v) {
    const double y = m.Y(v);
    levelMarks.lines.push_back(Line{{m.left, y}, {m.right, y}});
    const std::string text = std::string(name) + " " + General(v) + " dB";
    AddLabel(levelMarks, text, StartingAt(m.right + 6 * k, text.size(), nameEm), y);
  };
  level("G0", spec.G0);
  level("G", spec.G);
  level("GB", spec.GB);
  if (spec.type == Elliptic) level("Gs", spec.Gs);
  // f0's label above the pane over its line, the low edge's left of its
  // line and the high edge's right of it, at the bottom.
  enum class Side { Above, Left, Right };
  auto frequency = [&](const std::string& text, double hz, Side side) {
    // Skips a mark outside the shown range, for instance a band edge below fromHz, whose line
    // would be drawn beyond the pane. NaN fails the test as well.
    if (!(hz >= view.fromHz && hz <= view.toHz)) return;
    const double x = view.X(hz);
    frequencyMarks.lines.push_back(Line{{x, m.top}, {x, m.bottom}});
    const double y = side == Side::Above ? m.top - 12 * k : m.bottom - 12 * k;
    const double cx = side == Side::Above  ? x
                      : side == Side::Left ? EndingAt(x - 4 * k, text.size(), nameEm)
                                           : StartingAt(x + 4 * k, text.size(), nameEm);
    AddLabel(frequencyMarks, text, cx, y);
  };
  // The edges come from w0 and Dw, while the f0 mark comes from the spec, so the caller has to
  // pass values that belong to the same band.
  const BandEdges edges = BandEdgesHz(w0, Dw, rateHz);
  frequency("f0 " + HzLabel(spec.f0 * 1000.0), spec.f0 * 1000.0, Side::Above);
  frequency(HzLabel(edges.lowHz), edges.lowHz, Side::Left);
  frequency(HzLabel(edges.highHz), edges.highHz, Side::Right);

  // Curves, one polyline each.
  Stroke designed[3] = {MakeStroke(colours::kDesigned, tickEm, 1.6 * k), MakeStroke(colours::kDesigned, tickEm, 1.6 * k),
                        MakeStroke(colours::kDesigned, tickEm, 1.6 * k)};
  // No clamping is needed for finite values here, because the axes were built from these same
  // rows.
  for (const ResponseRow* r : shown) {
    const double x = view.X(r->hz);
    designed[0].polyline.push_back(PointF{x, view.magnitude.Y(r->db)});
    designed[1].polyline.push_back(PointF{x, view.phase.Y(r->degrees)});
    designed[2].polyline.push_back(PointF{x, view.delay.Y(r->samples)});
  }

  view.scene.width = options.width;
  view.scene.height = options.height;
  view.scene.background = colours::kBackground;
  std::vector<Stroke>& s = view.scene.strokes;
  // The strokes are copied in paint order, so anything added to grid, texts or the marks after
  // this loop would not reach the scene.
  for (Stroke* st : {&grid, &frames, &texts, &names, &title, &levelMarks, &frequencyMarks}) s.push_back(*st);
  for (Stroke& st : designed) s.push_back(st);

  if (measured != nullptr) {
    // Measured values are held inside their pane; the coherence runs from
    // 0 at the bottom of the magnitude pane to 1 at its top.
    Stroke mdb = MakeStroke(colours::kMeasured, tickEm, 1.2 * k), mdeg = mdb;
    // Coherence has its own 0 to 1 scale and is placed without the pane's dB limits.
    Stroke coh = MakeStroke(colours::kCoherence, tickEm, 1.0 * k);
    auto held = [](const ResponsePane& pane, double v) { return pane.Y(std::clamp(v, pane.low, pane.high)); };
    // The loop counts by hz, so db, degrees and coherence must each hold at least as many entries.
    for (size_t i = 0; i < measured->hz.size(); ++i) {
      const double f = measured->hz[i];
      if (!(f >= view.fromHz && f <= view.toHz)) continue;
      const double x = view.X(f);
      mdb.polyline.push_back(PointF{x, held(view.magnitude, measured->db[i])});
      mdeg.polyline.push_back(PointF{x, held(view.phase, measured->degrees[i])});
      // Pixel y grows downward, so the height is subtracted from the bottom edge: a coherence of
      // 0.25 lies a quarter of the way up.
      coh.polyline.push_back(PointF{x, m.bottom - std::clamp(measured->coherence[i], 0.0, 1.0) * (m.bottom - m.top)});
    }
    // Each legend text needs its own stroke because the pen belongs to the stroke, and its colour
    // is what ties the text to its curve.
    Stroke legend = MakeStroke(colours::kDesigned, tickEm);
    AddLabel(legend, "designed", W / 2 - 220 * k, 42 * k);
    Stroke measuredLegend = MakeStroke(colours::kMeasured, tickEm);
    AddLabel(measuredLegend, "measured", W / 2 - 120 * k, 42 * k);
    Stroke coherenceLegend = MakeStroke(colours::kCoherence, tickEm);
    AddLabel(coherenceLegend, "coherence (0 to 1 over the magnitude pane)", W / 2 + 80 * k, 42 * k);
    // Appended after the designed curves, so the measured ones are painted over them, with the
    // coherence beneath the measured magnitude. The legend appears only when there is a
    // measurement.
    for (Stroke* st : {&legend, &measuredLegend, &coherenceLegend, &coh, &mdb, &mdeg}) s.push_back(*st);
  }
  return view;
}
