// quorel-host demo: every file it promises, in the formats it names, gains
// measured from its own output that agree with the design, and files that
// quorel-host process reproduces from the saved settings.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "tests/host_commands/commands_fixture.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace host_commands {
namespace {

// One sound file held in memory, with the samples of all channels interleaved. info starts zeroed
// because libsndfile expects that of a caller that opens a file for reading.
struct Audio {
  SF_INFO info{};
  std::vector<double> samples;
};

Audio ReadAudio(const std::string& path) {
  Audio a;
  // A file that cannot be opened comes back as an Audio without samples, so the caller sees an
  // empty sound and not an error.
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &a.info);
  if (!f) return a;
  // A frame holds one sample per channel, so the buffer needs frames * channels values, while the
  // read below counts in frames.
  a.samples.resize(static_cast<size_t>(a.info.frames * a.info.channels));
  sf_readf_double(f, a.samples.data(), a.info.frames);
  sf_close(f);
  return a;
}

struct GainLine {
  double hz, measured, designed;
};

// Picks the gain lines out of printed text in the order they appear, which matters to a caller
// that takes gains[1] as the one at f0. The words in parentheses are skipped, and only the two
// gains may carry a minus sign. A line worded differently is passed over without an error, so
// check the count before indexing.
std::vector<GainLine> GainLines(const std::string& text) {
  std::vector<GainLine> lines;
  const std::regex pattern(R"(gain at ([0-9.]+) Hz \([^)]*\): measured (-?[0-9.]+) dB, designed (-?[0-9.]+) dB)");
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
    lines.push_back(GainLine{std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
  return lines;
}

class DemoTest : public CommandTest {
 protected:
  // The base SetUp makes the folder that Path and Run use, so it has to come first. The demo then
  // runs anew for each test and leaves its text in out; if it fails, the ASSERT keeps the test
  // body from running.
  void SetUp() override {
    CommandTest::SetUp();
    outDir = Path("demo out");  // a space in the name on purpose
    ASSERT_EQ(Run("demo '" + outDir + "' --module '" + Module() + "'"), 0) << err;
  }
  std::string In(const std::string& name) const { return outDir + "/" + name; }
  std::string outDir;
};

TEST_F(DemoTest, WritesEveryFileInItsFormat) {
  const Audio input = ReadAudio(In("input.wav"));
  const Audio filtered = ReadAudio(In("filtered.wav"));
  const Audio ir = ReadAudio(In("impulse-response.wav"));
  for (const Audio* a : {&input, &filtered, &ir}) {
    EXPECT_EQ(a->info.samplerate, 48000);
    EXPECT_EQ(a->info.channels, 1);
    EXPECT_EQ(a->info.format, SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
  }
  EXPECT_GE(input.info.frames, 5 * 48000);  // a few seconds of signal
  EXPECT_EQ(filtered.info.frames, input.info.frames);
  EXPECT_EQ(ir.info.frames, 512);

  const Picture plot(In("response.png"));
  EXPECT_EQ(plot.width(), 306);
  EXPECT_EQ(plot.height(), 198);
  EXPECT_EQ(plot.At(295, 150), (platform::Rgb{130, 130, 130}));
  const Picture sharp(In("response@2x.png"));
  EXPECT_EQ(sharp.width(), 612);
  EXPECT_EQ(sharp.height(), 396);

  // The settings hold frequencies in kHz, so the rate reads 48.0 here although the WAV headers
  // above say 48000.
  SavedSettings saved;
  std::string error;
  ASSERT_TRUE(ReadSettingsFile(In("settings.bin"), saved, error)) << error;
  EXPECT_EQ(saved.type, 4);
  EXPECT_EQ(saved.N, 6);
  EXPECT_DOUBLE_EQ(saved.f0, 5.0);
  EXPECT_DOUBLE_EQ(saved.Df, 2.0);
  EXPECT_DOUBLE_EQ(saved.G, 12.0);
  EXPECT_DOUBLE_EQ(saved.GB, 11.0);
  EXPECT_DOUBLE_EQ(saved.Gs, 1.0);
  EXPECT_DOUBLE_EQ(saved.Fs, 48.0);
  EXPECT_EQ(saved.bypass, 0);
}

TEST_F(DemoTest, PrintsTheDesignAndMeasuredGainsThatAgreeWithIt) {
  EXPECT_NE(out.find("design: Elliptic, N 6, f0 5 kHz, Df 2 kHz, G 12 dB, GB 11 dB, Gs 1 dB"), std::string::npos)
      << out;
  EXPECT_NE(out.find("Fs 48 kHz, block 512"), std::string::npos) << out;
  const std::vector<GainLine> gains = GainLines(out);
  ASSERT_EQ(gains.size(), 3u) << out;
  for (const GainLine& g : gains) EXPECT_NEAR(g.measured, g.designed, 0.5) << g.hz << " Hz";
  // Even-order elliptic: GB at f0; far from the band between G0 and Gs.
  EXPECT_DOUBLE_EQ(gains[1].hz, 5000.0);
  EXPECT_NEAR(gains[1].designed, 11.0, 0.005);
  // The outer two frequencies must lie between 0 dB and the 1 dB of Gs, with 0.005 dB of slack at
  // both ends.
  for (const GainLine& far : {gains[0], gains[2]}) {
    EXPECT_GE(far.designed, -0.005) << far.hz;
    EXPECT_LE(far.designed, 1.005) << far.hz;
  }
}

// The transfer function measured from the demo's own signal and output:
// within 0.1 dB of the design over the band where the coherence is above
// 0.99, drawn over the design in response-log.png.
TEST_F(DemoTest, MeasuredResponseAgreesWithTheDesignOverTheBand) {
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(measured against designed over the band 4.085 kHz - 6.085 kHz \(coherence above 0.99, [0-9.]+ Hz bins, ([0-9]+) bins compared\): largest difference ([0-9.]+) dB)")))
      << out;
  // The band is 2 kHz wide, so more than 1000 bins means a spacing finer than about 2 Hz.
  EXPECT_GT(std::stoi(m[1]), 1000);
  EXPECT_LE(std::stod(m[2]), 0.1);
  const Picture log(In("response-log.png"));
  EXPECT_EQ(log.width(), 1200);
  EXPECT_EQ(log.height(), 800);
}

TEST_F(DemoTest, ProcessReproducesTheOutputFromTheSavedSettings) {
  // The block size matches the 512 that the demo prints. The new files go beside the demo's
  // folder, not into it, so its own output survives for the comparison.
  ASSERT_EQ(Run("process '" + Module() + "' '" + In("input.wav") + "' '" + Path("again.wav") + "' --settings '" +
                In("settings.bin") + "' --block 512 --ir '" + Path("ir.wav") + "'"),
            0)
      << err;
  const Audio demo = ReadAudio(In("filtered.wav"));
  const Audio again = ReadAudio(Path("again.wav"));
  // Checked first because the loop indexes both vectors by the demo's length.
  ASSERT_EQ(again.samples.size(), demo.samples.size());
  double worst = 0;
  for (size_t i = 0; i < demo.samples.size(); ++i) worst = std::max(worst, std::fabs(demo.samples[i] - again.samples[i]));
  // Filtered samples may differ by rounding, but the impulse responses must match exactly.
  EXPECT_LE(worst, 1e-12);
  EXPECT_EQ(ReadAudio(Path("ir.wav")).samples, ReadAudio(In("impulse-response.wav")).samples);
}

}  // namespace
}  // namespace host_commands
