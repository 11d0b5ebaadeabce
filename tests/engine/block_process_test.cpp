// Block processing on the engine alone, as a face other than the module uses
// it: design a band, publish it, run blocks of doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/block_process.h"
#include "engine/design_band.h"
#include "engine/filter_kernel.h"
#include "tests/support/fp_control.h"
#include "tests/support/special_samples.h"

namespace {

// The seed changes both frequency and phase, so successive blocks differ and are still
// reproducible from run to run.
std::vector<double> Signal(int n, unsigned seed) {
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) x[i] = std::sin(0.37 * i * (seed + 1)) + 0.25 * std::cos(2.1 * i + seed);
  return x;
}

// The sizes are compared first because memcmp reads a.size() elements from both vectors.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct Band {
  Handoff<RunningFilter> filter;
  Handoff<WorkArrays> work;
  Handoff<ImpulseTable> impulse;
  Cascade cascade;

  // A published elliptic boost with work arrays of workLength samples.
  explicit Band(int32_t workLength) {
    // Order 9 gives 9 / 2 + 1 = 5 rows. The gains keep the required order, with 1 below 6 below 9.
    const BandSpec s{.type = Elliptic, .N = 9, .f0 = 3.0, .Df = 1.5, .G = 9.0, .GB = 6.0, .Gs = 1.0};
    DesignOutcome d = DesignBand(s);
    // An ASSERT macro cannot be used in a constructor, since it returns from the function, so a
    // failed design is reported here and construction goes on.
    EXPECT_TRUE(d.ok());
    // The cascade is moved into the member before the running filter is built from it, because
    // Reference later reads the same rows. After this line d.cascade must not be used.
    cascade = std::move(d.cascade);
    std::unique_ptr<RunningFilter> f;
    RunningFilter::FromCascade(f, cascade);
    filter.Publish(std::move(f));
    work.Publish(WorkArrays::Make(workLength));
  }
  PublishedBand published() { return PublishedBand{filter, work, impulse}; }

  // The plain loop over the same rows, from the state given.
  std::vector<double> Reference(const std::vector<double>& x, std::vector<double>& state) const {
    std::vector<double> y(x.size());
    FilterRowsPlain(x.data(), y.data(), static_cast<int>(x.size()), cascade.rows(), cascade.w0,
                    cascade.protoDen.data(), cascade.protoNum.data(), state.data());
    return y;
  }
};

std::vector<double> RunBlock(Band& band, const std::vector<double>& x, bool bypassing, std::vector<double>* ir = nullptr) {
  // The -7.0 fill makes any sample that ProcessBlock leaves unwritten show up in the comparison. A
  // vector passed as ir needs at least as many elements as x, since the same n is given as its
  // length.
  std::vector<double> y(x.size(), -7.0);
  const int32_t n = static_cast<int32_t>(x.size());
  ProcessBlock(band.published(), BlockBuffers{x.data(), y.data(), n, ir ? ir->data() : nullptr, n}, bypassing);
  return y;
}

// The filter over the block in place (input and output one buffer).
std::vector<double> RunBlockInPlace(Band& band, const std::vector<double>& x) {
  // Works on a copy, so the caller's x is intact for computing the reference.
  std::vector<double> y = x;
  const int32_t n = static_cast<int32_t>(y.size());
  ProcessBlock(band.published(), BlockBuffers{y.data(), y.data(), n, nullptr, n}, false);
  return y;
}

TEST(ProcessBlock, RunsThePublishedFilterBitForBitInPiecesAndCarriesTheState) {
  // Separate buffers are filtered directly; one buffer for both goes through
  // work arrays of 100 samples against blocks of 256 in pieces of 100, 100, 56.
  for (const bool inPlace : {false, true}) {
    for (int32_t workLength : {100, 256, 1000}) {
      Band band(workLength);
      // One state serves all three blocks and advances once per Reference call, so that call must
      // be made exactly once per block and in block order. If ProcessBlock lost its state between
      // blocks or between pieces, the bits would differ from block 1 on, or already inside block
      // 0.
      std::vector<double> state(static_cast<size_t>(band.cascade.rows()) * kStateRowWidth, 0.0);
      for (unsigned block = 0; block < 3; ++block) {
        const std::vector<double> x = Signal(256, block);
        const std::vector<double> expected = band.Reference(x, state);
        const std::vector<double> y = inPlace ? RunBlockInPlace(band, x) : RunBlock(band, x, false);
        EXPECT_TRUE(SameBits(y, expected)) << (inPlace ? "in place, " : "") << workLength << " block " << block;
      }
    }
  }
}

TEST(ProcessBlock, BypassCopiesTheInputAndStartsTheFilterAfreshAfterwards) {
  Band band(512);
  const std::vector<double> x = Signal(512, 1);
  RunBlock(band, x, false);  // leaves state behind
  EXPECT_TRUE(SameBits(RunBlock(band, x, true), x));
  // Zeros, not the state left by the first run: resuming after bypass with old state would play
  // out the tail of a signal from before the bypass.
  std::vector<double> fresh(static_cast<size_t>(band.cascade.rows()) * kStateRowWidth, 0.0);
  EXPECT_TRUE(SameBits(RunBlock(band, x, false), band.Reference(x, fresh)));
}

TEST(ProcessBlock, NothingPublishedPassesTheInputThroughAndGivesNoImpulse) {
  Handoff<RunningFilter> filter;
  Handoff<WorkArrays> work;
  Handoff<ImpulseTable> impulse;
  const std::vector<double> x = Signal(64, 2);
  // The impulse buffer is prefilled with 5.0, so the zeros expected below must really be written.
  std::vector<double> y(64), ir(64, 5.0);
  ProcessBlock(PublishedBand{filter, work, impulse}, BlockBuffers{x.data(), y.data(), 64, ir.data(), 64}, false);
  EXPECT_TRUE(SameBits(y, x));
  EXPECT_EQ(ir, std::vector<double>(64, 0.0));
}

// Bypass, nothing published, and a published filter whose rows all pass
// through (the flat cascade of a band without a filter) copy every bit,
// whatever the caller's floating-point control, and leave that control.
TEST(ProcessBlock, EveryPassThroughCopiesTheBitsAndLeavesTheCallersControl) {
  const std::vector<double> x = test_support::SpecialSamples(96);
  BandSpec flat;
  // With G equal to G0 the order rules for GB and Gs do not apply, and the design gives rows that
  // leave the signal alone.
  flat.G = flat.GB = flat.G0 = 0.0;
  DesignOutcome flatDesign = DesignBand(flat);
  ASSERT_TRUE(flatDesign.ok());
  for (const test_support::FpControl caller : test_support::kCallerControls) {
    // Path 0 bypasses a real filter, 1 has nothing published, 2 publishes an explicit
    // pass-through, and 3 publishes the flat design, which FromCascade must recognise by itself.
    for (int path = 0; path < 4; ++path) {
      SCOPED_TRACE("path " + std::to_string(path) + ", caller MXCSR " + std::to_string(caller.mxcsr));
      Band band(64);
      Handoff<RunningFilter> none;
      Handoff<WorkArrays> noWork;
      Handoff<ImpulseTable> noImpulse;
      if (path == 2) {
        std::unique_ptr<RunningFilter> f;
        RunningFilter::PassThrough(f, 3);
        band.filter.Publish(std::move(f));
      } else if (path == 3) {
        std::unique_ptr<RunningFilter> f;
        RunningFilter::FromCascade(f, flatDesign.cascade);
        ASSERT_TRUE(f->passesThrough);
        band.filter.Publish(std::move(f));
      }
      std::vector<double> y(x.size(), -7.0);
      const PublishedBand published = path == 1 ? PublishedBand{none, noWork, noImpulse} : band.published();
      // The caller's control is in force only around ProcessBlock. It is read back before the
      // saved one is restored, and the expectations come last, so that the test's own code runs
      // under the normal control. Some MXCSR settings flush subnormals to zero in arithmetic,
      // which is why a pass-through has to copy rather than compute.
      const test_support::FpControl saved = test_support::ReadFpControl();
      test_support::WriteFpControl(caller);
      ProcessBlock(published, BlockBuffers{x.data(), y.data(), 96, nullptr, 96}, path == 0);
      const test_support::FpControl after = test_support::ReadFpControl();
      test_support::WriteFpControl(saved);
      // A result of -1 means that no element differs.
      EXPECT_EQ(test_support::FirstDifferentBits(y, x), -1);
      EXPECT_EQ(after, caller);
    }
  }
  // A filter that does filter is not taken for a pass-through.
  Band boost(64);
  // The counterpart of path 3: if the flag were set too readily, a real boost would be silently
  // replaced by a copy.
  EXPECT_FALSE(boost.filter.current()->passesThrough);
}

TEST(ProcessBlock, ImpulseOutputGetsTheTableThenZerosAndZerosWhileBypassing) {
  Band band(64);
  // Three values against a block of 8, so the remaining five outputs must be filled with zeros.
  const std::vector<double> values = {0.5, -0.25, 0.125};
  std::unique_ptr<ImpulseTable> t;
  ImpulseTable::Copy(t, values.data(), 3);
  band.impulse.Publish(std::move(t));
  const std::vector<double> x = Signal(8, 3);
  std::vector<double> ir(8, 9.0);
  RunBlock(band, x, false, &ir);
  EXPECT_EQ(ir, (std::vector<double>{0.5, -0.25, 0.125, 0, 0, 0, 0, 0}));
  // Refilled so that the zeros of the bypassed run cannot be left over from the run before.
  std::fill(ir.begin(), ir.end(), 9.0);
  RunBlock(band, x, true, &ir);
  EXPECT_EQ(ir, std::vector<double>(8, 0.0));
}

TEST(ProcessBlock, ANonFiniteInputDoesNotPoisonTheNextBlock) {
  Band band(128);
  std::vector<double> x = Signal(128, 4);
  // In a recursive filter a NaN that reaches the state feeds back into every later output. The
  // next block must therefore match a run from zero state, not one that carries on from this
  // block.
  x[17] = std::numeric_limits<double>::quiet_NaN();
  RunBlock(band, x, false);
  const std::vector<double> next = Signal(128, 5);
  std::vector<double> fresh(static_cast<size_t>(band.cascade.rows()) * kStateRowWidth, 0.0);
  EXPECT_TRUE(SameBits(RunBlock(band, next, false), band.Reference(next, fresh)));
}

TEST(ProcessBlock, ANullInputGivesZerosOnTheFilteredOutput) {
  Band band(32);
  // The 40 samples exceed the work arrays of 32, so the zeros must reach beyond the length of one
  // work array. The 3.0 fill exposes any sample left unwritten.
  std::vector<double> y(40, 3.0);
  ProcessBlock(band.published(), BlockBuffers{nullptr, y.data(), 40, nullptr, 32}, false);
  EXPECT_EQ(y, std::vector<double>(40, 0.0));
}

}  // namespace
