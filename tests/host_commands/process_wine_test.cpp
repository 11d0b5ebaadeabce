// quorel-host.exe process on the real Windows module: raw .f64 samples are
// filtered as the band says, and a name this build cannot read or write is
// refused with status 2 and no output. Runs under Wine inside Xvfb.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "program_folder.h"
#include "tests/support/raw_samples.h"

namespace {

// Runs quorel-host.exe with the arguments; its exit status (99 when it hung).
DWORD RunHost(const std::string& args) {
  const std::string folder = ProgramFolder();
  // The program path is quoted in case the folder has spaces. The string is not const because
  // CreateProcessA takes a writable command line.
  std::string command = "\"" + folder + "quorel-host.exe\" " + args;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // 98 marks a program that could not be started, which keeps it apart from the 0 and 2 the tests
  // expect.
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 98;
  DWORD code = 99;
  if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
  GetExitCodeProcess(pi.hProcess, &code);
  // CreateProcessA hands over two handles, and the caller has to close both.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Level of a sine of angular frequency w in the second half of x, in dB re amplitude 1.
double SineLevelDb(const std::vector<double>& x, double w) {
  // Correlates x with a cosine and a sine at w, so the phase the filter adds does not matter. Only
  // the second half counts, which leaves the filter the first half to settle. A sine of amplitude
  // 0.25 gives 20 * log10(0.25), about -12.04 dB; pure silence would give minus infinity.
  double re = 0, im = 0;
  const size_t from = x.size() / 2;
  for (size_t i = from; i < x.size(); ++i) re += x[i] * std::cos(w * i), im += x[i] * std::sin(w * i);
  const double amplitude = 2 * std::hypot(re, im) / double(x.size() - from);
  return 20 * std::log10(amplitude);
}

TEST(ProcessCommand, RawSamplesAreFilteredByTheBand) {
  const std::string folder = ProgramFolder();
  const std::string in = folder + "process-test-in.f64", out = folder + "process-test-out.f64";
  // About 0.712 radians per sample, or 8.82 samples to a cycle. The command line below gives the
  // same frequency as 5, in kHz.
  const double w = 2 * 3.141592653589793 * 5000.0 / 44100.0;  // at f0
  std::vector<double> x(16384);
  for (size_t i = 0; i < x.size(); ++i) x[i] = 0.25 * std::sin(w * i);
  test_support::WriteRaw(in, x);
  // Removes what an earlier run may have left, so that the samples read below can only come from
  // this one.
  DeleteFileA(out.c_str());
  EXPECT_EQ(RunHost("process \"" + folder + "Quorel.dll\" \"" + in + "\" \"" + out +
                    "\" --rate 44100 --f0 5 --df 1 --g 6 --gb 1"),
            0u);
  const std::vector<double> y = test_support::ReadRaw(out);
  ASSERT_EQ(y.size(), x.size());
  // At f0 the gain is G, so the level should rise from about -12.04 dB to -6.04 dB. Taking the
  // difference of two levels cancels the input's amplitude.
  EXPECT_NEAR(SineLevelDb(y, w) - SineLevelDb(x, w), 6.0, 0.05);
  DeleteFileA(in.c_str());
  DeleteFileA(out.c_str());
}

// An existing output is replaced by the complete new file (written beside
// it and renamed over it), and nothing else is left in the folder.
TEST(ProcessCommand, AnExistingOutputIsReplacedWhole) {
  const std::string folder = ProgramFolder();
  const std::string in = folder + "replace-test-in.f64", out = folder + "replace-test-out.f64";
  std::vector<double> x(4096);
  for (size_t i = 0; i < x.size(); ++i) x[i] = 0.25 * std::sin(0.3 * i);
  test_support::WriteRaw(in, x);
  // The old output is three samples of 7.0, so a result of 4096 samples cannot be the old file.
  test_support::WriteRaw(out, std::vector<double>(3, 7.0));
  EXPECT_EQ(RunHost("process \"" + folder + "Quorel.dll\" \"" + in + "\" \"" + out + "\" --rate 44100 --g 6 --gb 1"), 0u);
  const std::vector<double> y = test_support::ReadRaw(out);
  ASSERT_EQ(y.size(), x.size());
  // Shows that the samples were filtered and not merely copied.
  EXPECT_NE(y, x);
  WIN32_FIND_DATAA found;
  // The pattern is the output's name with a dot in front and a further suffix, the form of the
  // temporary file's name. No match gives INVALID_HANDLE_VALUE, which is the result wanted here
  // and must not be passed to FindClose.
  HANDLE search = FindFirstFileA((folder + ".replace-test-out.f64.*").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a temporary file is left: " << found.cFileName;
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  DeleteFileA(in.c_str());
  DeleteFileA(out.c_str());
}

TEST(ProcessCommand, NamesOtherThanRawSamplesAreRefused) {
  const std::string folder = ProgramFolder();
  const std::string raw = folder + "process-test-raw.f64", wav = folder + "process-test.wav";
  test_support::WriteRaw(raw, std::vector<double>(1024, 0.1));
  const std::string module = "\"" + folder + "Quorel.dll\" ";
  DeleteFileA(wav.c_str());
  EXPECT_EQ(RunHost("process " + module + "\"" + raw + "\" \"" + wav + "\""), 2u) << "a .wav output";
  EXPECT_FALSE(Exists(wav));
  // The input now exists and holds raw samples, so it is its .wav name that is refused, not a
  // missing file.
  test_support::WriteRaw(wav, std::vector<double>(1024, 0.1));
  const std::string out = folder + "process-test-out2.f64";
  DeleteFileA(out.c_str());
  EXPECT_EQ(RunHost("process " + module + "\"" + wav + "\" \"" + out + "\""), 2u) << "a .wav input";
  EXPECT_FALSE(Exists(out));
  // Input and output names are both acceptable here; the impulse response alone causes the
  // refusal, and the main output must still not appear.
  EXPECT_EQ(RunHost("process " + module + "\"" + raw + "\" \"" + out + "\" --ir \"" + wav + "\""), 2u)
      << "a .wav impulse response";
  EXPECT_FALSE(Exists(out));
  DeleteFileA(raw.c_str());
  DeleteFileA(wav.c_str());
}

TEST(ProcessCommand, RefusedBandsExitTwoAndLeaveNoOutput) {
  const std::string folder = ProgramFolder();
  const std::string in = folder + "process-test-refused-in.f64", out = folder + "process-test-refused-out.f64";
  test_support::WriteRaw(in, std::vector<double>(2048, 0.1));
  const std::string run = "process \"" + folder + "Quorel.dll\" \"" + in + "\" \"" + out + "\" --rate 44.1k ";
  // Bare frequencies are in kHz and half the rate is 22.05 kHz, so 30 and 5000 both lie beyond it.
  // In another case GB 7 exceeds G 6, and the last one is an option name that is not known.
  for (const char* band : {"--f0 30 --g 6 --gb 3", "--f0 5000 --g 6 --gb 3", "--order 1000",
                           "--type elliptic --order 200 --g -20 --gb -19 --gs -0.5", "--df 21.5 --g 6 --gb 3",
                           "--g 6 --gb 7", "--f0 nan", "--frequency 5"}) {
    // Deleted before each run, so a file found afterwards belongs to the band just tried.
    DeleteFileA(out.c_str());
    EXPECT_EQ(RunHost(run + band), 2u) << band;
    EXPECT_FALSE(Exists(out)) << band;
  }
  // The same command prefix succeeds with a good band, so the refusals above come from the band
  // options. It also covers values written with their units.
  EXPECT_EQ(RunHost(run + "--f0 5kHz --df 1000Hz --g 6dB --gb 3"), 0u);
  EXPECT_TRUE(Exists(out));
  EXPECT_EQ(RunHost("--version"), 0u);
  EXPECT_EQ(RunHost("process --help"), 0u);
  DeleteFileA(in.c_str());
  DeleteFileA(out.c_str());
}

}  // namespace
