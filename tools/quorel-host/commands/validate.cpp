// quorel-host validate MODULE [--seconds S]: checks any module of this
// boundary through its two exports and its effect table: many instances,
// every block length and rate a host may use, finite output, no write past a
// buffer, a loaded boost of each filter type that really filters (its gain
// at f0 and far away), settings that survive a save and a load, null data
// pointers, bypass switched while audio runs, and a storm of changes on one
// thread while another processes. One line per check, then a summary; exit
// status 0 only when every check passed.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tools/quorel-host/commands/command.h"
#include "tools/quorel-host/loading/module_loader.h"
#include "tools/quorel-host/cli/host_options.h"
#include "tools/quorel-host/settings/random_settings.h"
#include "tools/quorel-host/settings/settings_file.h"
#include "tools/quorel-host/loading/threaded_host.h"

namespace {

constexpr int32_t kBlockLengths[] = {2, 3, 64, 480, 512, 4096, 8192};
constexpr int32_t kRates[] = {8000, 44100, 48000, 96000, 384000};
constexpr int32_t kLongestBlock = 8192;
constexpr int kInstanceCount = 100;

struct Outcome {
  bool passed = true;
  std::string detail;
  void Fail(const std::string& why) {
    if (passed) detail = why;
    passed = false;
  }
};

struct Tally {
  int passed = 0;
  int failed = 0;
  void Print(const std::string& name, const Outcome& o) {
    std::printf("%s %s%s%s\n", o.passed ? "PASS" : "FAIL", name.c_str(), o.detail.empty() ? "" : ": ",
                o.detail.c_str());
    std::fflush(stdout);
    (o.passed ? passed : failed)++;
  }
  // Runs one check; an exception that left the module fails it.
  void Run(const std::string& name, const std::function<void(Outcome&)>& check) {
    Outcome o;
    try {
      check(o);
    } catch (const std::exception& e) {
      o.Fail(std::string("exception: ") + e.what());
    } catch (...) {
      o.Fail("an exception left the module");
    }
    Print(name, o);
  }
};

std::string Num(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

std::string Db(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f dB", v);
  return text;
}

// One instance and the host answering it.
struct Instance {
  explicit Instance(LoadEffectFn load, int32_t block = 512, int32_t rate = 48000)
      : host(block, rate), fx(host.Create(load)) {}
  void Load(const SavedSettings& s) {
    host.SetStoredSettings(s.ToBytes());
    fx->LoadState();
  }
  std::vector<uint8_t> Save() {
    fx->SaveState();
    return host.savedSettings();
  }
  void SetBlock(int32_t n) {
    host.SetBlockLength(n);
    fx->ChangeBlockLength(n, 1);
  }
  ThreadedHost host;
  ZevEffect* fx;
};

// The three streams of one Process call, each with guards.
struct Streams {
  explicit Streams(size_t n) : in(n), out(n), ir(n) {}
  GuardedBuffer in, out, ir;
};

// Processes one block of n samples; a null flag hands that stream a null
// data pointer. Returns Process's result.
int ProcessBlock(ZevEffect* fx, Streams& s, int32_t n, bool inNull = false, bool outNull = false,
                 bool irNull = false) {
  StreamBuffer i0{inNull ? nullptr : s.in.data(), 2, 0, n, n};
  StreamBuffer o0{outNull ? nullptr : s.out.data(), 2, 0, n, n};
  StreamBuffer o1{irNull ? nullptr : s.ir.data(), 2, 0, n, n};
  StreamBuffer* inputs[] = {&i0};
  StreamBuffer* outputs[] = {&o0, &o1};
  return fx->Process(inputs, outputs, 0);
}

// Finite samples and intact guards after a block; the input unchanged.
void CheckBlock(Outcome& o, const Streams& s, const std::vector<double>& input, size_t n,
                const std::string& where) {
  if (!s.in.GuardsIntact() || !s.out.GuardsIntact() || !s.ir.GuardsIntact())
    o.Fail(where + ": a value was written past a buffer's end");
  for (size_t i = 0; i < n && o.passed; ++i) {
    if (std::memcmp(&s.in.data()[i], &input[i], sizeof(double)) != 0)
      o.Fail(where + ": the input was changed at sample " + std::to_string(i));
    else if (!std::isfinite(s.out.data()[i]))
      o.Fail(where + ": filtered sample " + std::to_string(i) + " is " + Num(s.out.data()[i]));
    else if (!std::isfinite(s.ir.data()[i]))
      o.Fail(where + ": impulse-response sample " + std::to_string(i) + " is " + Num(s.ir.data()[i]));
  }
}

void Fill(Streams& s, const std::vector<double>& input) {
  s.in.Reset();
  s.out.Reset();
  s.ir.Reset();
  std::copy(input.begin(), input.end(), s.in.data());
}

// A boost that fits every rate: Butterworth of order 6 at a tenth of the
// rate.
SavedSettings BoostFor(int32_t rateHz, int32_t type = 1) {
  SavedSettings s;
  s.type = type;
  s.N = 6;
  s.Fs = rateHz / 1000.0;
  s.f0 = std::round(s.Fs * 10.0) / 100.0;
  s.Df = std::round(s.Fs * 5.0) / 100.0;
  s.G = 9.0;
  s.GB = 4.5;
  s.Gs = 2.0;
  return s;
}

// The band the filtering checks load: a 12 dB boost of order 5 at 4 kHz,
// 1 kHz wide, at 48 kHz. An odd order puts every type's peak gain at f0.
// Outside the band a Chebyshev II design ripples between 0 dB and GB, and
// an elliptic one between 0 dB and Gs, so these are small there.
constexpr double kBoostDb = 12.0;
constexpr double kBoostF0Hz = 4000.0;
constexpr double kFarHz = 16000.0;  // far outside the band, where the gain is back to 0 dB
constexpr double kGainToleranceDb = 0.1;

SavedSettings KnownBoost(int32_t type) {
  SavedSettings s;
  s.type = type;
  s.N = 5;
  s.Fs = 48.0;
  s.f0 = kBoostF0Hz / 1000.0;
  s.Df = 1.0;
  s.G = kBoostDb;
  s.GB = type == 3 ? 0.05 : 6.0;
  s.Gs = 0.05;
  return s;
}

// The level of a steady sine of fHz through a fresh instance given `s`, in
// dB relative to the input: a second in blocks of 512 at 48 kHz, measured
// over the last 4800 samples (whole periods of the frequencies used here,
// long after the start has died away).
double LevelGainDb(Outcome& o, LoadEffectFn load, const SavedSettings& s, double fHz) {
  constexpr int32_t kRate = 48000, kBlock = 512, kBlocks = 94, kWindow = 4800;
  Instance inst(load, kBlock, kRate);
  if (!inst.fx) {
    o.Fail("LoadEffect gave null");
    return 0.0;
  }
  inst.Load(s);
  inst.fx->Start();
  Streams st(kBlock);
  std::vector<double> input(kBlock);
  double inPower = 0.0, outPower = 0.0;
  const double step = 2.0 * 3.14159265358979323846 * fHz / kRate;
  for (int32_t b = 0; b < kBlocks && o.passed; ++b) {
    for (int32_t i = 0; i < kBlock; ++i) input[i] = 0.5 * std::sin(step * (b * kBlock + i));
    Fill(st, input);
    ProcessBlock(inst.fx, st, kBlock);
    CheckBlock(o, st, input, kBlock, Num(fHz) + " Hz sine, block " + std::to_string(b));
    for (int32_t i = 0; i < kBlock; ++i) {
      if ((kBlocks - b) * kBlock - i > kWindow) continue;
      inPower += input[i] * input[i];
      outPower += st.out.data()[i] * st.out.data()[i];
    }
  }
  inst.fx->Stop();
  return 10.0 * std::log10(outPower / inPower);
}

// A loaded boost really filters: the level of a sine at f0 rises by G, one
// far away passes at 0 dB. A module that loads the settings but runs no
// filter (a pass-through) fails here.
void CheckBoostFilters(Outcome& o, LoadEffectFn load, int32_t type) {
  const SavedSettings s = KnownBoost(type);
  const double atF0 = LevelGainDb(o, load, s, kBoostF0Hz);
  const double far = LevelGainDb(o, load, s, kFarHz);
  if (!o.passed) return;
  const std::string measured = Db(atF0) + " at " + Num(kBoostF0Hz) + " Hz, " + Db(far) + " at " +
                               Num(kFarHz) + " Hz";
  if (!(std::fabs(atF0 - kBoostDb) <= kGainToleranceDb))
    o.Fail("a " + Num(kBoostDb) + " dB boost at " + Num(kBoostF0Hz) + " Hz gives " + measured);
  else if (!(std::fabs(far) <= kGainToleranceDb))
    o.Fail("outside the band the gain should be 0 dB: " + measured);
  else
    o.detail = measured;
}

void CheckInfo(Outcome& o, const ModuleLoader& module) {
  char name[kEffectNameBytes + 4];
  std::memset(name, 'x', sizeof name);
  int32_t code = 0;
  EffectInfo info{-1, -1, 12345, -1, -1};
  module.getInfo()(name, &code, &info);
  if (std::memchr(name, 0, kEffectNameBytes) == nullptr) o.Fail("the name has no terminating zero in 12 bytes");
  if (name[kEffectNameBytes] != 'x') o.Fail("GetInfoEffect wrote past the 12-byte name");
  if (info.inputStreams < 1 || info.outputStreams < 2)
    o.Fail("needs 1 input and 2 output streams, has " + std::to_string(info.inputStreams) + " and " +
           std::to_string(info.outputStreams));
  if (info.hostValue != 12345) o.Fail("GetInfoEffect changed the field the host owns");
  module.getInfo()(name, &code, nullptr);  // a null record is allowed
  if (o.passed) o.detail = std::string("\"") + name + "\", code " + std::to_string(code);
}

void CheckInstances(Outcome& o, LoadEffectFn load) {
  std::vector<std::unique_ptr<Instance>> all;
  const std::vector<double> input = RandomNoise(512, 7);
  Streams s(512);
  for (int i = 0; i < kInstanceCount; ++i) {
    all.push_back(std::make_unique<Instance>(load));
    if (!all.back()->fx) {
      o.Fail("LoadEffect gave null for instance " + std::to_string(i + 1));
      return;
    }
  }
  for (auto& inst : all) {
    inst->fx->Start();
    Fill(s, input);
    ProcessBlock(inst->fx, s, 512);
    CheckBlock(o, s, input, 512, "instance");
    inst->fx->Stop();
  }
  all.clear();  // deleted through entry 0, newest last
  for (int i = 0; i < kInstanceCount && o.passed; ++i) {
    Instance one(load);
    if (!one.fx) o.Fail("LoadEffect gave null after the first hundred");
  }
  if (o.passed) o.detail = std::to_string(kInstanceCount) + " together, then " +
                           std::to_string(kInstanceCount) + " one after another";
}

// Every block length at one rate: a new instance built with that length,
// a boost loaded, a few blocks, then a change to the next length.
void CheckBlockAndRate(Outcome& o, LoadEffectFn load, int32_t rate, int32_t n, int32_t next) {
  Instance inst(load, n, rate);
  if (!inst.fx) return o.Fail("LoadEffect gave null");
  inst.Load(BoostFor(rate));
  inst.fx->Start();
  Streams s(static_cast<size_t>(n));
  for (int b = 0; b < 4 && o.passed; ++b) {
    const std::vector<double> input = RandomNoise(static_cast<size_t>(n), 100u + b);
    Fill(s, input);
    if (ProcessBlock(inst.fx, s, n) != 1) o.Fail("Process did not return 1");
    CheckBlock(o, s, input, static_cast<size_t>(n), "block " + std::to_string(b));
  }
  inst.SetBlock(next);
  inst.fx->Start();
  Streams t(static_cast<size_t>(next));
  for (int b = 0; b < 2 && o.passed; ++b) {
    const std::vector<double> input = RandomNoise(static_cast<size_t>(next), 200u + b);
    Fill(t, input);
    ProcessBlock(inst.fx, t, next);
    CheckBlock(o, t, input, static_cast<size_t>(next), "after the change to " + std::to_string(next));
  }
  inst.fx->Stop();
}

// A fresh instance given the saved settings of another gives the same
// bytes back and the same output, sample for sample.
void CheckSaveLoad(Outcome& o, LoadEffectFn load) {
  std::mt19937 rng(2024);
  const int trials = 40;
  for (int t = 0; t < trials && o.passed; ++t) {
    const int32_t rate = 48000;
    Instance a(load, 512, rate);
    a.Load(RandomValidSettings(rng, 48.0));
    const std::vector<uint8_t> saved = a.Save();
    if (saved.size() != static_cast<size_t>(savedstate::TotalBytes)) {
      o.Fail("SaveState sent " + std::to_string(saved.size()) + " bytes, not 60");
      return;
    }
    Instance b(load, 512, rate);
    b.host.SetStoredSettings(saved);
    b.fx->LoadState();
    if (b.Save() != saved) o.Fail("trial " + std::to_string(t) + ": save, load, save changed the bytes");
    a.fx->Start();
    b.fx->Start();
    Streams sa(512), sb(512);
    for (int k = 0; k < 3 && o.passed; ++k) {
      const std::vector<double> input = RandomNoise(512, 300u + k);
      Fill(sa, input);
      Fill(sb, input);
      ProcessBlock(a.fx, sa, 512);
      ProcessBlock(b.fx, sb, 512);
      if (std::memcmp(sa.out.data(), sb.out.data(), 512 * sizeof(double)) != 0 ||
          std::memcmp(sa.ir.data(), sb.ir.data(), 512 * sizeof(double)) != 0)
        o.Fail("trial " + std::to_string(t) + ": the loaded instance sounds different");
    }
  }
  if (o.passed) o.detail = std::to_string(trials) + " random settings";
}

// Every combination of null data pointers, active and bypassed; the effect
// still works afterwards.
void CheckNullPointers(Outcome& o, LoadEffectFn load) {
  Instance inst(load);
  if (!inst.fx) return o.Fail("LoadEffect gave null");
  Streams s(512);
  const std::vector<double> input = RandomNoise(512, 11);
  for (int bypass = 0; bypass < 2; ++bypass) {
    SavedSettings set = BoostFor(48000);
    set.bypass = bypass;
    inst.Load(set);
    inst.fx->Start();
    for (int mask = 0; mask < 8 && o.passed; ++mask) {
      Fill(s, input);
      ProcessBlock(inst.fx, s, 512, mask & 1, mask & 2, mask & 4);
      const std::string where = std::string(bypass ? "bypassed" : "active") + ", null" +
                                ((mask & 1) ? " input" : "") + ((mask & 2) ? " filtered" : "") +
                                ((mask & 4) ? " IR" : "");
      if (!s.in.GuardsIntact() || !s.out.GuardsIntact() || !s.ir.GuardsIntact())
        o.Fail(where + ": a value was written past a buffer's end");
      for (size_t i = 0; i < 512 && o.passed; ++i) {
        if (!(mask & 2) && !std::isfinite(s.out.data()[i])) o.Fail(where + ": non-finite filtered output");
        if (!(mask & 4) && !std::isfinite(s.ir.data()[i])) o.Fail(where + ": non-finite IR output");
      }
    }
  }
  inst.Load(BoostFor(48000));
  Fill(s, input);
  ProcessBlock(inst.fx, s, 512);
  CheckBlock(o, s, input, 512, "after the null pointers");
}

// Bypass switched through LoadState on this thread while another thread
// processes; at the end a bypassed block passes the input unchanged.
void CheckBypassWhileProcessing(Outcome& o, LoadEffectFn load, double seconds) {
  Instance inst(load);
  if (!inst.fx) return o.Fail("LoadEffect gave null");
  inst.fx->Start();
  std::atomic<bool> stop{false};
  std::atomic<bool> bad{false};
  std::atomic<long> blocks{0};
  std::thread audio([&] {
    Streams s(512);
    const std::vector<double> input = RandomNoise(512, 5);
    Outcome local;
    while (!stop.load() && local.passed) {
      Fill(s, input);
      ProcessBlock(inst.fx, s, 512);
      CheckBlock(local, s, input, 512, "block");
      blocks.fetch_add(1);
    }
    if (!local.passed) bad.store(true);
  });
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int toggles = 0;
  SavedSettings set = BoostFor(48000);
  while ((std::chrono::steady_clock::now() < end || toggles < 50) && !bad.load()) {
    set.bypass = toggles % 2;
    inst.Load(set);
    ++toggles;
  }
  stop.store(true);
  audio.join();
  if (bad.load()) o.Fail("a block during the toggling had non-finite output or overran a buffer");
  set.bypass = 1;
  inst.Load(set);
  Streams s(512);
  const std::vector<double> input = RandomNoise(512, 6);
  Fill(s, input);
  ProcessBlock(inst.fx, s, 512);
  if (std::memcmp(s.out.data(), input.data(), 512 * sizeof(double)) != 0)
    o.Fail("a bypassed block does not pass the input unchanged");
  if (o.passed)
    o.detail = std::to_string(toggles) + " toggles over " + std::to_string(blocks.load()) + " blocks";
}

// The storm: new designs, order and type changes (each a state load), rate
// and block-length changes on this thread while another processes without
// a pause. Afterwards the instance sounds like a fresh one given the final
// settings, and that final boost filters.
void CheckStorm(Outcome& o, LoadEffectFn load, double seconds) {
  constexpr int32_t kRatesOfStorm[] = {8000, 22050, 44100, 48000, 96000};
  constexpr int32_t kStormBlocks[] = {2, 3, 64, 480, 512, 4096};
  Instance inst(load, 512, 48000);
  if (!inst.fx) return o.Fail("LoadEffect gave null");
  inst.fx->Start();
  std::atomic<bool> stop{false};
  std::atomic<bool> bad{false};
  std::atomic<long> blocks{0};
  std::thread audio([&] {
    // Buffers for the longest block: the host may answer a new length while
    // a block is under way.
    GuardedBuffer in(kLongestBlock), out(kLongestBlock), ir(kLongestBlock);
    const std::vector<double> input = RandomNoise(kLongestBlock, 9);
    while (!stop.load() && !bad.load()) {
      const int32_t n = inst.host.blockLength();
      in.Reset(0.0);
      out.Reset(0.0);
      ir.Reset(0.0);
      std::copy(input.begin(), input.end(), in.data());
      StreamBuffer i0{in.data(), 2, 0, n, n}, o0{out.data(), 2, 0, n, n}, o1{ir.data(), 2, 0, n, n};
      StreamBuffer* inputs[] = {&i0};
      StreamBuffer* outputs[] = {&o0, &o1};
      inst.fx->Process(inputs, outputs, 0);
      bool ok = in.GuardsIntact() && out.GuardsIntact() && ir.GuardsIntact();
      for (int32_t i = 0; i < kLongestBlock && ok; ++i)
        ok = std::isfinite(out.data()[i]) && std::isfinite(ir.data()[i]);
      if (!ok) bad.store(true);
      blocks.fetch_add(1);
    }
  });

  std::mt19937 rng(77);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long commits = 0, structural = 0;
  SavedSettings current = RandomValidSettings(rng, 48.0);
  while ((std::chrono::steady_clock::now() < end || commits < 200) && !bad.load()) {
    switch (rng() % 6) {
      case 0:
      case 1:  // a new design
        current = RandomValidSettings(rng, inst.host.sampleRate() / 1000.0);
        inst.Load(current);
        break;
      case 2:  // an order change
        current.N = 1 + static_cast<int32_t>(rng() % 16);
        inst.Load(current);
        ++structural;
        break;
      case 3:  // a type change
        current.type = 1 + static_cast<int32_t>(rng() % 4);
        inst.Load(current);
        break;
      case 4: {  // a rate change
        const int32_t rate = kRatesOfStorm[rng() % 5];
        inst.host.SetSampleRate(rate);
        inst.fx->ChangeSampleRate(rate, 1);
        current = RandomValidSettings(rng, rate / 1000.0);
        inst.Load(current);
        break;
      }
      default:  // a block-length change, then the host's Start
        inst.SetBlock(kStormBlocks[rng() % 6]);
        inst.fx->Start();
        ++structural;
        break;
    }
    ++commits;
  }
  // The final settings, installed while audio still runs.
  const int32_t rate = inst.host.sampleRate();
  SavedSettings last = RandomValidSettings(rng, rate / 1000.0);
  last.type = 1;  // Butterworth: a design every module of this kind runs
  last.G = 12.0;  // a boost, so its output cannot be the input
  last.GB = 6.0;
  last.Gs = 3.0;
  inst.Load(last);
  inst.fx->Start();
  stop.store(true);
  audio.join();
  if (bad.load()) return o.Fail("a block of the storm had non-finite output or overran a buffer");
  if (!inst.host.bracketsBalanced()) o.Fail("codes 131 and 132 did not alternate");

  // Let the state left by the last blocks die away, then compare with a
  // fresh instance.
  const int32_t n = inst.host.blockLength();
  Instance fresh(load, n, rate);
  fresh.Load(last);
  fresh.fx->Start();
  Streams s(static_cast<size_t>(n)), f(static_cast<size_t>(n));
  const std::vector<double> silence(static_cast<size_t>(n), 0.0);
  for (int32_t done = 0; done < (1 << 17); done += n) {
    Fill(s, silence);
    ProcessBlock(inst.fx, s, n);
  }
  double worst = 0.0, scale = 1e-300, change = 0.0, inScale = 1e-300;
  for (int k = 0; k < std::max(1, 2048 / n); ++k) {
    const std::vector<double> input = RandomNoise(static_cast<size_t>(n), 400u + k);
    Fill(s, input);
    Fill(f, input);
    ProcessBlock(inst.fx, s, n);
    ProcessBlock(fresh.fx, f, n);
    for (int32_t i = 0; i < n; ++i) {
      worst = std::max(worst, std::fabs(s.out.data()[i] - f.out.data()[i]));
      scale = std::max(scale, std::fabs(f.out.data()[i]));
      change = std::max(change, std::fabs(s.out.data()[i] - input[i]));
      inScale = std::max(inScale, std::fabs(input[i]));
    }
  }
  if (worst > 1e-12 * scale)
    o.Fail("afterwards the output differs from a fresh instance's by " + Num(worst / scale) + " relative");
  // Both could pass the input through; the final boost must filter.
  if (change <= 1e-3 * inScale)
    o.Fail("afterwards the final " + Num(last.G) + " dB boost leaves the input unchanged (" +
           Num(change / inScale) + " relative)");
  if (o.passed)
    o.detail = std::to_string(commits) + " changes (" + std::to_string(structural) +
               " of order or block length) over " + std::to_string(blocks.load()) + " blocks";
}

struct ValidateOptions {
  std::string module;
  double seconds = 2.0;
} options;

void DefineValidate(CLI::App& app) {
  AddModuleArgument(app, options.module);
  app.add_option("--seconds", options.seconds, "how long the threaded checks run, seconds from 0 to 3600; default: 2")
      ->type_name("S")
      ->check(FiniteNumber())
      ->check(CLI::Range(0.0, 3600.0).description(""));
}

int RunValidate() {
  const double seconds = options.seconds;
  ModuleLoader module;
  if (!module.Open(options.module)) return BadInput(module.error());
  const LoadEffectFn load = module.loadEffect();

  Tally tally;
  tally.Run("exports", [&](Outcome& o) { CheckInfo(o, module); });
  tally.Run("instances", [&](Outcome& o) { CheckInstances(o, load); });
  const size_t lengths = sizeof kBlockLengths / sizeof kBlockLengths[0];
  for (int32_t rate : kRates) {
    for (size_t i = 0; i < lengths; ++i) {
      const int32_t n = kBlockLengths[i];
      const int32_t next = kBlockLengths[(i + 1) % lengths];
      tally.Run("block " + std::to_string(n) + " at " + std::to_string(rate) + " Hz",
                [&](Outcome& o) { CheckBlockAndRate(o, load, rate, n, next); });
    }
  }
  for (int32_t type = 1; type <= 4; ++type)
    tally.Run(std::string("a loaded boost filters, ") + FilterTypeName(type),
              [&](Outcome& o) { CheckBoostFilters(o, load, type); });
  tally.Run("save and load", [&](Outcome& o) { CheckSaveLoad(o, load); });
  tally.Run("null data pointers", [&](Outcome& o) { CheckNullPointers(o, load); });
  tally.Run("bypass while processing", [&](Outcome& o) { CheckBypassWhileProcessing(o, load, seconds / 4.0); });
  tally.Run("storm", [&](Outcome& o) { CheckStorm(o, load, seconds); });

  std::printf("%d checks: %d passed, %d failed\n", tally.passed + tally.failed, tally.passed, tally.failed);
  return tally.failed == 0 ? kExitOk : kExitFailure;
}

const CommandRegistration kValidate({"validate",
                                     "check a module of this boundary: instances, block lengths and "
                                     "rates, finite output, buffer ends, settings, threads",
                                     DefineValidate, RunValidate});

}  // namespace
