// Block processing: the modes, the null-data rules, the state zeroing and
// the exact arithmetic of the rotated sections.
#include <xmmintrin.h>

#include <algorithm>
#include <cstring>

#include "tests/module/effect_fixture.h"

namespace {

// The sample loop written out plainly, with the rotation coefficients given.
std::vector<double> ReferenceRotated(const std::vector<double>& x, int rows, double c, double d,
                                     const double* protoDen, const double* protoNum, std::vector<double>& s) {
  std::vector<double> y(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    double t = x[i];
    for (int k = 0; k < rows; ++k) {
      const double b0 = protoNum[3 * k], b1 = protoNum[3 * k + 1], b2 = protoNum[3 * k + 2];
      const double a1 = protoDen[3 * k + 1], a2 = protoDen[3 * k + 2];
      double* st = &s[4 * k];
      const double out = b0 * t + st[0];
      const double u = b1 * t - a1 * out + st[2];
      const double v = b2 * t - a2 * out;
      const double s0 = c * u - d * st[1], s1 = c * st[1] + d * u;
      const double s2 = c * v - d * st[3], s3 = c * st[3] + d * v;
      st[0] = s0, st[1] = s1, st[2] = s2, st[3] = s3;
      t = out;
    }
    y[i] = t;
  }
  return y;
}

// Plain transposed direct form II sections from the prototype rows.
std::vector<double> ReferenceTdf2(const std::vector<double>& x, int rows, const double* protoDen,
                                  const double* protoNum) {
  std::vector<double> s(2 * rows, 0.0), y(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    double t = x[i];
    for (int k = 0; k < rows; ++k) {
      const double* b = protoNum + 3 * k;
      const double* a = protoDen + 3 * k;
      const double out = b[0] * t + s[2 * k];
      s[2 * k] = b[1] * t - a[1] * out + s[2 * k + 1];
      s[2 * k + 1] = b[2] * t - a[2] * out;
      t = out;
    }
    y[i] = t;
  }
  return y;
}

class ProcessTest : public EffectTest {
 protected:
  // A boost designed into the live record.
  void DesignBoost() {
    fx->dialog.Field(3018).SetText("6");
    fx->dialog.Field(3003).SetText("1.00");
    edited().G = 6;
    edited().GB = 1;
    edited().changed = true;
    fx->Redesign();
  }
  bool StateIsZero(const BandRecord& rec) {
    for (int i = 0; i < rec.rows() * 4; ++i)
      if (rec.state[i] != 0.0) return false;
    return true;
  }
  // The state rows of the filter Process runs.
  bool RunningStateIsZero() {
    const RunningFilter* f = fx->runningFilter.current();
    EXPECT_NE(f, nullptr);
    return f && std::all_of(f->state.get(), f->state.get() + f->rows * 4, [](double v) { return v == 0.0; });
  }
};

TEST_F(ProcessTest, BypassedAndFlatCopyTheInputZeroTheIrAndTheState) {
  DesignBoost();
  const std::vector<double> x = TestSignal(512);
  RunBlock(x);  // leaves state behind
  ASSERT_FALSE(StateIsZero(live()));
  const double c = std::cos(live().w0), d = std::sqrt(1 - c * c);
  for (int mode : {Bypassed, Flat}) {
    RunBlock(x);
    ASSERT_FALSE(RunningStateIsZero()) << mode;
    fx->mode = mode;
    std::vector<double> ir;
    const std::vector<double> y = RunBlock(x, &ir);
    EXPECT_EQ(y, x) << mode;
    EXPECT_EQ(ir, std::vector<double>(512, 0.0)) << mode;
    EXPECT_TRUE(StateIsZero(live())) << mode;
    // The state zeroed is the one the filter runs on: the next filtered
    // block starts from rest.
    EXPECT_TRUE(RunningStateIsZero()) << mode;
    fx->mode = Active;
    std::vector<double> rest(live().rows() * 4, 0.0);
    EXPECT_EQ(RunBlock(x), ReferenceRotated(x, live().rows(), c, d, live().protoDen, live().protoNum, rest)) << mode;
  }
}

// Which data pointers are null, per mode, and what the outputs show.
TEST_F(ProcessTest, NullDataRules) {
  DesignBoost();
  const int32_t n = 512;
  const struct {
    int mode;
    bool inData, outData, irData;
    const char* name;
  } cases[] = {
      {Bypassed, false, true, true, "bypassed, no input"},
      {Flat, false, true, true, "flat, no input"},
      {Active, false, true, true, "active, no input"},
      {Active, true, false, true, "active, no filtered output"},
      {Active, true, true, false, "active, no IR output"},
      {Bypassed, true, false, false, "bypassed, no outputs"},
  };
  for (const auto& c : cases) {
    fx->mode = c.mode;
    std::vector<double> input = TestSignal(n), out(n, -7.0), ir(n, -7.0);
    std::vector<double> stateBefore(live().state, live().state + live().rows() * 4);
    // The filtered output's own length (shorter than the block) bounds the
    // clearing when there is no input.
    StreamBuffer i0{c.inData ? input.data() : nullptr, 2, 0, n, n};
    StreamBuffer o0{c.outData ? out.data() : nullptr, 2, 0, 100, n};
    StreamBuffer o1{c.irData ? ir.data() : nullptr, 2, 0, n, n};
    StreamBuffer* inputs[] = {&i0};
    StreamBuffer* outputs[] = {&o0, &o1};
    EXPECT_EQ(fx->Process(inputs, outputs, 0), 1) << c.name;
    if (!c.inData) {
      for (int i = 0; i < n; ++i) ASSERT_EQ(out[i], i < 100 ? 0.0 : -7.0) << c.name << " " << i;
    }
    if (!c.outData) {
      EXPECT_EQ(out, std::vector<double>(n, -7.0)) << c.name;
    }
    if (!c.irData) {
      EXPECT_EQ(ir, std::vector<double>(n, -7.0)) << c.name;
    }
    if (c.irData && c.mode == Active) {
      EXPECT_EQ(0, std::memcmp(ir.data(), fx->irBuffer, n * sizeof(double))) << c.name;
    }
    std::vector<double> stateAfter(live().state, live().state + live().rows() * 4);
    if (c.mode == Active && (!c.inData || !c.outData)) {
      EXPECT_EQ(stateAfter, stateBefore) << c.name;
    }
    if (c.mode != Active) {
      EXPECT_TRUE(StateIsZero(live())) << c.name;
    }
  }
}

TEST_F(ProcessTest, ASkippedFilteredOutputDoesNotAdvanceTheState) {
  DesignBoost();
  const std::vector<double> a = TestSignal(512, 0), b = TestSignal(512, 512);
  RunBlock(a);
  const std::vector<double> expected = RunBlock(b);
  // Again from zero state, with a skipped block in between.
  fx->mode = Bypassed;
  RunBlock(a);
  fx->mode = Active;
  RunBlock(a);
  std::vector<double> input(b), ir(512);
  StreamBuffer i0{input.data(), 2, 0, 512, 512}, o0{nullptr, 2, 0, 512, 512}, o1{ir.data(), 2, 0, 512, 512};
  StreamBuffer* inputs[] = {&i0};
  StreamBuffer* outputs[] = {&o0, &o1};
  fx->Process(inputs, outputs, 0);
  EXPECT_EQ(0, std::memcmp(ir.data(), fx->irBuffer, 512 * sizeof(double)));
  EXPECT_EQ(RunBlock(b), expected);
}

TEST_F(ProcessTest, TheIrOutputIsTheSameInEveryBlock) {
  DesignBoost();
  std::vector<double> first, second;
  RunBlock(TestSignal(512), &first);
  RunBlock(TestSignal(512, 512), &second);
  EXPECT_EQ(first, second);
  EXPECT_GT(MaxAbs(first), 0.0);
}

TEST_F(ProcessTest, ProcessAsksTheHostTwiceForAFilteredBlock) {
  DesignBoost();
  host->ClearCalls();
  RunBlock(TestSignal(512));
  EXPECT_EQ(host->Codes(), (std::vector<int>{11, 11}));
  fx->mode = Bypassed;
  host->ClearCalls();
  RunBlock(TestSignal(512));
  EXPECT_EQ(host->Codes(), (std::vector<int>{11}));
}

TEST_F(ProcessTest, FilterBlockMatchesThePlainLoop) {
  DesignBoost();
  const std::vector<double> x = TestSignal(512);
  std::vector<double> y(512);
  std::vector<double> state(live().rows() * 4, 0.0), refState(state);
  const double w0 = live().w0;
  fx->FilterBlock(x.data(), y.data(), live().rows(), w0, live().protoDen, live().protoNum, state.data());
  const double c = std::cos(w0), d = std::sqrt(1 - c * c);
  EXPECT_EQ(y, ReferenceRotated(x, live().rows(), c, d, live().protoDen, live().protoNum, refState));
  EXPECT_EQ(state, refState);
}

TEST_F(ProcessTest, ExactSpecialCentreFrequencies) {
  DesignBoost();
  const std::vector<double> x = TestSignal(512);
  const struct {
    double w0, c, d;
  } cases[] = {{0.0, 1.0, 0.0}, {1.5707963267948966, 0.0, 1.0}, {3.141592653589793, -1.0, 0.0}};
  for (const auto& k : cases) {
    std::vector<double> y(512), state(live().rows() * 4, 0.0), refState(state);
    fx->FilterBlock(x.data(), y.data(), live().rows(), k.w0, live().protoDen, live().protoNum, state.data());
    EXPECT_EQ(y, ReferenceRotated(x, live().rows(), k.c, k.d, live().protoDen, live().protoNum, refState))
        << k.w0;
  }
  // At w0 = 0 the rows are ordinary transposed direct form II sections.
  std::vector<double> y(512), state(live().rows() * 4, 0.0);
  fx->FilterBlock(x.data(), y.data(), live().rows(), 0.0, live().protoDen, live().protoNum, state.data());
  EXPECT_EQ(y, ReferenceTdf2(x, live().rows(), live().protoDen, live().protoNum));
}

TEST_F(ProcessTest, AUnitRowPassesAnImpulseForAnyCentreFrequency) {
  const double num[3] = {1, 0, 0}, den[3] = {1, 0, 0};
  std::vector<double> impulse(512, 0.0);
  impulse[0] = 1.0;
  for (double w0 : {0.0, 0.3, 1.5707963267948966, 2.9, 3.141592653589793}) {
    std::vector<double> y(512), state(4, 0.0);
    fx->FilterBlock(impulse.data(), y.data(), 1, w0, den, num, state.data());
    EXPECT_EQ(y, impulse) << w0;
  }
  // A gain row multiplies.
  const double gain[3] = {0.25, 0, 0};
  std::vector<double> y(512), state(4, 0.0);
  const std::vector<double> x = TestSignal(512);
  fx->FilterBlock(x.data(), y.data(), 1, 0.7, den, gain, state.data());
  for (int i = 0; i < 512; ++i) ASSERT_EQ(y[i], 0.25 * x[i]);
}

TEST_F(ProcessTest, OrderOneRunsExactlyOneRow) {
  fx->dialog.Field(3018).SetText("6");
  fx->dialog.Field(3003).SetText("1");
  edited().G = 6;
  edited().GB = 1;
  fx->dialog.Field(3008).SetText("1");
  fx->Redesign();
  ASSERT_EQ(live().L, 0);
  const std::vector<double> x = TestSignal(512);
  const std::vector<double> y = RunBlock(x);
  std::vector<double> refState(4, 0.0);
  const double c = std::cos(live().w0), d = std::sqrt(1 - c * c);
  EXPECT_EQ(y, ReferenceRotated(x, 1, c, d, live().protoDen, live().protoNum, refState));
}

TEST_F(ProcessTest, ZeroGainsPassTheInputUnchanged) {
  // The default dialog: G and GB 0, the pass-through cascade.
  edited().changed = true;
  fx->Redesign();
  ASSERT_EQ(fx->mode.load(), Active);
  const std::vector<double> x = TestSignal(512);
  const std::vector<double> y = RunBlock(x);
  for (int i = 0; i < 512; ++i) ASSERT_NEAR(y[i], x[i], 1e-12 * (1 + std::fabs(x[i])));
}

TEST_F(ProcessTest, TheRotatedCascadeMatchesTheBandSections) {
  DesignBoost();
  std::vector<double> x = TestSignal(512 * 4);
  std::vector<double> y;
  for (int b = 0; b < 4; ++b) {
    const std::vector<double> part(x.begin() + 512 * b, x.begin() + 512 * (b + 1));
    const std::vector<double> out = RunBlock(part);
    y.insert(y.end(), out.begin(), out.end());
  }
  const std::vector<double> ref = DirectFormCascade(live().num, live().den, live().rows(), x);
  const double scale = MaxAbs(ref);
  ASSERT_GT(scale, 0.1);
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(y[i], ref[i], 1e-12 * scale) << i;
}

// The host's answer to code 11 may take a lock that a writer holds while it
// publishes (and so waits for the block's hold): nothing may be held then.
TEST_F(ProcessTest, NothingIsHeldWhileTheHostAnswers) {
  DesignBoost();
  std::vector<bool> heldAtQuery;
  host->SetObserver([&](const HostCall& c) {
    if (c.code == 11)
      heldAtQuery.push_back(fx->runningFilter.InUse() || fx->runningWork.InUse() || fx->runningImpulse.InUse());
  });
  for (int mode : {Active, Bypassed}) {
    heldAtQuery.clear();
    fx->mode = mode;
    RunBlock(TestSignal(512));
    EXPECT_EQ(heldAtQuery, std::vector<bool>(mode == Active ? 2 : 1, false)) << mode;
  }
}

// Flush-to-zero and denormals-are-zero are the effect's own business: the
// host's code-11 handler runs with the caller's settings.
TEST_F(ProcessTest, TheHostAnswersWithTheCallersFloatingPointControl) {
  DesignBoost();
  std::vector<unsigned> flushBitsAtQuery;
  host->SetObserver([&](const HostCall& c) {
    if (c.code == 11) flushBitsAtQuery.push_back(_mm_getcsr() & 0x8040u);
  });
  const unsigned saved = _mm_getcsr();
  _mm_setcsr(saved & ~0x8040u);
  RunBlock(TestSignal(512));
  _mm_setcsr(saved);
  EXPECT_EQ(flushBitsAtQuery, (std::vector<unsigned>{0u, 0u}));
}

// Without a running filter to take (nothing published, or a take that lost
// to the writer) the block passes through, and the impulse response still
// goes out: the two published objects are taken independently.
TEST_F(ProcessTest, TheImpulseResponseGoesOutWithoutARunningFilter) {
  DesignBoost();
  fx->runningFilter.Publish(nullptr);
  live().state = nullptr;  // went with the filter
  const std::vector<double> x = TestSignal(512);
  std::vector<double> ir;
  EXPECT_EQ(RunBlock(x, &ir), x);
  EXPECT_EQ(0, std::memcmp(ir.data(), fx->irBuffer, 512 * sizeof(double)));
  EXPECT_GT(MaxAbs(ir), 0.0);
}

// The writer refills the objects a publish hands back when they are large
// enough: after the order and the block length went down, the redesigns run
// in the larger objects, and each refilled filter starts from zero state
// like a new one.
TEST_F(ProcessTest, SmallerDesignsRefillTheLargerObjectsHandedBack) {
  DesignBoost();
  fx->dialog.Field(3008).SetText("12");
  fx->Redesign();
  edited().changed = true;
  fx->Redesign();  // both filters hold 7 rows
  ASSERT_EQ(fx->runningFilter.current()->capacity, 7);
  host->SetBlockLength(256);
  fx->ChangeBlockLength(256, 1);
  fx->dialog.Field(3008).SetText("4");
  fx->Redesign();
  ASSERT_EQ(live().rows(), 3);
  const std::vector<double> x = TestSignal(256);
  const std::vector<double> fresh = RunBlock(x);
  for (int i = 0; i < 3; ++i) {
    RunBlock(x);  // leaves state behind
    edited().changed = true;
    fx->Redesign();
    const RunningFilter* f = fx->runningFilter.current();
    const ImpulseTable* t = fx->runningImpulse.current();
    EXPECT_EQ(f->rows, 3);
    EXPECT_EQ(f->capacity, 7) << i;
    EXPECT_EQ(t->length, 256);
    EXPECT_EQ(t->capacity, 512) << i;
    ASSERT_EQ(live().state, f->state.get());
    EXPECT_TRUE(StateIsZero(live())) << i;
    EXPECT_EQ(RunBlock(x), fresh) << i;
  }
}

}  // namespace
