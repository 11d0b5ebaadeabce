// quorel-host writes what users have: every format the installed libsndfile
// writes, with the input's sample format, tags, channel map and broadcast
// info where the format holds them; dither at an integer output's last bit;
// a report of what passes full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tests/host/audio_files.h"
#include "tests/host/host_run_fixture.h"

using namespace audio_files;

namespace {

constexpr int kRate = 48000;

class HostFormatTest : public HostRunTest {
 protected:
  std::string Process(const std::string& in, const std::string& output, const std::string& more = "") const {
    return "process '" + Module() + "' " + Q(in) + " " + Q(output) + " " + more;
  }
};

Channels Tone(size_t n, double level) {
  Channels x(2, std::vector<double>(n));
  for (size_t i = 0; i < n; ++i) {
    x[0][i] = level * std::sin(0.031 * i);
    x[1][i] = level * std::sin(0.17 * i + 0.5);
  }
  return x;
}

// Every value on the 16-bit grid: what a lossless format gives back exactly.
Channels OnSixteenBitGrid(Channels x) {
  for (auto& channel : x)
    for (double& v : channel) v = std::round(v * 32768.0) / 32768.0;
  return x;
}

// The extensions the program says it writes, from its refusal of one it does not.
std::vector<std::string> WritableExtensions(const std::string& message) {
  std::vector<std::string> extensions;
  const size_t list = message.find("these are: ");
  if (list == std::string::npos) return extensions;
  std::istringstream words(message.substr(list + 11));
  for (std::string w; words >> w;)
    if (w.size() > 1 && w[0] == '.') extensions.push_back(w.substr(1));
  return extensions;
}

// The flat band (the default settings) passes the audio through, so a
// format round-trips through the program: its sample format, the tags, the
// channel map and the broadcast info it holds (as libsndfile itself keeps
// them when it writes that format) and, for a lossless format, every sample.
TEST_F(HostFormatTest, EachWritableFormatRoundTripsWithItsTagsAndChannelMap) {
  const Channels x = OnSixteenBitGrid(Tone(4800, 0.3));
  SF_BROADCAST_INFO bext{};
  std::snprintf(bext.description, sizeof bext.description, "%s", "take 3");
  std::snprintf(bext.originator, sizeof bext.originator, "%s", "field recorder");
  bext.time_reference_low = 123456;
  const Extras extras{{{SF_STR_TITLE, "Night tide"},
                       {SF_STR_ARTIST, "The Estuary"},
                       {SF_STR_COMMENT, "recorded at dusk"},
                       {SF_STR_DATE, "2026"},
                       {SF_STR_ALBUM, "Shores"},
                       {SF_STR_GENRE, "Ambient"},
                       {SF_STR_COPYRIGHT, "CC-BY"},
                       {SF_STR_TRACKNUMBER, "7"}},
                      {SF_CHANNEL_MAP_FRONT_CENTER, SF_CHANNEL_MAP_LFE},
                      &bext};
  ASSERT_TRUE(WriteAudio(Path("source.wav"), x, kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16, extras));

  ASSERT_EQ(Run(Process("source.wav", "probe.no-such-format")), 2);
  const std::vector<std::string> extensions = WritableExtensions(err);
  for (const char* expected : {"wav", "flac", "aiff", "au", "caf", "w64", "rf64"})
    EXPECT_NE(std::find(extensions.begin(), extensions.end(), expected), extensions.end()) << expected << ": " << err;

  for (const std::string& ext : extensions) {
    // Header-less samples carry no layout to read them back by (.f64 is tested apart).
    if (ext == "f64" || ext == "raw") continue;
    SCOPED_TRACE("." + ext);
    const std::string in = "in." + ext, reference = "reference." + ext, output = "out." + ext;
    ASSERT_EQ(Run(Process("source.wav", in)), 0) << err;
    const AudioFile first = ReadAudio(Path(in));
    ASSERT_EQ(first.info.channels, 2);

    // What this format holds, as libsndfile keeps it when it writes the file itself.
    ASSERT_TRUE(WriteAudio(Path(reference), x, kRate, first.info.format, extras));
    const AudioFile held = ReadAudio(Path(reference));
    EXPECT_EQ(first.tags, held.tags);
    EXPECT_EQ(first.channelMap, held.channelMap);

    ASSERT_EQ(Run(Process(in, output)), 0) << err;
    // No warning: only the summary line of what was applied.
    EXPECT_EQ(err.rfind("quorel-host: applied ", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    const AudioFile second = ReadAudio(Path(output));
    EXPECT_EQ(second.info.format, first.info.format);
    EXPECT_EQ(second.info.samplerate, kRate);
    EXPECT_EQ(second.tags, held.tags);
    EXPECT_EQ(second.channelMap, held.channelMap);
    EXPECT_EQ(second.hasBroadcastInfo, held.hasBroadcastInfo);
    if (held.hasBroadcastInfo) {
      EXPECT_STREQ(second.broadcast.description, "take 3");
      EXPECT_STREQ(second.broadcast.originator, "field recorder");
      EXPECT_EQ(second.broadcast.time_reference_low, 123456u);
    }
    // A lossless format gives back the samples exactly, twice over.
    if (held.channels == x) {
      EXPECT_EQ(first.channels, x);
      EXPECT_EQ(second.channels, x);
    } else {
      EXPECT_EQ(second.channels[0].size(), first.channels[0].size());
    }
  }
}

struct EncodingCase {
  const char* name;
  int input;
  const char* output;
  const char* options;
  int expected;
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class EncodingTest : public HostFormatTest, public ::testing::WithParamInterface<EncodingCase> {};

// By default the output keeps the input's sample format where its format
// holds it (else the nearest it holds, wider first); --bits picks one.
TEST_P(EncodingTest, PicksTheSampleFormat) {
  const EncodingCase& c = GetParam();
  ASSERT_TRUE(WriteAudio(Path("in.wav"), Tone(2000, 0.2), kRate, c.input));
  ASSERT_EQ(Run(Process("in.wav", c.output, std::string("--g 3 --gb 1 ") + c.options)), 0) << err;
  EXPECT_EQ(ReadAudio(Path(c.output)).info.format, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, EncodingTest,
    ::testing::Values(
        EncodingCase{"Wav16InWav16Out", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "o.wav", "", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        EncodingCase{"Wav16InFlac16Out", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "o.flac", "", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        EncodingCase{"Wav24InAiff24Out", SF_FORMAT_WAV | SF_FORMAT_PCM_24, "o.aiff", "", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
        EncodingCase{"Wav8InWav8Out", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, "o.wav", "", SF_FORMAT_WAV | SF_FORMAT_PCM_U8},
        EncodingCase{"DoubleInFlacWidest", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, "o.flac", "", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        EncodingCase{"FloatInAuFloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "o.au", "", SF_FORMAT_AU | SF_FORMAT_FLOAT},
        EncodingCase{"NoExtensionKeepsTheInputs", SF_FORMAT_WAV | SF_FORMAT_PCM_24, "o", "", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        EncodingCase{"Bits24", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "o.wav", "--bits 24", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        EncodingCase{"Bits32", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "o.wav", "--bits 32", SF_FORMAT_WAV | SF_FORMAT_PCM_32},
        EncodingCase{"BitsFloat", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "o.w64", "--bits float", SF_FORMAT_W64 | SF_FORMAT_FLOAT},
        EncodingCase{"BitsDouble", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "o.caf", "--bits double", SF_FORMAT_CAF | SF_FORMAT_DOUBLE},
        EncodingCase{"Bits16", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, "o.flac", "--bits 16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        EncodingCase{"OggIsVorbis", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "o.ogg", "", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        EncodingCase{"OpusIsOpus", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "o.opus", "", SF_FORMAT_OGG | SF_FORMAT_OPUS}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

TEST_F(HostFormatTest, EncodingsThatCannotBeWrittenAreRefused) {
  ASSERT_TRUE(WriteAudio(Path("in.wav"), Tone(500, 0.2), kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  const struct {
    const char* name;
    std::string output, options, message;
  } cases[] = {
      {"unknown extension", "o.xyz", "", "no audio format written here has the extension .xyz"},
      {"the list of those written", "o.xyz", "", " .wav "},
      {"a sample format FLAC does not hold", "o.flac", "--bits float", "--bits float: FLAC"},
      {"what FLAC holds instead", "o.flac", "--bits float", "it holds --bits 16, 24"},
      {"MP3 has no choice of sample format", "o.mp3", "--bits 24", "--bits 24"},
      {"not a sample format", "o.wav", "--bits 12", "--bits 12: not a sample format"},
      {"raw samples are 64-bit", "o.f64", "--bits 16", "--bits 16: a raw output"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(Process("in.wav", c.output, c.options)), 2) << c.name;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
    EXPECT_EQ(Names(), std::vector<std::string>{"in.wav"}) << c.name;
  }
}

// TPDF dither: the 16-bit output differs from the exact result by less than
// 1.5 steps, with no bias and the variance of rounding plus triangular noise
// (1/12 + 1/6 of a step squared); the same run gives the same bytes; with
// --no-dither it is rounding (half a step at most); silence stays silence.
TEST_F(HostFormatTest, DitherSitsAtTheLastBitAndRepeats) {
  Channels x = Tone(48000, 0.1);
  for (auto& channel : x) std::fill(channel.begin(), channel.begin() + 2000, 0.0);
  ASSERT_TRUE(WriteAudio(Path("in.wav"), x, kRate, SF_FORMAT_WAV | SF_FORMAT_DOUBLE));
  const std::string band = "--g 4 --gb 1 ";
  ASSERT_EQ(Run(Process("in.wav", "exact.wav", band)), 0) << err;
  ASSERT_EQ(Run(Process("in.wav", "a.wav", band + "--bits 16")), 0) << err;
  ASSERT_EQ(Run(Process("in.wav", "b.wav", band + "--bits 16")), 0) << err;
  ASSERT_EQ(Run(Process("in.wav", "plain.wav", band + "--bits 16 --no-dither")), 0) << err;
  EXPECT_EQ(Slurp(Path("a.wav")), Slurp(Path("b.wav")));
  const Channels exact = ReadAudio(Path("exact.wav")).channels;
  const Channels dithered = ReadAudio(Path("a.wav")).channels;
  const Channels rounded = ReadAudio(Path("plain.wav")).channels;
  for (size_t c = 0; c < 2; ++c) {
    double sum = 0, squares = 0, worst = 0, worstRounded = 0;
    const size_t n = exact[c].size();
    for (size_t i = 0; i < n; ++i) {
      const double e = (dithered[c][i] - exact[c][i]) * 32768.0;
      sum += e, squares += e * e, worst = std::max(worst, std::fabs(e));
      worstRounded = std::max(worstRounded, std::fabs((rounded[c][i] - exact[c][i]) * 32768.0));
      if (i < 2000) {
        ASSERT_EQ(dithered[c][i], 0.0) << i;
      }
    }
    const double mean = sum / n, variance = squares / n - mean * mean;
    EXPECT_LT(worst, 1.5) << c;
    EXPECT_GT(worst, 0.5) << c << ": no dither";
    EXPECT_LT(std::fabs(mean), 0.02) << c;
    EXPECT_NEAR(variance, 0.25, 0.03) << c;
    EXPECT_LE(worstRounded, 0.5) << c;
  }
}

struct ClipCase {
  const char* name;
  const char* options;
  int status;
  bool integer;  // an integer output clips; a floating-point one keeps the samples
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class ClipTest : public HostFormatTest, public ::testing::WithParamInterface<ClipCase> {};

// A flat band passes the fixture through: channel 1 holds 100 samples at
// 1.5, one at 1.0 (past a 16-bit format's top, not past 0 dBFS) and one at
// the 16-bit top; channel 2 holds 40 samples at -2.0 (the peak, 6.02 dBFS)
// and one at -1.0, which every format holds.
TEST_P(ClipTest, ReportsWhatPassesFullScale) {
  const ClipCase& c = GetParam();
  Channels x(2, std::vector<double>(3000, 0.0));
  for (int i = 0; i < 100; ++i) x[0][500 + 7 * i] = 1.5;
  x[0][2000] = 1.0;
  x[0][2001] = 32767.0 / 32768.0;
  for (int i = 0; i < 40; ++i) x[1][900 + 11 * i] = -2.0;
  x[1][2002] = -1.0;
  ASSERT_TRUE(WriteAudio(Path("in.wav"), x, kRate, SF_FORMAT_WAV | SF_FORMAT_DOUBLE));
  ASSERT_EQ(Run(Process("in.wav", "out.wav", c.options)), c.status) << err;

  const int64_t first = c.integer ? 101 : 100, total = first + 40;
  const double top = c.integer ? 32767.0 / 32768.0 : 1.0;
  const double gain = std::floor(100 * 20 * std::log10(top / 2.0)) / 100;
  char expected[256];
  std::snprintf(expected, sizeof expected, "%lld samples %s (channel 1: %lld, channel 2: 40); peak +6.02 dBFS; a gain of %.2f dB",
                static_cast<long long>(total), c.integer ? "clipped at full scale" : "past 0 dBFS, kept in the floating-point output",
                static_cast<long long>(first), gain);
  EXPECT_NE(err.find(expected), std::string::npos) << "expected: " << expected << "\ngot: " << err;
  if (c.status != 0) {
    EXPECT_NE(err.find("nothing was written (--no-clip)"), std::string::npos) << err;
    EXPECT_EQ(Names(), std::vector<std::string>{"in.wav"});
    return;
  }
  const Channels y = ReadAudio(Path("out.wav")).channels;
  ASSERT_EQ(y.size(), 2u);
  EXPECT_EQ(y[0][500], c.integer ? 32767.0 / 32768.0 : 1.5);
  EXPECT_EQ(y[1][900], c.integer ? -1.0 : -2.0);
  EXPECT_EQ(y[0][2000], c.integer ? 32767.0 / 32768.0 : 1.0);
  EXPECT_EQ(y[0][2001], 32767.0 / 32768.0);
  EXPECT_EQ(y[1][2002], -1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Clipping, ClipTest,
    ::testing::Values(ClipCase{"SixteenBit", "--bits 16", 0, true},
                      ClipCase{"SixteenBitRefused", "--bits 16 --no-clip", 1, true},
                      ClipCase{"Float", "--bits float", 0, false},
                      ClipCase{"FloatIsNeverClipped", "--bits float --no-clip", 0, false}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

}  // namespace
