// Redesign of a band with the headless dialog, as a committed field runs it:
//   Redesign/type/N/block - the whole call (dialog fields read back, design,
//       copy into the live record, ComputeResponse, ComputeImpulseResponse,
//       the plot's transform, SetSpectrum, the scene and its painting)
//   RedesignShown/type/N/block - the same with the dialog shown on the
//       plot's panel, as a user commits a field: the plot's new picture is
//       also put on the screen (with Wine's window system for the 32-bit
//       build) before the call returns
//   RedesignNoPaint/type/N/block - the same with the plot's painting off
//       (Graph::SetCanvasPainting(false)): the scene is built, the canvas is
//       not painted; the redesign without the painter, measured
//   StageCheck/type/N - the design check alone (CheckDesign on the band's
//       designed rows with the kernel's rotation), as every redesign runs it
//       inside DesignRows; N up to the highest order
//   Stage_*/block - the stages of an elliptic N = 10 redesign alone:
//       Design, Response, ImpulseResponse, PlotSetData (transform, scene and
//       painting), PlotSetDataNoPaint (transform and scene), Paint (painting
//       the finished scene into a canvas of the plot's size).
// Gains: G 12 dB, GB 11 dB, Gs 0.01 dB; f0 5 kHz, Df 1 kHz, 48 kHz. The
// whole-redesign benchmarks alternate G between 12 and 12.5 dB (the edited
// record's G, set before each call as a commit sets it; the field's text,
// which the redesign reads only for its flat test, stays "12"), so every redesign draws a new curve and new
// level labels, as a user's change does; a painter that keeps what did not
// change keeps only what truly stays.
#include <benchmark/benchmark.h>

#include "bench/bench_register.h"

#include <memory>
#include <string>

#include "analysis/plot/graph.h"
#include "design/design_check.h"
#include "engine/cascade.h"
#include "engine/design_band.h"
#include "engine/filter_kernel.h"
#include "module/plugin.h"
#include "tools/quorel-host/loading/host_session.h"

// After the module's headers: <windows.h> defines `cdecl` as a macro, which
// would change their calling-convention attribute.
#ifdef _WIN32
#include <windows.h>
#undef SendMessage
#else
#include "platform/headless/user.h"
#endif

namespace {

struct Effect {
  Effect(int type, int order, int block) : host(block, 48000) {
    host.SetRecording(false);
    fx = static_cast<PlugIn*>(host.CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); }));
    fx->filterType = type;
    fx->dialog.Field(3018).SetText("12");
    fx->dialog.Field(3003).SetText("11");
    fx->dialog.Field(3008).SetText(std::to_string(order).c_str());
    BandRecord& edited = fx->records[kEditedRecord];
    edited.G = 12.0;
    edited.GB = 11.0;
    edited.Gs = 0.01;
    edited.changed = true;
    fx->Redesign();  // sizes the rows for the order
  }
  ~Effect() { host.Destroy(); }
  BandRecord& edited() { return fx->records[kEditedRecord]; }

  HostSession host;
  PlugIn* fx = nullptr;
};

const char* TypeName(int type) {
  switch (type) {
    case 1: return "butterworth";
    case 2: return "chebyshev1";
    case 3: return "chebyshev2";
    default: return "elliptic";
  }
}

// The next of two bands: G 12 dB and 12.5 dB in turn.
void Alternate(Effect& e, bool& high) {
  high = !high;
  e.edited().G = high ? 12.5 : 12.0;
  e.edited().changed = true;
}

// A design the check refused would leave the effect's first band running
// and time a refusal.
void ExpectRunning(benchmark::State& st, Effect& e, int order) {
  if (e.fx->records[kLiveRecord].rows() != order / 2 + 1 || e.fx->dialog.GetItemText(3013, 64) != "OK!")
    st.SkipWithError("the effect does not run the band");
}

void Redesign(benchmark::State& st) {
  Effect e(int(st.range(0)), int(st.range(1)), int(st.range(2)));
  bool high = false;
  for (auto _ : st) {
    Alternate(e, high);
    benchmark::DoNotOptimize(e.fx->Redesign());
  }
  ExpectRunning(st, e, int(st.range(1)));
  st.SetLabel(TypeName(int(st.range(0))));
}

// Delivers what waits in the thread's queue, as the host's message loop does
// between a user's edits.
void PumpMessages() {
#ifdef _WIN32
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
#else
  platform::headless::PumpMessages();
#endif
}

void RedesignShown(benchmark::State& st) {
  Effect e(int(st.range(0)), int(st.range(1)), int(st.range(2)));
  Graph* plot = e.fx->dialog.GetPlot(0);
  if (plot == nullptr) return st.SkipWithError("no plot");
  e.fx->dialog.Show(true);
  e.fx->dialog.OnFft();  // the plot's panel
  PumpMessages();
  if (!plot->IsVisible()) return st.SkipWithError("the plot is not shown");
  bool high = false;
  for (auto _ : st) {
    Alternate(e, high);
    benchmark::DoNotOptimize(e.fx->Redesign());
    PumpMessages();
  }
  ExpectRunning(st, e, int(st.range(1)));
  e.fx->dialog.Show(false);
  PumpMessages();
  st.SetLabel(TypeName(int(st.range(0))));
}

void RedesignNoPaint(benchmark::State& st) {
  Effect e(int(st.range(0)), int(st.range(1)), int(st.range(2)));
  Graph* plot = e.fx->dialog.GetPlot(0);
  if (plot == nullptr) return st.SkipWithError("no plot");
  plot->SetCanvasPainting(false);
  bool high = false;
  for (auto _ : st) {
    Alternate(e, high);
    benchmark::DoNotOptimize(e.fx->Redesign());
  }
  ExpectRunning(st, e, int(st.range(1)));
  st.SetLabel(TypeName(int(st.range(0))));
}

void StageDesign(benchmark::State& st) {
  Effect e(Elliptic, 10, int(st.range(0)));
  BandRecord& r = e.edited();
  for (auto _ : st) {
    designElliptic(r.N, r.G0, r.G, r.GB, r.w0, r.Dw, r.Gs, e.fx->tolerance, r.cascade());
    benchmark::ClobberMemory();
  }
}

void StageCheck(benchmark::State& st) {
  BandSpec spec;
  spec.type = static_cast<FilterType>(st.range(0));
  spec.N = int32_t(st.range(1));
  spec.Fs = 48.0;
  spec.f0 = 5.0;
  spec.Df = 1.0;
  spec.G = 12.0;
  spec.GB = spec.type == ChebyshevII ? 1.0 : 11.0;
  spec.Gs = 0.01;
  Cascade rows = Cascade::ForOrder(spec.N);
  DesignCheck check;
  DesignRows(spec, rows.view(), &check);
  const DesignTarget target = DesignTargetOf(spec);
  double c, d;
  RotationCoefficients(target.w0, &c, &d);
  for (auto _ : st) {
    CheckDesign(target, rows.view(), c, d, check);
    benchmark::DoNotOptimize(check.margin);
  }
  st.SetLabel(std::string(TypeName(int(st.range(0)))) + (check.accepted() ? " accepted" : " refused"));
}

void AllChecks(benchmark::internal::Benchmark* b) {
  for (int order : {10, 64, 256})
    for (int type = 1; type <= 4; ++type) b->Args({type, order});
  b->ArgNames({"type", "N"})->Unit(benchmark::kMicrosecond);
}

void StageResponse(benchmark::State& st) {
  Effect e(Elliptic, 10, int(st.range(0)));
  for (auto _ : st) {
    e.fx->ComputeResponse();
    benchmark::ClobberMemory();
  }
}

void StageImpulseResponse(benchmark::State& st) {
  Effect e(Elliptic, 10, int(st.range(0)));
  for (auto _ : st) {
    e.fx->ComputeImpulseResponse();
    benchmark::ClobberMemory();
  }
}

void StagePlotSetData(benchmark::State& st) {
  Effect e(Elliptic, 10, int(st.range(0)));
  Graph* plot = e.fx->dialog.GetPlot(0);
  const int M = 2 * (e.fx->binCount - 1);
  for (auto _ : st) {
    plot->SetData(e.fx->irBuffer, M);
    benchmark::ClobberMemory();
  }
}

void StagePlotSetDataNoPaint(benchmark::State& st) {
  Effect e(Elliptic, 10, int(st.range(0)));
  Graph* plot = e.fx->dialog.GetPlot(0);
  plot->SetCanvasPainting(false);
  const int M = 2 * (e.fx->binCount - 1);
  for (auto _ : st) {
    plot->SetData(e.fx->irBuffer, M);
    benchmark::ClobberMemory();
  }
}

void StagePaint(benchmark::State& st) {
  Effect e(Elliptic, 10, int(st.range(0)));
  Graph* plot = e.fx->dialog.GetPlot(0);
  const platform::Rect r = plot->GetClientRect();
  platform::MemoryCanvas canvas(plot, r.width(), r.height());
  for (auto _ : st) {
    canvas.Paint(plot->scene());
    benchmark::ClobberMemory();
  }
  st.counters["width"] = r.width();
  st.counters["height"] = r.height();
}

void StagePaintChanged(benchmark::State& st) {
  Effect e(Elliptic, 10, int(st.range(0)));
  Graph* plot = e.fx->dialog.GetPlot(0);
  platform::Scene scenes[2];
  bool high = false;
  for (auto& scene : scenes) {
    Alternate(e, high);
    e.fx->Redesign();
    scene = plot->scene();
  }
  const platform::Rect r = plot->GetClientRect();
  platform::MemoryCanvas canvas(plot, r.width(), r.height());
  int next = 0;
  for (auto _ : st) {
    canvas.Paint(scenes[next ^= 1]);
    benchmark::ClobberMemory();
  }
}

void StageScreen(benchmark::State& st) {
  Effect e(Elliptic, 10, int(st.range(0)));
  Graph* plot = e.fx->dialog.GetPlot(0);
  e.fx->dialog.Show(true);
  e.fx->dialog.OnFft();
  PumpMessages();
  if (!plot->IsVisible()) return st.SkipWithError("the plot is not shown");
  for (auto _ : st) {
    plot->RepaintNow();
    PumpMessages();
  }
  e.fx->dialog.Show(false);
  PumpMessages();
}

void Blocks(benchmark::internal::Benchmark* b) { b->Arg(512)->Arg(4096)->Unit(benchmark::kMicrosecond); }

void AllRedesigns(benchmark::internal::Benchmark* b) {
  for (int block : {512, 4096})
    for (int order : {5, 10})
      for (int type = 1; type <= 4; ++type) b->Args({type, order, block});
  b->ArgNames({"type", "N", "block"})->Unit(benchmark::kMicrosecond);
}

}  // namespace

QUOREL_BENCHMARK(Redesign)->Apply(AllRedesigns);
QUOREL_BENCHMARK(RedesignShown)->Apply(AllRedesigns);
QUOREL_BENCHMARK(RedesignNoPaint)->Apply(AllRedesigns);
QUOREL_BENCHMARK(StageDesign)->Apply(Blocks);
QUOREL_BENCHMARK(StageCheck)->Apply(AllChecks);
QUOREL_BENCHMARK(StageResponse)->Apply(Blocks);
QUOREL_BENCHMARK(StageImpulseResponse)->Apply(Blocks);
QUOREL_BENCHMARK(StagePlotSetData)->Apply(Blocks);
QUOREL_BENCHMARK(StagePlotSetDataNoPaint)->Apply(Blocks);
QUOREL_BENCHMARK(StagePaint)->Apply(Blocks);
QUOREL_BENCHMARK(StagePaintChanged)->Apply(Blocks);
QUOREL_BENCHMARK(StageScreen)->Apply(Blocks);

BENCHMARK_MAIN();
