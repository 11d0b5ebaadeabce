// quorel-host as a user runs it: real audio files made with libsndfile, the
// filtered output, the settings files, and the bad-input rules.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "design/design.h"
#include "tests/host/module_fixture.h"
#include "tests/support/direct_form.h"
#include "tests/support/program_run.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace fs = std::filesystem;

namespace {

using test_support::Slurp;

// Runs the quorel-host program on small audio files and checks its exit status, its messages and
// the samples it writes. The fixture gives a test a fresh folder; the test puts an input there
// with WriteWav, starts the program through Run and reads the result back with ReadAudio. Run
// replaces out and err, so a test must look at them before its next Run. The expected samples come
// from Boosted, which designs the filter inside the test process, and ExpectClose compares the two
// signals.
class HostCliTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = test_support::FreshTestFolder("quorel-host-test-"); }
  void TearDown() override { fs::remove_all(dir); }

  // An empty name yields the folder itself with a trailing separator; the bad-input cases use that
  // to pass a folder where a file belongs.
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  static std::string Module() { return BinFolder() + "/Quorel.so"; }

  // Runs quorel-host with the arguments; returns the exit status, keeps
  // stdout and stderr.
  int Run(const std::string& args) {
    return test_support::RunCaptured(BinFolder() + "/quorel-host", args, dir, out, err);
  }

  // A 16-bit or double WAV of `channels` interleaved channels.
  void WriteWav(const std::string& path, const std::vector<std::vector<double>>& channels, int rate,
                int subformat = SF_FORMAT_PCM_16) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = static_cast<int>(channels.size());
    info.format = SF_FORMAT_WAV | subformat;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    // A fatal assertion ends just this helper, not the calling test, which then goes on without
    // the file.
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    // The first channel sets the frame count, so there must be at least one channel and none may
    // be shorter than the first.
    std::vector<double> frames(channels[0].size() * channels.size());
    // libsndfile takes interleaved frames: with two channels, sample 3 of channel 1 lands at 3 * 2
    // + 1 = 7.
    for (size_t i = 0; i < channels[0].size(); ++i)
      for (size_t c = 0; c < channels.size(); ++c) frames[i * channels.size() + c] = channels[c][i];
    sf_writef_double(f, frames.data(), static_cast<sf_count_t>(channels[0].size()));
    sf_close(f);
  }

  // Reads a file back: one vector per channel, and the file's format.
  std::vector<std::vector<double>> ReadAudio(const std::string& path, SF_INFO* infoOut = nullptr) {
    // Zeroed because libsndfile reads the format field when opening for reading; it must be 0 for
    // files that have a header.
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    // ASSERT_NE needs a void function, so the failure is recorded here and the next line returns
    // an empty list in place of the samples.
    EXPECT_NE(f, nullptr) << path;
    if (!f) return {};
    std::vector<double> frames(static_cast<size_t>(info.frames * info.channels));
    sf_readf_double(f, frames.data(), info.frames);
    sf_close(f);
    std::vector<std::vector<double>> channels(info.channels, std::vector<double>(info.frames));
    for (sf_count_t i = 0; i < info.frames; ++i)
      for (int c = 0; c < info.channels; ++c) channels[c][i] = frames[i * info.channels + c];
    if (infoOut) *infoOut = info;
    return channels;
  }

  fs::path dir;
  std::string out, err;
};

// The first sine has the caller's frequency w in radians per sample; the second is fixed at 0.9,
// about 6.9 kHz at 48 kHz. With w = 0.65 (about 4.97 kHz) the first lies inside the band that
// Boosted raises and the second outside it. The sum stays within 0.7.
std::vector<double> Tone(size_t n, double w, double phase) {
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = 0.4 * std::sin(w * i + phase) + 0.3 * std::sin(0.9 * i);
  return x;
}

// The boost of the tests (Butterworth, N 5, f0 5 kHz, Df 1 kHz, G 6, GB 1) at
// 48 kHz evaluated as direct-form sections.
std::vector<double> Boosted(const std::vector<double>& input) {
  const int rows = 3;
  // These vectors own the memory the cascade points into, so they must outlive the design call.
  // With 3 rows, 15 values make 5 coefficients a row for num and den, the two that are read
  // afterwards.
  std::vector<double> aNum(9), aDen(9), pNum(9), pDen(9), num(15), den(15);
  // Frequencies go in as radians per sample: 5 kHz at 48 kHz is 2 pi * 5 / 48, about 0.654. The 0
  // between order and gain is the reference gain G0 in dB.
  designButterworth(5, 0, 6, 1, kTwoPi * 5 / 48, kTwoPi * 1 / 48,
                    SectionCascade{aNum.data(), aDen.data(), pNum.data(), pDen.data(), num.data(), den.data()});
  return test_support::DirectFormSections(num, den, rows, input);
}

void ExpectClose(const std::vector<double>& y, const std::vector<double>& ref, const char* what) {
  // Checked first and fatally, because the loop below indexes both vectors by the length of y.
  ASSERT_EQ(y.size(), ref.size()) << what;
  double scale = 0;
  for (double v : ref) scale = std::max(scale, std::fabs(v));
  // The tolerance follows the peak of the reference: a peak of 0.5 allows 5e-13. An all-zero
  // reference allows no difference. The assertion stops at the first bad sample instead of
  // reporting thousands.
  for (size_t i = 0; i < y.size(); ++i) ASSERT_NEAR(y[i], ref[i], 1e-12 * scale) << what << " " << i;
}

TEST_F(HostCliTest, ProcessWritesAFilteredDoubleWav) {
  std::vector<double> x = Tone(5000, 0.65, 0.0);
  // Roughly, 6 dB doubles the 0.4 sine to 0.8, and with the other 0.3 that makes 1.1; halved, it
  // is about 0.55.
  for (double& v : x) v *= 0.5;  // boosted, it stays within full scale: nothing to report
  WriteWav(Path("in.wav"), {x}, 48000, SF_FORMAT_DOUBLE);
  // 5000 frames in blocks of 512 are 9 full blocks and one of 392, so the short last block is
  // covered too. The order, f0 and Df are left at their defaults, which must match the values in
  // Boosted.
  ASSERT_EQ(Run("process '" + Module() + "' '" + Path("in.wav") + "' '" + Path("out.wav") +
                "' --g 6 --gb 1 --block 512"),
            0)
      << err;
  SF_INFO info{};
  const auto y = ReadAudio(Path("out.wav"), &info);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
  EXPECT_EQ(info.samplerate, 48000);
  ASSERT_EQ(y.size(), 1u);
  ExpectClose(y[0], Boosted(x), "mono");
  // No progress bar when stderr is not a terminal: only the summary of what
  // was applied.
  EXPECT_EQ(err.rfind("quorel-host: applied butterworth N 5, f0 5 kHz, Df 1 kHz, G 6 dB, GB 1 dB at 48 kHz to 5000 "
                      "frames of 1 channel (0.104 s of audio) in ",
                      0),
            0u)
      << err;
  // A progress bar redraws its line with a carriage return, so none may appear in the captured
  // text.
  EXPECT_EQ(err.find('\r'), std::string::npos) << err;
  // Nothing else is left in the folder.
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) (void)e, ++files;
  // The two are in.wav and out.wav; a temporary output left behind would raise the count.
  EXPECT_EQ(files, 2);
}

TEST_F(HostCliTest, EachChannelRunsThroughItsOwnInstance) {
  // The channels differ in frequency and phase, so swapped channels or filter state shared between
  // them would break the comparison. The boosted left channel passes full scale at about 1.1,
  // which the double output keeps unclipped.
  const std::vector<double> left = Tone(3000, 0.65, 0.0), right = Tone(3000, 0.2, 1.0);
  WriteWav(Path("in.wav"), {left, right}, 48000, SF_FORMAT_DOUBLE);
  ASSERT_EQ(Run("process '" + Module() + "' '" + Path("in.wav") + "' '" + Path("out.wav") + "' --g 6 --gb 1"), 0)
      << err;
  const auto y = ReadAudio(Path("out.wav"));
  ASSERT_EQ(y.size(), 2u);
  ExpectClose(y[0], Boosted(left), "left");
  ExpectClose(y[1], Boosted(right), "right");
}

// G equal to G0 is the pass-through design, whatever GB and Gs say (the
// design tool's rule): the run is accepted and the signal comes out as it went in.
TEST_F(HostCliTest, GEqualToG0PassesTheSignalWhateverGBSays) {
  const std::vector<double> x = Tone(2000, 0.65, 0.0);
  WriteWav(Path("in.wav"), {x}, 48000, SF_FORMAT_DOUBLE);
  // With G at 0, a GB of 3 and a Gs of 5 would be out of order for any real boost or cut, so an
  // exit status of 0 shows that the gain check lets this case through.
  ASSERT_EQ(Run("process '" + Module() + "' '" + Path("in.wav") + "' '" + Path("out.wav") +
                "' --type elliptic --g 0 --gb 3 --gs 5"),
            0)
      << err;
  const auto y = ReadAudio(Path("out.wav"));
  ASSERT_EQ(y.size(), 1u);
  ASSERT_EQ(y[0].size(), x.size());
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(y[0][i], x[i], 1e-12) << i;
}

TEST_F(HostCliTest, SettingsAreSavedShownAndRestored) {
  const std::vector<double> x = Tone(4000, 0.3, 0.5);
  WriteWav(Path("in.wav"), {x}, 44100);
  // A cut orders its gains downwards: 0, then Gs -1, GB -3 and G -10. This run also writes the
  // settings file and the impulse response that the checks below read.
  ASSERT_EQ(Run("process '" + Module() + "' '" + Path("in.wav") + "' '" + Path("a.wav") +
                "' --type elliptic --order 4 --f0 3 --df 1.5 --g -10 --gb -3 --gs -1 --save-settings '" +
                Path("s.bin") + "' --ir '" + Path("ir.wav") + "' --block 256"),
            0)
      << err;
  EXPECT_EQ(fs::file_size(Path("s.bin")), 60u);
  ASSERT_EQ(Run("settings show '" + Path("s.bin") + "'"), 0) << err;
  // The whole text is compared, so the order, spacing and units of the lines are fixed. Fs is the
  // rate of the input file, not an option given on the command line.
  EXPECT_EQ(out,
            "bypass  0\nGs      -1 dB\nGB      -3 dB\nG       -10 dB\nN       4\nf0      3 kHz\n"
            "Df      1.5 kHz\nFs      44.1 kHz\ntype    4 (Elliptic)\n");
  const auto ir = ReadAudio(Path("ir.wav"));
  ASSERT_EQ(ir.size(), 1u);
  // The impulse response is one block long, here the 256 given by --block.
  EXPECT_EQ(ir[0].size(), 256u);
  EXPECT_NE(ir[0][0], 0.0);

  // No filter option is given, so whatever differs from the defaults has to come from s.bin.
  ASSERT_EQ(Run("process '" + Module() + "' '" + Path("in.wav") + "' '" + Path("b.wav") + "' --settings '" +
                Path("s.bin") + "' --block 256"),
            0)
      << err;
  // Compared exactly: the same settings, input and block length must give identical samples,
  // including the rounding to 16 bits.
  EXPECT_EQ(ReadAudio(Path("a.wav")), ReadAudio(Path("b.wav")));
  EXPECT_NE(ReadAudio(Path("a.wav"))[0], ReadAudio(Path("in.wav"))[0]);
}

TEST_F(HostCliTest, InfoShowsTheModule) {
  ASSERT_EQ(Run("info '" + Module() + "'"), 0) << err;
  EXPECT_NE(out.find("name: Quorel\n"), std::string::npos) << out;
  EXPECT_NE(out.find("code: 95\n"), std::string::npos) << out;
  EXPECT_NE(out.find("inputStreams 1, outputStreams 2"), std::string::npos) << out;
  EXPECT_NE(out.find("input 0: \"Data\""), std::string::npos) << out;
  EXPECT_NE(out.find("output 0: \"Filtered Data\""), std::string::npos) << out;
  // No --block is given, and the length shown for this stream is 512.
  EXPECT_NE(out.find("output 1: \"approx. IR\" (format 1: sampleType 2, flag 0, length 512, maxLength 512)"),
            std::string::npos)
      << out;
}

// The kernels reported are those of the level QUOREL_VECTOR_LEVEL lowers to
// (every x86 processor has SSE2; the FFT's 128-bit copy is its SSE2 one).
TEST_F(HostCliTest, InfoNamesTheKernelsTheProcessorGets) {
  const struct {
    const char* level;
    const char* line;
  } cases[] = {
      {"sse2", "kernels: filter sse2, response sse2, fft sse2 ("},
      {"plain", "kernels: filter plain, response plain, fft sse2 ("},
  };
  for (const auto& c : cases) {
    // The variable is set in the test process and inherited by the program that Run starts, so it
    // stays in force for later runs until unsetenv.
    ASSERT_EQ(setenv("QUOREL_VECTOR_LEVEL", c.level, 1), 0);
    ASSERT_EQ(Run("info '" + Module() + "'"), 0) << err;
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("QUOREL_VECTOR_LEVEL ") + c.level + ")"), std::string::npos) << out;
  }
  // Removed before the last run, both to see how an unset level is reported and to keep it out of
  // the tests that follow.
  unsetenv("QUOREL_VECTOR_LEVEL");
  ASSERT_EQ(Run("info '" + Module() + "'"), 0) << err;
  EXPECT_NE(out.find("; QUOREL_VECTOR_LEVEL unset)\n"), std::string::npos) << out;
}

TEST_F(HostCliTest, BadInputExitsWith2AndLeavesNoOutput) {
  WriteWav(Path("in.wav"), {Tone(1000, 0.3, 0)}, 48000);
  {
    // The temporary stream closes at the end of the statement, so the 9 bytes are on disk before
    // the program runs. A settings file has 60.
    std::ofstream(Path("short.bin")) << "too short";
  }
  // Ends in a space after the input; a case appends the output path and its options.
  const std::string process = "process '" + Module() + "' '" + Path("in.wav") + "' ";
  // The gain cases rest on one order: GB lies between 0 and G, on the same side of 0. For G 6, a
  // GB of 7 is too far out; for G -6, a GB of 1 has the wrong sign. An elliptic Gs must in turn
  // lie between 0 and GB, so 4 fails against 3. One case has both a bad gain and a missing module,
  // and its message shows which is checked first.
  const struct {
    const char* name;
    std::string args;
    const char* message;  // part of the one-line message
  } cases[] = {
      {"missing input", "process '" + Module() + "' '" + Path("nope.wav") + "' '" + Path("out.wav") + "'",
       "cannot read"},
      {"unknown option", process + "'" + Path("out.wav") + "' --gain 3", "unknown option --gain"},
      {"GB above G", process + "'" + Path("out.wav") + "' --g 6 --gb 7", "--gb 7 dB is out of order"},
      {"GB on the wrong side", process + "'" + Path("out.wav") + "' --g -6 --gb 1", "--gb 1 dB is out of order"},
      {"elliptic Gs above GB",
       process + "'" + Path("out.wav") + "' --type 4 --g 6 --gb 3 --gs 4", "--gs 4 dB is out of order"},
      {"gains checked before the module",
       "process '" + Path("no-module.so") + "' '" + Path("in.wav") + "' '" + Path("out.wav") + "' --g 1 --gb 2",
       "--gb 2 dB is out of order"},
      {"missing module", "process '" + Path("no-module.so") + "' '" + Path("in.wav") + "' '" + Path("out.wav") + "'",
       "cannot load module"},
      {"output is the input", process + "'" + Path("in.wav") + "'", "is the input"},
      {"settings file of the wrong size", process + "'" + Path("out.wav") + "' --settings '" + Path("short.bin") + "'",
       "not a settings file"},
      {"bad number", process + "'" + Path("out.wav") + "' --f0 abc", "--f0"},
      {"bad type", process + "'" + Path("out.wav") + "' --type 9", "--type"},
      {"missing option value", process + "'" + Path("out.wav") + "' --g", "--g: 1 required GAIN missing"},
      {"too few arguments", "process '" + Module() + "'", "IN is required"},
      {"unknown command", "frobnicate", "unknown command"},
      {"settings show of a missing file", "settings show '" + Path("none.bin") + "'", "cannot read"},
      {"settings show of a folder", "settings show '" + Path("") + "'", "cannot read"},
      {"settings file that is a folder", process + "'" + Path("out.wav") + "' --settings '" + Path("") + "'",
       "cannot read"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.name << ": " << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
    // One newline means one message line: a usage text or a second error after it would fail here.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": one line, got " << err;
    EXPECT_FALSE(fs::exists(Path("out.wav"))) << c.name;
  }
  // Only the files the test made are left: no temporary outputs.
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) (void)e, ++files;
  // The two are in.wav and short.bin, so the case that names the input as its output must not have
  // removed it either.
  EXPECT_EQ(files, 2);
}

TEST_F(HostCliTest, AFailedRunLeavesAnExistingOutputUntouched) {
  WriteWav(Path("in.wav"), {Tone(1000, 0.3, 0)}, 48000);
  { std::ofstream(Path("out.wav")) << "keep me"; }
  // This run fails on the order of its gains, the next one on loading the module, so two different
  // points of failure are tried against the same old file.
  EXPECT_EQ(Run("process '" + Module() + "' '" + Path("in.wav") + "' '" + Path("out.wav") + "' --g 6 --gb 9"), 2);
  EXPECT_EQ(Slurp(Path("out.wav")), "keep me");
  EXPECT_EQ(Run("process '" + Path("missing.so") + "' '" + Path("in.wav") + "' '" + Path("out.wav") + "'"), 2);
  EXPECT_EQ(Slurp(Path("out.wav")), "keep me");
}

TEST_F(HostCliTest, RawSamplesAreReadAndWritten) {
  const std::vector<double> x = Tone(2000, 0.65, 0.0);
  {
    std::ofstream raw(Path("in.f64"), std::ios::binary);
    raw.write(reinterpret_cast<const char*>(x.data()), static_cast<std::streamsize>(x.size() * 8));
  }
  // Raw samples have no header, so the rate must be given; without it the program could not place
  // 5 kHz.
  ASSERT_EQ(Run("process '" + Module() + "' '" + Path("in.f64") + "' '" + Path("out.f64") +
                "' --rate 48000 --g 6 --gb 1"),
            0)
      << err;
  const std::string bytes = Slurp(Path("out.f64"));
  // Fatal, because memcpy below copies as many bytes as the file holds into a buffer sized for
  // 2000 samples, 16000 bytes.
  ASSERT_EQ(bytes.size(), x.size() * 8);
  std::vector<double> y(x.size());
  std::memcpy(y.data(), bytes.data(), bytes.size());
  ExpectClose(y, Boosted(x), "raw");
}

}  // namespace
