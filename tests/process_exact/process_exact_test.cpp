// Process gives the plain cascade loop's output bit for bit, and leaves the
// same state behind. The effect is driven as a host drives it (settings
// loaded through the host codes, Start, then blocks); the reference runs
// FilterRowsPlain over the live record's rows at its w0, in pieces of the
// work arrays' length, with denormals flushed and read as zero, and clears a
// non-finite state at block end, as Process does. Random designs of the four
// types, orders 1 to 40, rates 8 to 96 kHz, centres at random and exactly at
// 0, pi/2 and pi; host blocks of 1, 2, 3, 137, 512 samples and longer than
// the work arrays, before and after a change of the block length.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "design/design.h"
#include "engine/design_band.h"
#include "engine/filter_kernel.h"
#include "module/plugin.h"
#include "tools/quorel-host/loading/host_session.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr unsigned kFlushAndReadDenormalsAsZero = 0x8040u;

enum class Centre { Random, Zero, HalfPi, Pi };

const char* CentreName(Centre c) {
  switch (c) {
    case Centre::Random: return "Random";
    case Centre::Zero: return "Zero";
    case Centre::HalfPi: return "HalfPi";
    case Centre::Pi: return "Pi";
  }
  return "?";
}

struct Case {
  SavedSettings settings;
  int32_t rateHz = 48000;
  Centre centre = Centre::Random;
  double w0 = 0.0;  // the exact centre the case is made for (not for Random)

  std::string Describe() const {
    std::ostringstream s;
    s << std::setprecision(17) << FilterTypeName(settings.type) << " N " << settings.N << ", f0 "
      << settings.f0 << ", Df " << settings.Df << ", G " << settings.G << ", GB " << settings.GB
      << ", Gs " << settings.Gs << ", rate " << rateHz << " Hz, centre " << CentreName(centre);
    return s.str();
  }
};

// A rate in Hz, a multiple of `step`, for which f0 = fraction * Fs gives
// the centre `target` exactly through w0 = 2*pi*f0/Fs. Fs and f0 keep two
// decimals in kHz (the effect reads them back from its fields so), which a
// step of 10 Hz, 20 Hz for Fs/2 and 40 Hz for Fs/4 ensures.
int32_t RateFor(double fraction, double target, int32_t step, std::mt19937_64& rng) {
  std::uniform_int_distribution<int32_t> k((8000 + step - 1) / step, 96000 / step);
  for (int attempt = 0; attempt < 10000; ++attempt) {
    const int32_t rate = step * k(rng);
    const double fs = rate / 1000.0;
    if (kTwoPi * (fraction * fs) / fs == target) return rate;
  }
  return 0;
}

Case DrawCase(int32_t type, Centre centre, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
  Case c;
  c.centre = centre;
  SavedSettings& s = c.settings;
  s.type = type;
  s.N = std::uniform_int_distribution<int32_t>(1, 40)(rng);
  switch (centre) {
    case Centre::Random: c.rateHz = 10 * std::uniform_int_distribution<int32_t>(800, 9600)(rng); break;
    case Centre::Zero: c.rateHz = RateFor(0.0, 0.0, 10, rng), c.w0 = 0.0; break;
    case Centre::HalfPi: c.rateHz = RateFor(0.25, kHalfPi, 40, rng), c.w0 = kHalfPi; break;
    case Centre::Pi: c.rateHz = RateFor(0.5, kPi, 20, rng), c.w0 = kPi; break;
  }
  s.Fs = c.rateHz / 1000.0;
  const double nyquist = s.Fs / 2.0;
  switch (centre) {
    case Centre::Random: s.f0 = between(0.05, 0.95) * nyquist; break;
    case Centre::Zero: s.f0 = 0.0; break;
    case Centre::HalfPi: s.f0 = 0.25 * s.Fs; break;
    case Centre::Pi: s.f0 = 0.5 * s.Fs; break;
  }
  // A peak's band stays inside (0, Fs/2); a shelf's reaches from its end.
  if (centre == Centre::Zero || centre == Centre::Pi)
    s.Df = between(0.02, 0.4) * nyquist;
  else
    s.Df = between(0.1, 0.9) * 2.0 * std::min(s.f0, nyquist - s.f0);
  // GB strictly between 0 and G, Gs strictly between 0 and GB.
  s.G = (unit(rng) < 0.5 ? -1.0 : 1.0) * between(1.0, 18.0);
  s.GB = s.G * between(0.2, 0.8);
  s.Gs = type == Elliptic ? s.GB * between(0.05, 0.5) : 0.01;
  s.bypass = 0;
  return c;
}

// A drawn case whose design the effect installs: a band that double
// precision cannot run (a steep elliptic one at a high order) is refused by
// the design check and would leave the identity running.
Case RandomCase(int32_t type, Centre centre, std::mt19937_64& rng) {
  for (;;) {
    Case c = DrawCase(type, centre, rng);
    const SavedSettings& s = c.settings;
    const BandSpec spec{static_cast<FilterType>(s.type), s.N, s.Fs, s.f0, s.Df, 0.0, s.G, s.GB, s.Gs};
    Cascade rows = Cascade::ForOrder(spec.N);
    if (DesignRows(spec, rows.view()) == DesignError::None) return c;
  }
}

// How a case's input runs: noise; noise at 1e-305 and then silence (the
// tail decays through the denormal range); noise just below the smallest
// normal number, mostly denormal, which a coefficient above 1 would lift
// into the normal range if it were not read as zero; noise with an
// infinity and a NaN in two blocks (the state is poisoned and cleared).
enum class Signal { Noise, Tiny, Denormal, Poisoned };

std::vector<double> Input(Signal kind, int32_t n, size_t block, size_t blocks, std::mt19937_64& rng) {
  std::normal_distribution<double> g(0.0, 1.0);
  std::vector<double> x(n);
  for (double& v : x) v = g(rng);
  switch (kind) {
    case Signal::Noise: break;
    case Signal::Tiny:
      for (double& v : x) v = 2 * block < blocks ? v * 1e-305 : 0.0;
      break;
    case Signal::Denormal:
      for (double& v : x) v *= 1e-308;
      break;
    case Signal::Poisoned: {
      const int32_t at = std::uniform_int_distribution<int32_t>(0, n - 1)(rng);
      if (block == 2) x[at] = std::numeric_limits<double>::infinity();
      if (block == 4) x[at] = std::numeric_limits<double>::quiet_NaN();
      break;
    }
  }
  return x;
}

const char* SignalName(Signal kind) {
  switch (kind) {
    case Signal::Noise: return "noise";
    case Signal::Tiny: return "tiny, then silence";
    case Signal::Denormal: return "denormal";
    case Signal::Poisoned: return "poisoned";
  }
  return "?";
}

// The plain loop as Process runs it, with its own state.
class PlainReference {
 public:
  void Reset(int32_t rows) { state_.assign(static_cast<size_t>(rows) * kStateRowWidth, 0.0); }

  std::vector<double> Block(const std::vector<double>& in, const BandRecord& live, int32_t workLength) {
    const int32_t n = static_cast<int32_t>(in.size());
    std::vector<double> out(n, 5.0);
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(saved | kFlushAndReadDenormalsAsZero);
    for (int32_t done = 0; done < n;) {
      const int32_t count = std::min(n - done, workLength);
      FilterRowsPlain(in.data() + done, out.data() + done, count, live.rows(), live.w0, live.protoDen,
                      live.protoNum, state_.data());
      done += count;
    }
    _mm_setcsr(saved);
    for (double v : state_) {
      if (!std::isfinite(v)) {
        state_.assign(state_.size(), 0.0);
        break;
      }
    }
    return out;
  }

  const std::vector<double>& state() const { return state_; }

 private:
  std::vector<double> state_;
};

::testing::AssertionResult SameBits(const std::vector<double>& expected, const double* actual, size_t count,
                                    const char* what) {
  if (expected.size() != count)
    return ::testing::AssertionFailure() << what << ": " << count << " values, expected " << expected.size();
  for (size_t i = 0; i < count; ++i) {
    if (std::memcmp(&expected[i], &actual[i], sizeof(double)) != 0) {
      return ::testing::AssertionFailure() << std::setprecision(17) << what << " differs first at " << i
                                           << " of " << count << ": plain loop " << expected[i] << ", got "
                                           << actual[i];
    }
  }
  return ::testing::AssertionSuccess();
}

// One host block through Process; the host answers the input's length.
std::vector<double> RunProcess(HostSession& host, PlugIn& fx, std::vector<double> in) {
  const int32_t n = static_cast<int32_t>(in.size());
  host.SetBlockLength(n);
  std::vector<double> out(n, -7.0), ir(n, -7.0);
  StreamBuffer i0{in.data(), 2, 0, n, n}, o0{out.data(), 2, 0, n, n}, o1{ir.data(), 2, 0, n, n};
  StreamBuffer* inputs[] = {&i0};
  StreamBuffer* outputs[] = {&o0, &o1};
  EXPECT_EQ(fx.Process(inputs, outputs, 0), 1);
  return out;
}

// The case's design is the filter that runs: the live record's rows (not
// the identity) at the case's centre, copied into the running filter, and
// published work arrays of `work` samples, the ones inWork and outWork name.
void ExpectInstalled(PlugIn& fx, const Case& c, int32_t work) {
  const BandRecord& live = fx.records[kLiveRecord];
  const RunningFilter* running = fx.runningFilter.current();
  ASSERT_NE(running, nullptr);
  const int32_t rows = sectionCount(c.settings.N) + 1;
  ASSERT_EQ(live.rows(), rows);
  ASSERT_EQ(running->rows, rows);
  if (c.centre != Centre::Random) {
    ASSERT_EQ(live.w0, c.w0);
  }
  ASSERT_EQ(std::memcmp(&running->w0, &live.w0, sizeof(double)), 0);
  const WorkArrays* arrays = fx.runningWork.current();
  ASSERT_NE(arrays, nullptr);
  ASSERT_EQ(arrays->length, work);
  ASSERT_EQ(arrays->inWork.get(), fx.inWork);
  ASSERT_EQ(arrays->outWork.get(), fx.outWork);
  ASSERT_EQ(running->state.get(), live.state);
  const size_t bytes = static_cast<size_t>(rows) * kProtoRowWidth * sizeof(double);
  ASSERT_EQ(std::memcmp(running->protoNum.get(), live.protoNum, bytes), 0);
  ASSERT_EQ(std::memcmp(running->protoDen.get(), live.protoDen, bytes), 0);
  bool identity = true;
  for (int32_t i = 0; i < rows * kProtoRowWidth; ++i)
    identity = identity && live.protoNum[i] == live.protoDen[i] && live.protoNum[i] == (i % 3 == 0 ? 1.0 : 0.0);
  ASSERT_FALSE(identity) << "the design did not run";
}

// A host block of `length` samples; with `change` the host announces the
// length first (ChangeBlockLength), which makes new work arrays, and the
// restart runs the design again as a new filter with zero state.
struct Step {
  int32_t length;
  bool change = false;
};

struct Schedule {
  int32_t workLength;  // the host's block length when the effect is made
  std::vector<Step> steps;
};

const Schedule kSchedules[] = {
    {512, {{1}, {2}, {3}, {137}, {512}, {1300}, {512}, {3}}},
    {137, {{137}, {512}, {1}, {2}, {3}, {300}, {137}}},
    {512, {{512}, {137}, {64, true}, {64}, {1}, {2}, {3}, {512}, {130}}},
    {256, {{256}, {2, true}, {2}, {3}, {1}, {2048, true}, {2048}, {137}, {5000}}},
};

const Signal kSignals[] = {Signal::Noise, Signal::Tiny, Signal::Denormal, Signal::Poisoned};

void RunCase(const Case& c, const Schedule& schedule, Signal signal, std::mt19937_64& rng) {
  SCOPED_TRACE(c.Describe() + ", " + SignalName(signal) + " input, work arrays " +
               std::to_string(schedule.workLength));
  ASSERT_NE(c.rateHz, 0) << "no rate gives the centre exactly";
  HostSession host(schedule.workLength, c.rateHz);
  host.SetRecording(false);
  auto* fx = static_cast<PlugIn*>(host.CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); }));
  ASSERT_NE(fx, nullptr);
  host.SetStoredSettings(c.settings.ToBytes());
  fx->LoadState();
  fx->Start();
  ASSERT_EQ(fx->mode.load(), Active);

  int32_t work = schedule.workLength;
  ASSERT_NO_FATAL_FAILURE(ExpectInstalled(*fx, c, work));
  PlainReference reference;
  reference.Reset(fx->records[kLiveRecord].rows());
  const size_t blocks = schedule.steps.size();
  for (size_t b = 0; b < blocks; ++b) {
    const Step& step = schedule.steps[b];
    if (step.change) {
      // As a host does: stop, answer the new length, announce it, start
      // again (the start redesigns into the new work arrays).
      fx->Stop();
      host.SetBlockLength(step.length);
      fx->ChangeBlockLength(step.length, 1);
      fx->Start();
      work = step.length;
      ASSERT_NO_FATAL_FAILURE(ExpectInstalled(*fx, c, work)) << "after the block length became " << work;
      reference.Reset(fx->records[kLiveRecord].rows());
    }
    const std::vector<double> in = Input(signal, step.length, b, blocks, rng);
    const std::vector<double> expected = reference.Block(in, fx->records[kLiveRecord], work);
    const std::vector<double> out = RunProcess(host, *fx, in);
    const BandRecord& live = fx->records[kLiveRecord];
    ASSERT_TRUE(SameBits(expected, out.data(), out.size(), "output"))
        << "block " << b << " of " << step.length << " samples, work arrays " << work;
    ASSERT_TRUE(SameBits(reference.state(), live.state, static_cast<size_t>(live.rows()) * kStateRowWidth,
                         "state"))
        << "after block " << b << " of " << step.length << " samples, work arrays " << work;
  }
}

std::string CaseName(FilterType type, Centre centre) {
  const char* const types[] = {"", "Butterworth", "ChebyshevI", "ChebyshevII", "Elliptic"};
  return std::string(types[type]) + "_" + CentreName(centre);
}

class ProcessExact : public ::testing::TestWithParam<std::tuple<FilterType, Centre>> {};

// One random design for every schedule, each with another kind of input.
TEST_P(ProcessExact, EqualsPlainLoopBitForBit) {
  const auto [type, centre] = GetParam();
  std::mt19937_64 rng(7919u * static_cast<unsigned>(type) + static_cast<unsigned>(centre));
  for (size_t s = 0; s < std::size(kSchedules); ++s) {
    const Case c = RandomCase(type, centre, rng);
    RunCase(c, kSchedules[s], kSignals[(s + static_cast<size_t>(type)) % std::size(kSignals)], rng);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllTypesAndCentres, ProcessExact,
    ::testing::Combine(::testing::Values(Butterworth, ChebyshevI, ChebyshevII, Elliptic),
                       ::testing::Values(Centre::Random, Centre::Zero, Centre::HalfPi, Centre::Pi)),
    [](const auto& info) { return CaseName(std::get<0>(info.param), std::get<1>(info.param)); });

}  // namespace
