// quorel-host never passes a damaged input off as a whole one: a file cut
// short is an error unless --allow-truncated, and a non-finite sample is an
// error unless --replace-nonfinite, which filters it as a zero from a
// restarted filter.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "tests/host/audio_files.h"
#include "tests/host/host_run_fixture.h"

namespace fs = std::filesystem;
using namespace audio_files;

namespace {

// Damages audio files on purpose and checks that quorel-host refuses them by default and accepts
// them when the matching option is given. The truncation test builds a whole file, cuts it, and
// runs the program twice on the cut bytes, from a path, redirected input or a pipe. The non-finite
// tests plant NaN or infinity in a double WAV, since integer samples cannot hold them. A refused
// run must exit with 1 and leave no output. Process builds the shell arguments, and Run leaves the
// messages in err.
constexpr int kRate = 48000;
constexpr int64_t kFrames = 10000;

class DamagedInputTest : public HostRunTest {
 protected:
  // The input is inserted as it stands, so the caller quotes it or passes a redirection such as -
  // < 'cut.wav'; the output is a bare name that is quoted here.
  std::string Process(const std::string& in, const std::string& output, const std::string& more = "") const {
    return "process '" + Module() + "' " + in + " " + Q(output) + " --g 6 --gb 1 " + more;
  }
};

// StdinFile redirects a regular file, which can still be sized and sought; StdinPipe sends the
// bytes through a pipe, which allows neither.
enum class Feed { File, StdinFile, StdinPipe };

struct TruncatedCase {
  const char* name;
  const char* extension;
  int format;  // 0: raw 64-bit samples
  Feed feed;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages;
// otherwise it would dump the bytes of the struct.
void PrintTo(const TruncatedCase& c, std::ostream* os) { *os << c.name; }

class TruncatedTest : public DamagedInputTest, public ::testing::WithParamInterface<TruncatedCase> {};

// The file is cut to 60% of its bytes (a raw one in the middle of a sample).
TEST_P(TruncatedTest, IsAnErrorUnlessAllowed) {
  const TruncatedCase& c = GetParam();
  const std::string whole = Path(std::string("whole.") + c.extension), cut = Path(std::string("cut.") + c.extension);
  // Raw samples have no header to state a channel count, so that case is mono and the others are
  // stereo.
  Channels x(c.format ? 2 : 1, std::vector<double>(kFrames));
  for (auto& channel : x)
    for (int64_t i = 0; i < kFrames; ++i) channel[static_cast<size_t>(i)] = 0.3 * std::sin(0.01 * i * i / kFrames);
  if (c.format) {
    ASSERT_TRUE(WriteAudio(whole, x, kRate, c.format));
  } else {
    std::ofstream(whole, std::ios::binary).write(reinterpret_cast<const char*>(x[0].data()), kFrames * 8);
  }
  const std::string bytes = Slurp(whole);
  // For the 16-bit stereo WAV with a 44-byte header, 40044 bytes become 24026; the 23982 left for
  // samples hold 5995 whole frames of 4 bytes.
  size_t keep = bytes.size() * 6 / 10;
  // Raw: 80000 bytes give 48000, rounded down to a multiple of 8, plus 3 stray bytes, so 48003
  // bytes hold 6000 whole samples and part of another.
  if (!c.format) keep = keep / 8 * 8 + 3;
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, keep);

  // What is there: as many frames as libsndfile decodes from the cut file.
  const int64_t found = c.format ? static_cast<int64_t>(ReadAudio(cut).channels.at(0).size())
                                 : static_cast<int64_t>(keep / 8);
  // Without a header, the partial sample at the end is what shows the loss: 6000 found, 6001
  // declared.
  const int64_t declared = c.format ? kFrames : found + 1;
  ASSERT_LT(found, declared);
  const std::string numbers =
      "declares " + std::to_string(declared) + " frames, the file holds " + std::to_string(found);

  auto run = [&](const std::string& more) {
    if (c.feed == Feed::StdinPipe) {
      // These arguments go to the program as a list, so unlike in Process the paths carry no
      // quotes.
      std::vector<std::string> args = {"process", Module(), "-", Path("out.wav"), "--g", "6", "--gb", "1"};
      if (!more.empty()) args.push_back(more);
      SpawnedHost host(Host(), args, dir);
      host.Feed(bytes.substr(0, keep));
      // The program sees the end of its input only once the pipe is closed, so this has to come
      // before Wait.
      host.CloseInput();
      const int status = host.Wait();
      // Run fills err by itself; here it is loaded by hand so that the checks below serve both
      // ways of running.
      err = Slurp(host.errPath());
      return status;
    }
    const std::string in = c.feed == Feed::File ? "'" + cut + "'" : "- < '" + cut + "'";
    return Run(Process(in, "out.wav", more));
  };
  EXPECT_EQ(run(""), 1) << err;
  EXPECT_NE(err.find("is truncated: its header " + numbers), std::string::npos) << err;
  EXPECT_NE(err.find("--allow-truncated"), std::string::npos) << err;
  // This also makes sure that the file read after the second run was written by that run.
  EXPECT_FALSE(fs::exists(Path("out.wav")));

  EXPECT_EQ(run("--allow-truncated"), 0) << err;
  // Allowing the truncation does not silence it: the same numbers appear although the status is 0.
  EXPECT_NE(err.find("is truncated: its header " + numbers), std::string::npos) << err;
  EXPECT_EQ(ReadAudio(Path("out.wav")).info.frames, found);
}

// The last argument turns the case name into part of the test name, so names must be unique and
// keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Inputs, TruncatedTest,
    ::testing::Values(TruncatedCase{"Wav", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, Feed::File},
                      TruncatedCase{"Aiff", "aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, Feed::File},
                      TruncatedCase{"Au", "au", SF_FORMAT_AU | SF_FORMAT_FLOAT, Feed::File},
                      TruncatedCase{"W64", "w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, Feed::File},
                      TruncatedCase{"Rf64", "rf64", SF_FORMAT_RF64 | SF_FORMAT_DOUBLE, Feed::File},
                      TruncatedCase{"Flac", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, Feed::File},
                      TruncatedCase{"RawSamples", "f64", 0, Feed::File},
                      TruncatedCase{"WavOnStandardInput", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, Feed::StdinFile},
                      TruncatedCase{"WavThroughAPipe", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, Feed::StdinPipe}),
    [](const ::testing::TestParamInfo<TruncatedCase>& info) { return std::string(info.param.name); });

// A WAV written to a pipe before its length was known says 0xffffffff
// bytes: that is no length at all, and the file is read whole.
TEST_F(DamagedInputTest, AStreamedWavWithoutItsLengthIsWhole) {
  ASSERT_TRUE(WriteAudio(Path("whole.wav"), Channels(2, std::vector<double>(kFrames, 0.1)), kRate,
                         SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  std::string bytes = Slurp(Path("whole.wav"));
  // The replacements below use fixed offsets, valid only for this layout: the RIFF size at byte 4,
  // the data tag at 36 and the data size at 40.
  ASSERT_EQ(bytes.compare(36, 4, "data"), 0) << "a canonical 44-byte header";
  bytes.replace(4, 4, "\xff\xff\xff\xff").replace(40, 4, "\xff\xff\xff\xff");
  std::ofstream(Path("streamed.wav"), std::ios::binary) << bytes;
  ASSERT_EQ(Run(Process(Q("streamed.wav"), "out.wav")), 0) << err;
  EXPECT_EQ(ReadAudio(Path("out.wav")).info.frames, kFrames);
}

struct NonFiniteCase {
  const char* name;
  // The program counts channels from 1 but frames from 0, so channel 1, frame 1234 here is
  // reported as channel 2, frame 1234.
  int channel;  // 0-based
  size_t frame;
  double value;
  const char* shown;
};

TEST_F(DamagedInputTest, ANonFiniteSampleStopsTheRun) {
  // The samples lie in the middle, at the very first frame and at the last of 3000. The last shows
  // that nothing is left behind even when all the frames before it were good.
  const NonFiniteCase cases[] = {
      {"NaN", 1, 1234, std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {"plus infinity at the start", 0, 0, std::numeric_limits<double>::infinity(), "+inf"},
      {"minus infinity at the end", 1, 2999, -std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const NonFiniteCase& c : cases) {
    Channels x(2, std::vector<double>(3000, 0.25));
    x[static_cast<size_t>(c.channel)][c.frame] = c.value;
    ASSERT_TRUE(WriteAudio(Path("in.wav"), x, kRate, SF_FORMAT_WAV | SF_FORMAT_DOUBLE));
    EXPECT_EQ(Run(Process(Q("in.wav"), "out.wav")), 1) << c.name;
    const std::string where = "channel " + std::to_string(c.channel + 1) + " holds a non-finite sample (" + c.shown +
                              ") at frame " + std::to_string(c.frame) + "; nothing was written";
    EXPECT_NE(err.find(where), std::string::npos) << c.name << ": " << err;
    EXPECT_EQ(Names(), std::vector<std::string>{"in.wav"}) << c.name;
  }
}

// With --replace-nonfinite the channel with non-finite samples is filtered
// as if its filter were started afresh where each run of them begins, on
// zeros in their place; the other channel is filtered as always.
TEST_F(DamagedInputTest, ReplacedSamplesRestartTheFilterThere) {
  const size_t n = 3000, firstRun = 1234, second = 2500;
  Channels x(2, std::vector<double>(n));
  for (size_t i = 0; i < n; ++i) x[0][i] = 0.3 * std::sin(0.2 * i), x[1][i] = 0.3 * std::cos(0.07 * i);
  Channels clean = x;
  // The reference signal has zeros at exactly the places where x gets its non-finite values.
  clean[1][firstRun] = clean[1][firstRun + 1] = clean[1][second] = 0.0;
  x[1][firstRun] = std::numeric_limits<double>::quiet_NaN();
  // Frames 1234 and 1235 form one run, so the filter restarts once for both; 2500 is a run of its
  // own. That makes three samples but two restarts.
  x[1][firstRun + 1] = std::numeric_limits<double>::infinity();
  x[1][second] = -std::numeric_limits<double>::infinity();
  ASSERT_TRUE(WriteAudio(Path("in.wav"), x, kRate, SF_FORMAT_WAV | SF_FORMAT_DOUBLE));
  // With blocks of 512, frame 1234 is 210 samples into the third block, so the restart has to work
  // inside a block.
  ASSERT_EQ(Run(Process(Q("in.wav"), "out.wav", "--replace-nonfinite --block 512")), 0) << err;
  EXPECT_NE(err.find("3 non-finite samples filtered as zeros, the filter restarted where each run of them begins"), std::string::npos)
      << err;
  // Read here, while err still belongs to this run; the helper below starts further runs, which
  // write under other names and leave out.wav alone.
  const Channels y = ReadAudio(Path("out.wav")).channels;
  ASSERT_EQ(y.size(), 2u);

  // The reference: each piece through its own fresh run.
  auto filtered = [&](const std::vector<double>& piece, const std::string& name) {
    EXPECT_TRUE(WriteAudio(Path(name + ".wav"), {piece}, kRate, SF_FORMAT_WAV | SF_FORMAT_DOUBLE));
    EXPECT_EQ(Run(Process(Q(name + ".wav"), name + "-out.wav")), 0) << err;
    return ReadAudio(Path(name + "-out.wav")).channels.at(0);
  };
  auto slice = [&](size_t from, size_t to) {
    return std::vector<double>(clean[1].begin() + static_cast<std::ptrdiff_t>(from),
                               clean[1].begin() + static_cast<std::ptrdiff_t>(to));
  };
  // A fresh run starts with an empty filter, which is what a restart must equal. The pieces have
  // 1234, 1266 and 500 frames, 3000 together, and the later two begin with the zeros that replaced
  // the bad samples.
  std::vector<double> expected = filtered(slice(0, firstRun), "before");
  for (double v : filtered(slice(firstRun, second), "between")) expected.push_back(v);
  for (double v : filtered(slice(second, n), "after")) expected.push_back(v);
  const std::vector<double> first = filtered(x[0], "first");
  ASSERT_EQ(expected.size(), n);
  for (size_t i = 0; i < n; ++i) {
    ASSERT_NEAR(y[1][i], expected[i], 1e-12) << "channel 2, frame " << i;
    ASSERT_NEAR(y[0][i], first[i], 1e-12) << "channel 1, frame " << i;
  }
}

}  // namespace
