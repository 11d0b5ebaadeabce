// quorel-host response: the band's response once the module applied it as
// asked, as data that holds the engine's design of that band at the asked
// frequencies, as a picture, and measured from a signal and the module's
// own output for it; what cannot be done as asked is refused with status 2
// and no file.
#include <sndfile.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/response/band_response.h"
#include "engine/design_band.h"
#include "tests/host_commands/commands_fixture.h"

namespace host_commands {
namespace {

// The same band as Band() below, written as options; change the two together. The rate is not part
// of it, so a test adds --rate or lets the measured files supply it.
const char kBand[] = "--type elliptic --order 6 --f0 5 --df 2 --g 12 --gb 11 --gs 1";

// Frequencies are in kHz, so Fs 48.0 stands for the 48000 Hz that WriteMono puts in its files.
BandSpec Band() {
  return {.type = Elliptic, .N = 6, .Fs = 48.0, .f0 = 5.0, .Df = 2.0, .G = 12.0, .GB = 11.0, .Gs = 1.0};
}

// Samples are interleaved when channels is above 1, and the frame count is their number divided by
// channels: 96000 samples in 2 channels make 48000 frames. The result of sf_close is part of the
// answer, so an error on closing is reported as well.
bool WriteMono(const std::string& path, const std::vector<double>& samples, int channels = 1) {
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  sf_writef_double(f, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
  return sf_close(f) == 0;
}

TEST_F(CommandTest, ResponseDataIsTheBandTheModuleApplied) {
  ASSERT_EQ(Run("response '" + Module() + "' '" + Path("r.csv") + "' " + kBand + " --rate 48k --at 0.02,5,24"), 0)
      << err;
  // The expected rows come straight from the engine's design, without the module. Here the
  // frequencies are in Hz: the 0.02, 5 and 24 given to --at become 20, 5000 and 24000, the last
  // being half the rate.
  const std::vector<ResponseRow> expected =
      BandResponse(RowsOf(DesignBand(Band()).cascade), 48000.0, {20.0, 5000.0, 24000.0});
  std::istringstream in(Slurp(Path("r.csv")));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "hz,db,degrees,samples");
  for (const ResponseRow& r : expected) {
    ASSERT_TRUE(std::getline(in, line));
    std::vector<double> cells;
    std::istringstream row(line);
    // strtod turns each cell back into a double. The comparisons below are exact, so the file has
    // to carry enough digits for every value to survive the trip through text.
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(std::strtod(cell.c_str(), nullptr));
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0], r.hz);
    EXPECT_EQ(cells[1], r.db);
    EXPECT_EQ(cells[2], r.degrees);
    EXPECT_EQ(cells[3], r.samples);
  }
  // One row per asked frequency and nothing after them.
  EXPECT_FALSE(std::getline(in, line));

  ASSERT_EQ(Run("response '" + Module() + "' '" + Path("r.png") + "' " + kBand + " --size 800x600"), 0) << err;
  const Picture png(Path("r.png"));
  EXPECT_EQ(png.width(), 800);
  EXPECT_EQ(png.height(), 600);
}

TEST_F(CommandTest, ResponseMeasuredFromTheModulesOutputAgreesWithTheDesign) {
  // A fixed seed repeats the same noise on each run. Noise has energy at all frequencies, which a
  // measurement across the whole band needs; a single sine would show one point. Six seconds make
  // 288000 samples.
  std::mt19937_64 random(3);
  std::normal_distribution<double> normal(0.0, 0.2);
  std::vector<double> noise(6 * 48000);
  for (double& v : noise) v = normal(random);
  ASSERT_TRUE(WriteMono(Path("in.wav"), noise));
  ASSERT_EQ(Run("process '" + Module() + "' '" + Path("in.wav") + "' '" + Path("out.wav") + "' " + kBand), 0) << err;
  // The band's rate is the files' (48 kHz).
  ASSERT_EQ(Run("response '" + Module() + "' '" + Path("m.svg") + "' " + kBand + " --measure '" + Path("in.wav") +
                "' '" + Path("out.wav") + "'"),
            0)
      << err;
  std::smatch m;
  // The first group is the number of bins compared and the second the largest difference in dB.
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(\(coherence above 0.99, [0-9.]+ Hz bins, ([0-9]+) bins compared\): largest difference ([0-9.]+) dB)")))
      << out;
  EXPECT_GT(std::stoi(m[1]), 1000);
  EXPECT_LE(std::stod(m[2]), 0.1);
  EXPECT_NE(Slurp(Path("m.svg")).find("<svg"), std::string::npos);
}

TEST_F(CommandTest, ResponseRefusesWhatItCannotDoAsAsked) {
  // The stereo vector is twice as long because it is interleaved, so both files last 48000 frames.
  // That leaves the channel count as the only thing wrong in the stereo case.
  std::vector<double> noise(48000, 0.1), stereo(2 * 48000, 0.1);
  noise[0] = 1.0;
  ASSERT_TRUE(WriteMono(Path("in.wav"), noise));
  ASSERT_TRUE(WriteMono(Path("short.wav"), std::vector<double>(noise.begin(), noise.begin() + 1000)));
  ASSERT_TRUE(WriteMono(Path("stereo.wav"), stereo, 2));
  struct Case {
    std::string args, message;
  };
  const std::string m = "'" + Module() + "' ";
  // Each case pairs arguments with words that the error text must contain, so a refusal for some
  // other reason fails the test. In the rate case the files are at 48000 Hz while the band is
  // asked for at 44100; in the last one GB 13 lies above G 12.
  const Case cases[] = {
      {m + "'" + Path("r.txt") + "' " + kBand, "OUT '"},
      {m + "'" + Path("r.csv") + "' " + kBand + " --measure '" + Path("in.wav") + "' '" + Path("in.wav") + "'",
       "must be a .png or .svg picture"},
      {m + "'" + Path("r.png") + "' " + kBand + " --measure '" + Path("stereo.wav") + "' '" + Path("in.wav") + "'",
       "has 2 channels"},
      {m + "'" + Path("r.png") + "' " + kBand + " --measure '" + Path("in.wav") + "' '" + Path("short.wav") + "'",
       "differ in length"},
      {m + "'" + Path("r.png") + "' " + kBand + " --rate 44100 --measure '" + Path("in.wav") + "' '" + Path("in.wav") + "'",
       "the band at 44100 Hz"},
      {m + "'" + Path("r.csv") + "' --type elliptic --order 6 --f0 5 --df 2 --g 12 --gb 13 --gs 1", "--gb 13"},
  };
  // The cases share one folder, so all three output names are checked after each run; a file left
  // by one case would also fail those after it.
  for (const Case& c : cases) {
    EXPECT_EQ(Run("response " + c.args), 2) << c.args;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    for (const char* name : {"r.txt", "r.csv", "r.png"}) EXPECT_FALSE(std::filesystem::exists(Path(name))) << c.args;
  }
}

}  // namespace
}  // namespace host_commands
