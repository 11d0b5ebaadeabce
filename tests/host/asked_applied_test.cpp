// quorel-host process as a user runs it, judged on "asked equals applied, or
// an error": refused requests from the command line and from settings files
// exit 2 with the field, the value and the rule and leave no output; valid
// requests are applied exactly and filter as the module does when driven
// directly; --help and --version tell the options and the version.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/band_rules.h"
#include "tests/host/module_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/raw_samples.h"
#include "tools/cli/band_options.h"
#include "tools/cli/units.h"
#include "tools/quorel-host/cli/band_request.h"
#include "tools/quorel-host/settings/random_settings.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace fs = std::filesystem;

namespace {

using test_support::ReadRaw;
using test_support::WriteRaw;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kRate = 44100;
constexpr int32_t kBlock = 1024;

std::vector<double> Noise(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-0.5, 0.5);
  std::vector<double> x(n);
  for (double& v : x) v = u(rng);
  return x;
}

// An elliptic boost at 44.1 kHz that the module applies as it is.
SavedSettings GoodBand() {
  SavedSettings s;
  s.type = 4;
  s.N = 6;
  s.f0 = 5;
  s.Df = 2;
  s.G = 12;
  s.GB = 11;
  s.Gs = 1;
  s.Fs = kRate / 1000.0;
  return s;
}

class AskedAppliedTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    dir = test_support::FreshTestFolder("quorel-asked-");
    WriteRaw(Path("in.f64"), Noise(3000, 1));
  }
  void TearDown() override {
    fs::remove_all(dir);
    ModuleTest::TearDown();
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string Module() const { return BinFolder() + "/Quorel.so"; }
  int Run(const std::string& args) {
    return test_support::RunCaptured(BinFolder() + "/quorel-host", args, dir, out, err);
  }
  // process on in.f64 into out.f64 at 44.1 kHz, with more arguments.
  int Process(const std::string& more) {
    return Run("process '" + Module() + "' '" + Path("in.f64") + "' '" + Path("out.f64") + "' --rate 44100 " + more);
  }
  // Only the input (and the given extra files) are in the folder.
  void ExpectNoOutput(const std::string& what, size_t extra = 0) {
    size_t files = 0;
    for (auto& e : fs::directory_iterator(dir)) (void)e, ++files;
    EXPECT_EQ(files, 1 + extra) << what << ": a file was left behind";
    EXPECT_FALSE(fs::exists(Path("out.f64"))) << what;
  }
  // The module driven directly as a host drives it: settings restored, the
  // rate set, started, blocks of kBlock with the last one padded.
  std::vector<double> DirectOutput(const SavedSettings& s, const std::vector<double>& x) {
    ZevEffect* fx = NewEffect(kBlock, kRate);
    HostSession& session = *sessions.back();
    session.SetStoredSettings(s.ToBytes());
    fx->LoadState();
    fx->ChangeSampleRate(kRate, 1);
    fx->Start();
    std::vector<double> y, in(kBlock), o(kBlock), ir(kBlock);
    for (size_t at = 0; at < x.size(); at += kBlock) {
      for (size_t i = 0; i < size_t(kBlock); ++i) in[i] = at + i < x.size() ? x[at + i] : 0.0;
      StreamBuffer i0{in.data(), 2, 0, kBlock, kBlock}, o0{o.data(), 2, 0, kBlock, kBlock},
          o1{ir.data(), 2, 0, kBlock, kBlock};
      StreamBuffer* inputs[] = {&i0};
      StreamBuffer* outputs[] = {&o0, &o1};
      fx->Process(inputs, outputs, 0);
      y.insert(y.end(), o.begin(), o.end());
    }
    fx->Stop();
    y.resize(x.size());
    sessions.back()->Destroy();
    return y;
  }

  fs::path dir;
  std::string out, err;
};

struct Refusal {
  const char* name;
  std::string args;
  std::vector<std::string> words;  // each in the one-line message
};

void ExpectRefusal(int status, const std::string& err, const Refusal& c) {
  EXPECT_EQ(status, 2) << c.name << ": " << err;
  for (const std::string& w : c.words) EXPECT_NE(err.find(w), std::string::npos) << c.name << ": " << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << c.name << ": one line, got " << err;
}

TEST_F(AskedAppliedTest, RefusedRequestsExitTwoWithTheReasonAndNoOutput) {
  const Refusal cases[] = {
      {"f0 above half the rate", "--f0 30 --g 6 --gb 3", {"--f0 30 kHz", "above half the sample rate, 22.05 kHz"}},
      {"f0 written in Hz by mistake", "--f0 5000 --g 6 --gb 3",
       {"--f0 5000 kHz", "did you mean 5000 Hz? write 5000Hz or 5k"}},
      {"Df above half the rate", "--df 23 --g 6 --gb 3", {"--df 23 kHz", "above half the sample rate"}},
      {"Df that the rate change resets", "--df 21.5 --g 6 --gb 3",
       {"the module applied Df 11.025 kHz where 21.5 kHz was asked", "quarter of the rate"}},
      {"order above the maximum", "--order 1000", {"--order 1000", "from 1 to 256"}},
      {"unstable elliptic high order", "--type elliptic --order 200 --g -20 --gb -19 --gs -0.5",
       {"elliptic band of order 200", "not stable"}},
      {"gain the design cannot realise", "--type elliptic --g 300 --gb 5 --gs 1", {"elliptic band", "refused"}},
      {"GB above G", "--g 6 --gb 7", {"--gb 7 dB", "out of order", "6 dB (G)"}},
      {"Gs outside GB", "--type elliptic --g 6 --gb 5 --gs 5.5", {"--gs 5.5 dB", "out of order"}},
      {"nan", "--f0 nan", {"--f0 'nan'", "finite number of kHz"}},
      {"inf", "--g inf", {"--g 'inf'", "finite number of dB"}},
      {"empty number", "--df ''", {"--df ''", "5kHz"}},
      {"junk number", "--gb 3x", {"--gb '3x'", "6dB"}},
      {"order not whole", "--order 2.5", {"--order '2.5'", "whole number"}},
      {"unknown option", "--frequency 5", {"unknown option --frequency"}},
      {"unknown type", "--type bessel", {"--type 'bessel'", "butterworth, chebyshev1, chebyshev2, elliptic"}},
      {"missing value", "--g", {"--g", "missing"}},
      {"block out of range", "--block 1", {"--block", "1"}},
      {"option given twice", "--g 6 --g 7", {"--g", "At Most 1"}},
  };
  for (const Refusal& c : cases) {
    ExpectRefusal(Process(c.args), err, c);
    ExpectNoOutput(c.name);
  }
  const Refusal rate{"rate not whole", "", {"--rate '44.1005k'", "whole number of Hz"}};
  ExpectRefusal(Run("process '" + Module() + "' '" + Path("in.f64") + "' '" + Path("out.f64") + "' --rate 44.1005k"),
                err, rate);
  ExpectNoOutput(rate.name);
}

TEST_F(AskedAppliedTest, RefusedSettingsFilesExitTwoWithTheReasonAndNoOutput) {
  const struct {
    const char* name;
    std::function<void(SavedSettings&)> change;
    std::vector<std::string> words;
    bool namesTheFile = true;  // false where the module's own refusal is reported
  } cases[] = {
      {"f0 NaN", [](SavedSettings& s) { s.f0 = kNaN; }, {"f0 nan from", "finite"}},
      {"f0 zero", [](SavedSettings& s) { s.f0 = 0; }, {"f0 0 kHz from", "not above 0"}},
      {"f0 negative", [](SavedSettings& s) { s.f0 = -5; }, {"f0 -5 kHz from", "not above 0"}},
      {"f0 above half the rate", [](SavedSettings& s) { s.f0 = 30; }, {"f0 30 kHz from", "22.05 kHz"}},
      {"f0 in Hz by mistake", [](SavedSettings& s) { s.f0 = 5000; },
       {"f0 5000 kHz from", "above half the sample rate, 22.05 kHz"}},
      {"Df zero", [](SavedSettings& s) { s.Df = 0; }, {"Df 0 kHz from", "not above 0"}},
      {"Df infinite", [](SavedSettings& s) { s.Df = kInf; }, {"Df inf from", "finite"}},
      {"Df above half the rate", [](SavedSettings& s) { s.Df = 23; },
       {"Df 23 kHz from", "above half the sample rate, 22.05 kHz"}},
      {"Df that the rate change resets", [](SavedSettings& s) { s.Df = 21.5; },
       {"the module applied Df 11.025 kHz where 21.5 kHz was asked", "quarter of the rate"}, false},
      {"Fs NaN", [](SavedSettings& s) { s.Fs = kNaN; }, {"Fs nan kHz from", "sample rate above 0"}},
      {"Fs zero", [](SavedSettings& s) { s.Fs = 0; }, {"Fs 0 kHz from", "sample rate above 0"}},
      {"Fs negative", [](SavedSettings& s) { s.Fs = -44.1; }, {"Fs -44.1 kHz from", "sample rate above 0"}},
      {"N zero", [](SavedSettings& s) { s.N = 0; }, {"N 0 from", "from 1 to 256"}},
      {"N above the maximum", [](SavedSettings& s) { s.N = 257; }, {"N 257 from", "from 1 to 256"}},
      {"N 2^31-1", [](SavedSettings& s) { s.N = 2147483647; }, {"N 2147483647 from", "highest"}},
      {"N negative", [](SavedSettings& s) { s.N = -3; }, {"N -3 from", "from 1 to 256"}},
      {"type 5", [](SavedSettings& s) { s.type = 5; }, {"type 5 from", "butterworth"}},
      {"G NaN", [](SavedSettings& s) { s.G = kNaN; }, {"G nan from", "finite"}},
      {"GB out of order", [](SavedSettings& s) { s.GB = 13; }, {"GB 13 dB from", "out of order"}},
      {"Gs NaN", [](SavedSettings& s) { s.Gs = kNaN; }, {"Gs nan from", "finite"}},
      {"Gs out of order", [](SavedSettings& s) { s.Gs = 11.5; }, {"Gs 11.5 dB from", "out of order"}},
      {"bypass 7", [](SavedSettings& s) { s.bypass = 7; }, {"bypass 7 from", "0 or 1"}},
      {"unstable elliptic", [](SavedSettings& s) { s.N = 200, s.G = -20, s.GB = -19, s.Gs = -0.5; },
       {"elliptic band of order 200", "not stable"}, false},
  };
  for (const auto& c : cases) {
    SavedSettings s = GoodBand();
    c.change(s);
    std::string error;
    ASSERT_TRUE(WriteSettingsFile(Path("band.bin"), s, error)) << error;
    Refusal r{c.name, "", c.words};
    if (c.namesTheFile) r.words.push_back(Path("band.bin"));
    ExpectRefusal(Process("--settings '" + Path("band.bin") + "'"), err, r);
    ExpectNoOutput(c.name, 1);
  }
  // A band saved at f0 15 kHz is refused at a rate of 22.05 kHz, which the
  // module would have moved to 5.5125 kHz.
  SavedSettings s = GoodBand();
  s.f0 = 15;
  std::string error;
  ASSERT_TRUE(WriteSettingsFile(Path("band.bin"), s, error)) << error;
  ExpectRefusal(Run("process '" + Module() + "' '" + Path("in.f64") + "' '" + Path("out.f64") + "' --rate 22050 " +
                    "--settings '" + Path("band.bin") + "'"),
                err, {"saved f0 at a lower rate", "", {"f0 15 kHz from", "11.025 kHz"}});
  ExpectNoOutput("f0 15 kHz at 22.05 kHz", 1);
}

// The module's restore may keep only two decimals of Df, so 0.004 kHz
// becomes 0: then the request is refused; a module that keeps it applies it.
TEST_F(AskedAppliedTest, ADfTheFieldMayRoundToZeroIsRefusedOrKeptExactly) {
  SavedSettings s = GoodBand();
  s.type = 1, s.N = 2, s.G = 6, s.GB = 3, s.Df = 0.004;
  ZevEffect* fx = NewEffect(kBlock, kRate);
  host().SetStoredSettings(s.ToBytes());
  fx->LoadState();
  fx->ChangeSampleRate(kRate, 1);
  fx->SaveState();
  SavedSettings kept;
  ASSERT_TRUE(SavedSettings::FromBytes(host().savedSettings(), kept));

  // Asked by the options, then by a settings file holding that band.
  std::string error;
  ASSERT_TRUE(WriteSettingsFile(Path("band.bin"), s, error)) << error;
  const std::string save = " --save-settings '" + Path("saved.bin") + "'";
  for (const std::string& ask : {std::string("--type butterworth --order 2 --g 6 --gb 3 --df 0.004"),
                                 "--settings '" + Path("band.bin") + "'"}) {
    fs::remove(Path("saved.bin"));
    const int status = Process(ask + save);
    if (kept.Df == 0.004) {
      EXPECT_EQ(status, 0) << ask << ": " << err;
      SavedSettings saved;
      ASSERT_TRUE(ReadSettingsFile(Path("saved.bin"), saved, error)) << ask << ": " << error;
      EXPECT_EQ(saved.Df, 0.004) << ask;
      fs::remove(Path("out.f64"));
    } else {
      ExpectRefusal(status, err, {"Df rounded", "", {"Df " + ShortestText(kept.Df) + " kHz where 0.004 kHz"}});
      ExpectNoOutput(ask, 1);
    }
  }
}

TEST_F(AskedAppliedTest, RandomValidRequestsAreAppliedAsAskedAndFilterAsTheModuleDoes) {
  std::mt19937 rng(20);
  const std::vector<double> x = ReadRaw(Path("in.f64"));
  int runs = 0;
  while (runs < 200) {
    SavedSettings asked = RandomValidSettings(rng, kRate / 1000.0, kMaxOrder);
    std::string why;
    if (!CheckDesign(ToAskedBand(asked), why)) continue;  // a refused design is no valid request
    ++runs;
    const std::string args = std::string("--type ") + BandTypeKeyword(asked.type) + " --order " +
                             std::to_string(asked.N) + " --f0 " + ShortestText(asked.f0) + "k --df " +
                             ShortestText(asked.Df * 1000) + "Hz --g " + ShortestText(asked.G) + "dB --gb " +
                             ShortestText(asked.GB) + " --gs " + ShortestText(asked.Gs) + " --save-settings '" +
                             Path("saved.bin") + "'";
    ASSERT_EQ(Process(args), 0) << args << ": " << err;
    SavedSettings saved;
    std::string error;
    ASSERT_TRUE(ReadSettingsFile(Path("saved.bin"), saved, error)) << error;
    EXPECT_EQ(saved.ToBytes(), asked.ToBytes()) << args << "\n" << DescribeSettings(saved);
    const std::vector<double> y = ReadRaw(Path("out.f64"));
    const std::vector<double> direct = DirectOutput(asked, x);
    ASSERT_EQ(y.size(), x.size()) << args;
    for (size_t i = 0; i < y.size(); ++i)
      ASSERT_EQ(std::memcmp(&y[i], &direct[i], sizeof(double)), 0) << args << " at sample " << i;
    sessions.clear();
  }
}

TEST_F(AskedAppliedTest, HelpListsEveryOptionWithUnitRangeAndDefault) {
  ASSERT_EQ(Run("--help"), 0) << err;
  for (const char* text : {"Usage: quorel-host", "info", "process", "settings", "plot", "demo", "edit", "validate",
                           "--version", "5kHz", "Exit status"})
    EXPECT_NE(out.find(text), std::string::npos) << text << " in\n" << out;

  ASSERT_EQ(Run("process --help"), 0) << err;
  for (const char* text :
       {"Usage: quorel-host process", "MODULE", "IN", "OUT", "--settings FILE", "--type TYPE", "elliptic or 1..4",
        "--order N", "from 1 to 256", "--f0 FREQ", "5000Hz", "below half the input's sample rate", "else 5 kHz",
        "--df FREQ", "else 1 kHz", "--g GAIN", "6dB", "--gb GAIN", "--gs GAIN", "else 0.01 dB", "--block N",
        "1048576", "--rate RATE", "44.1k", "--ir FILE", "--save-settings FILE"})
    EXPECT_NE(out.find(text), std::string::npos) << text << " in\n" << out;

  ASSERT_EQ(Run("--version"), 0) << err;
  EXPECT_EQ(out.rfind("quorel-host 2.3.0.17 ", 0), 0u) << out;
  EXPECT_NE(out.find("built for Linux"), std::string::npos) << out;
}

}  // namespace
