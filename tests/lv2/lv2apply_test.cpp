// lv2apply (Debian's lilv-utils, which offers no worker and runs one frame
// at a time) with the plug-ins against quorel-host process with the
// module, on the same float file and band: the same samples, rounded to
// 32-bit float, within one unit in the last place; the stereo plug-in gives
// the mono result on each channel.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <bit>
#include <filesystem>

#include "tests/lv2/lv2_fixture.h"
#include "tests/support/program_run.h"

namespace {

using namespace lv2_test;
namespace fs = std::filesystem;

void WriteFloatWav(const fs::path& path, int rate, const Channels& ch) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = static_cast<int>(ch.size());
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_TRUE(f) << sf_strerror(nullptr);
  std::vector<float> frames(ch[0].size() * ch.size());
  for (size_t i = 0; i < ch[0].size(); ++i)
    for (size_t c = 0; c < ch.size(); ++c) frames[i * ch.size() + c] = ch[c][i];
  ASSERT_EQ(sf_writef_float(f, frames.data(), sf_count_t(ch[0].size())), sf_count_t(ch[0].size()));
  sf_close(f);
}

// The file's channels, read as doubles (exact for float and double files).
Channels ReadWav(const fs::path& path, int& rate) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_TRUE(f) << path;
  if (!f) return {};
  rate = info.samplerate;
  std::vector<double> frames(size_t(info.frames) * info.channels);
  sf_readf_double(f, frames.data(), info.frames);
  sf_close(f);
  Channels ch(info.channels, std::vector<float>(info.frames));
  for (sf_count_t i = 0; i < info.frames; ++i)
    for (int c = 0; c < info.channels; ++c) ch[c][i] = static_cast<float>(frames[i * info.channels + c]);
  return ch;
}

// Distance in units in the last place between two floats of the same sign
// (or zeros).
int64_t UlpDistance(float a, float b) {
  auto key = [](float x) {
    const int32_t i = std::bit_cast<int32_t>(x);
    return i < 0 ? int64_t(INT32_MIN) - i : int64_t(i);
  };
  return std::llabs(key(a) - key(b));
}

std::string Bin(const char* name) { return std::string(std::getenv("QUOREL_BIN")) + "/" + name; }

class Lv2apply : public ::testing::TestWithParam<int> {};

TEST_P(Lv2apply, MatchesQuorelHostAndStereoGivesMonoPerChannel) {
  const int rate = GetParam();
  const fs::path dir = test_support::FreshTestFolder("lv2apply-");
  const size_t frames = size_t(rate) / 2;
  // Left: a tone at f0, where an elliptic band of even order has its band
  // edge gain GB (-3 dB); right: noise.
  Channels in(2, std::vector<float>(frames));
  uint32_t seed = 11;
  for (size_t i = 0; i < frames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    in[0][i] = float(0.4 * std::sin(2 * M_PI * 3000.0 * i / rate));
    in[1][i] = float(0.5 * (int32_t(seed) / 2147483648.0));
  }
  WriteFloatWav(dir / "left.wav", rate, {in[0]});
  WriteFloatWav(dir / "right.wav", rate, {in[1]});
  WriteFloatWav(dir / "stereo.wav", rate, in);

  const std::string lv2Path = "LV2_PATH='" + fs::path(QUOREL_LV2_BUNDLE).parent_path().string() + "' ";
  const std::string controls = "-c type 4 -c order 4 -c f0 3000 -c df 1500 -c g -10 -c gb -3 -c gs -1 ";
  const std::string band = "--type 4 --order 4 --f0 3000Hz --df 1500Hz --g -10 --gb -3 --gs -1";
  std::string out, err;
  Channels host[2], plugin[2];
  for (int c = 0; c < 2; ++c) {
    const std::string name = c ? "right" : "left";
    const fs::path src = dir / (name + ".wav");
    const fs::path byHost = dir / (name + "-host.wav"), byPlugin = dir / (name + "-lv2.wav");
    ASSERT_EQ(test_support::RunCaptured(Bin("quorel-host"), "process '" + Bin("Quorel.so") + "' '" + src.string() +
                                                                "' '" + byHost.string() + "' " + band,
                                        dir, out, err),
              0)
        << err;
    ASSERT_EQ(test_support::RunCaptured("/bin/sh",
                                        "-c \"" + lv2Path + "lv2apply -i '" + src.string() + "' -o '" +
                                            byPlugin.string() + "' " + controls + "urn:quorel:band\"",
                                        dir, out, err),
              0)
        << err;
    int r = 0;
    host[c] = ReadWav(byHost, r);
    plugin[c] = ReadWav(byPlugin, r);
    EXPECT_EQ(r, rate);
    ASSERT_EQ(host[c].size(), 1u);
    ASSERT_EQ(plugin[c].size(), 1u);
    ASSERT_EQ(plugin[c][0].size(), frames);
    ASSERT_EQ(host[c][0].size(), frames);
    int64_t worst = 0;
    for (size_t i = 0; i < frames; ++i) worst = std::max(worst, UlpDistance(plugin[c][0][i], host[c][0][i]));
    EXPECT_LE(worst, 1) << name;
  }
  EXPECT_NEAR(GainDb(in[0], plugin[0][0], frames / 2, frames), -3.0, 0.05);
  EXPECT_NE(plugin[1][0], in[1]);
  ASSERT_EQ(test_support::RunCaptured("/bin/sh",
                                      "-c \"" + lv2Path + "lv2apply -i '" + (dir / "stereo.wav").string() + "' -o '" +
                                          (dir / "stereo-lv2.wav").string() + "' " + controls +
                                          "urn:quorel:band-stereo\"",
                                      dir, out, err),
            0)
      << err;
  int r = 0;
  const Channels stereo = ReadWav(dir / "stereo-lv2.wav", r);
  ASSERT_EQ(stereo.size(), 2u);
  EXPECT_EQ(stereo[0], plugin[0][0]);
  EXPECT_EQ(stereo[1], plugin[1][0]);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Lv2, Lv2apply, ::testing::Values(44100, 48000, 96000));

}  // namespace
