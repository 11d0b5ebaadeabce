// The checks of one thread: the exports, many instances, each block length
// at each rate, a loaded boost that filters, settings through a save and a
// load, null data pointers.
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tools/quorel-host/settings/random_settings.h"
#include "tools/quorel-host/validation/module_checks.h"

namespace validation {
namespace {

constexpr int kInstanceCount = 100;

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

}  // namespace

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

}  // namespace validation
