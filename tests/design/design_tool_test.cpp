// The built quorel-design program: exit status, streams and JSON.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "design/design.h"
#include "json_reader.h"

namespace {

// Result of one run. The status is -1 if the pipe could not be opened or, on POSIX, if the program
// did not exit normally.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Reads the file in binary, so the bytes arrive unchanged. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string readFile(const std::string& path) {
  std::string s;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

#ifdef _WIN32
// The tool lies beside this program; the command runs through cmd.exe.
std::string folder() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path, n);
  // Keeps the trailing separator, so a file name can be appended directly. Without any separator
  // npos + 1 wraps to 0 and the result is empty, which makes the path relative to the current
  // directory.
  return s.substr(0, s.find_last_of("\\/") + 1);
}
// Quoted because the folder may contain spaces.
std::string toolPath() { return "\"" + folder() + "quorel-design.exe\""; }
std::string errorFilePath() {
  char path[MAX_PATH] = {};
  // A unique number of 0 makes Windows choose an unused name and create the file, so runs in
  // parallel do not share one.
  GetTempFileNameA(folder().c_str(), "qde", 0, path);
  return path;
}
// cmd.exe may strip the first and last quote of a command that begins with one. The extra outer
// pair is there to be stripped, leaving the quotes around the tool and the error file intact.
FILE* openPipe(const std::string& command) { return _popen(("\"" + command + "\"").c_str(), "rb"); }
int closePipe(FILE* p) { return _pclose(p); }
#else
// QUOREL_BIN names the folder of the built program; when it is unset, the current directory is
// used.
std::string toolPath() {
  const char* bin = std::getenv("QUOREL_BIN");
  return std::string(bin ? bin : ".") + "/quorel-design";
}
std::string errorFilePath() {
  // A writable array rather than a pointer to a literal, because mkstemp replaces the X characters
  // in place.
  char path[] = "/tmp/quorel-design-err-XXXXXX";
  const int fd = mkstemp(path);
  // Only the name is needed: the shell opens the file again for the redirection.
  if (fd >= 0) close(fd);
  return path;
}
FILE* openPipe(const std::string& command) { return popen(command.c_str(), "r"); }
// pclose returns a wait status, not the exit code, so the code has to be extracted before tests
// can compare it with 0, 2 or 3. A program ended by a signal has no exit code and gives -1.
int closePipe(FILE* p) {
  const int raw = pclose(p);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}
#endif

// Runs the tool through the shell and keeps its two streams apart: stdout comes through the pipe,
// stderr goes to a temporary file, since the pipe carries only one stream. The arguments are
// pasted in unquoted, so the shell splits them at spaces and would interpret special characters.
ToolRun runTool(const std::string& args) {
  const std::string errPath = errorFilePath();
  const std::string command = toolPath() + " " + args + " 2>\"" + errPath + "\"";
  ToolRun r{-1, {}, {}};
  if (FILE* p = openPipe(command)) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // Closing waits for the program to end, so the error file is complete when it is read below.
    // The pipe is drained first, otherwise a long output could block the program.
    r.status = closePipe(p);
  }
  r.err = readFile(errPath);
  std::remove(errPath.c_str());
  return r;
}

}  // namespace

TEST(DesignTool, BadInputExitsWithTwoAndWritesOnlyStderr) {
  // The second field is text that stderr must contain, sometimes more than the option's name. In
  // the row with 12dB and 9Hz, for instance, the gain with its proper unit passes and the message
  // must quote the frequency unit given to --gb.
  const struct {
    const char* args;
    const char* parameter;
  } cases[] = {
      {"--type bessel --order 3 --fs 48 --f0 5 --df 1 --g 12 --gb 9", "--type"},
      {"--type butterworth --order 0 --fs 48 --f0 5 --df 1 --g 12 --gb 9", "--order"},
      {"--type butterworth --order 3 --fs -1 --f0 5 --df 1 --g 12 --gb 9", "--fs"},
      {"--type butterworth --order 3 --fs 48 --f0 30 --df 1 --g 12 --gb 9", "--f0"},
      {"--type butterworth --order 3 --fs 48 --f0 5 --df 0 --g 12 --gb 9", "--df"},
      {"--type butterworth --order 3 --fs 48 --f0 5 --df 1 --g 12 --gb 13 --json", "--gb"},
      {"--type elliptic --order 3 --fs 48 --f0 5 --df 1 --g 12 --gb 9 --gs 10", "--gs"},
      {"--type butterworth --order 4 --fs 48 --f0 5 --df 1 --g 7000 --gb 10 --json", "--g"},
      {"--type butterworth --order 257 --fs 48 --f0 5 --df 1 --g 12 --gb 9", "--order 257"},
      {"--type butterworth --order 3 --fs 44.1k --f0 5000 --df 1 --g 12 --gb 9", "did you mean 5000 Hz"},
      {"--type butterworth --order 3 --fs 48 --f0 5 --df 1 --g 12dB --gb 9Hz", "--gb '9Hz'"},
      {"--type butterworth --order 3 --fs 48 --f0 5 --df 1 --g 12 --gb 9 --q 2", "unknown option --q"},
  };
  for (const auto& c : cases) {
    const ToolRun r = runTool(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_TRUE(r.out.empty()) << c.args << ": " << r.out;
    EXPECT_NE(r.err.find(c.parameter), std::string::npos) << c.args << ": " << r.err;
    // Needed before the next check: for an empty string size() - 1 wraps to npos, which is also
    // what find returns, so the comparison would pass.
    ASSERT_FALSE(r.err.empty()) << c.args;
    // The first line break must be the last character, which means exactly one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  }
}

TEST(DesignTool, HelpListsEveryOptionWithUnitRangeAndDefault) {
  // Help that was asked for is a normal result: it goes to stdout with status 0 and leaves stderr
  // empty.
  const ToolRun r = runTool("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.err.empty()) << r.err;
  for (const char* text :
       {"Usage: quorel-design", "--type TYPE", "butterworth, chebyshev1, chebyshev2, elliptic", "--order N",
        "from 1 to 256", "--fs FREQ", "--f0 FREQ", "5kHz, 5000Hz", "below fs/2", "--df FREQ", "--g0 GAIN",
        "default: 0 dB", "--g GAIN", "--gb GAIN", "--gs GAIN", "6dB", "--json", "--version", "Exit status"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

TEST(DesignTool, VersionIsTheModulesWithTheBuild) {
  const ToolRun r = runTool("--version");
  EXPECT_EQ(r.status, 0);
  // rfind with position 0 can match only at the start, so this is a prefix test. The space after
  // the version keeps a longer build number such as 170 from matching.
  EXPECT_EQ(r.out.rfind("quorel-design 2.3.0.17 ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("built for"), std::string::npos) << r.out;
}

TEST(DesignTool, UnitsSpellTheSameBand) {
  // The reference run uses bare numbers, which count as kHz and dB. The variants below write the
  // same band with units, with the type as a number, and with = between option and value.
  const ToolRun kHz = runTool("--json --type butterworth --order 4 --fs 48 --f0 5 --df 1 --g 6 --gb 3");
  ASSERT_EQ(kHz.status, 0) << kHz.err;
  for (const char* args : {"--json --type 1 --order 4 --fs 48kHz --f0 5000Hz --df 1k --g 6dB --gb 3dB",
                           "--json --type=butterworth --order=4 --fs=48000Hz --f0=5k --df=1000Hz --g=6 --gb=3"}) {
    const ToolRun r = runTool(args);
    EXPECT_EQ(r.status, 0) << args << ": " << r.err;
    // The whole text is compared, so converting the units must lead to the same doubles, not
    // merely to close ones.
    EXPECT_EQ(r.out, kHz.out) << args;
  }
}

TEST(DesignTool, TableShowsEveryRow) {
  const ToolRun r = runTool("--type chebyshev1 --order 5 --fs 48 --f0 5 --df 1 --g 12 --gb 11");
  EXPECT_EQ(r.status, 0);
  for (const char* text : {"type chebyshev1, N = 5, L = 2", "row 0", "row 1", "row 2", "protoNum", "protoDen", "num", "den"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  // Order 5 has L = 2, so the rows end at 2.
  EXPECT_EQ(r.out.find("row 3"), std::string::npos);
}

TEST(DesignTool, JsonReadsBackToTheDesignBitForBit) {
  const ToolRun r = runTool("--json --type elliptic --order 6 --fs 48 --f0 7.5 --df 2 --g -10 --gb -9 --gs -0.5");
  // Status 0 also means that the design check accepted this cut.
  ASSERT_EQ(r.status, 0) << r.err;
  const json_reader::Value v = json_reader::parse(r.out);

  // Written in the tool's order of operations, because the comparisons below are exact.
  const double w0 = 7.5 * kTwoPi / 48, Dw = 2 * kTwoPi / 48;
  // Order 6 has L = 3 and so 4 rows: 4 * 3 = 12 values for each analog or prototype array and 4 *
  // 5 = 20 for each digital one.
  double an[12], ad[12], pn[12], pd[12], num[20], den[20];
  // Calls the designer directly as the reference, with the default G0 of 0 dB and the threshold
  // 2^-52. A different threshold could change the last bits and fail the byte comparison.
  designElliptic(6, 0.0, -10.0, -9.0, w0, Dw, -0.5, 2.220446049250313e-16, {an, ad, pn, pd, num, den});
  EXPECT_EQ(v["w0"].number, w0);
  EXPECT_EQ(v["Dw"].number, Dw);
  ASSERT_EQ(v["sections"].items.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    for (size_t j = 0; j < 5; ++j) {
      const double gotNum = v["sections"][i]["num"][j].number, gotDen = v["sections"][i]["den"][j].number;
      EXPECT_EQ(std::memcmp(&gotNum, &num[5 * i + j], sizeof(double)), 0) << "num " << i << " " << j;
      EXPECT_EQ(std::memcmp(&gotDen, &den[5 * i + j], sizeof(double)), 0) << "den " << i << " " << j;
    }
    for (size_t j = 0; j < 3; ++j) {
      const double gotNum = v["sections"][i]["protoNum"][j].number, gotDen = v["sections"][i]["protoDen"][j].number;
      EXPECT_EQ(std::memcmp(&gotNum, &pn[3 * i + j], sizeof(double)), 0) << "protoNum " << i << " " << j;
      EXPECT_EQ(std::memcmp(&gotDen, &pd[3 * i + j], sizeof(double)), 0) << "protoDen " << i << " " << j;
    }
  }
}

// Every design carries the check's verdict: exit 0 and "accepted" for a band
// the filter runs; exit 3 with the row and its margin, or the point and its
// gains, for one it refuses, whose coefficients only --force prints.
TEST(DesignTool, TheCheckDecidesTheExitStatus) {
  // The two command lines differ only in the order, 8 against 16, so the order alone turns
  // acceptance into refusal.
  const char* accepted = "--type elliptic --order 8 --fs 48 --f0 5 --df 1 --g 6 --gb 3 --gs 0.5";
  const char* refused = "--type elliptic --order 16 --fs 48 --f0 5 --df 1 --g 6 --gb 3 --gs 0.5";
  const ToolRun ok = runTool(accepted);
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_TRUE(ok.err.empty()) << ok.err;
  EXPECT_NE(ok.out.find("check accepted: smallest pole margin"), std::string::npos) << ok.out;

  const ToolRun no = runTool(refused);
  // Status 3 sets a refused design apart from bad input, which exits with 2.
  EXPECT_EQ(no.status, 3);
  EXPECT_TRUE(no.out.empty()) << no.out;
  EXPECT_NE(no.err.find("refused: row 1 has a pole"), std::string::npos) << no.err;
  EXPECT_NE(no.err.find("3.86e-13 needed"), std::string::npos) << no.err;

  const ToolRun forced = runTool(std::string(refused) + " --force --json");
  // --force releases the coefficients but changes neither the status nor the message, so a script
  // still sees the refusal.
  EXPECT_EQ(forced.status, 3);
  EXPECT_EQ(forced.err, no.err);
  const json_reader::Value v = json_reader::parse(forced.out);
  EXPECT_FALSE(v["check"]["accepted"].truth);
  EXPECT_EQ(v["check"]["marginRow"].number, 1);
  EXPECT_LT(v["check"]["margin"].number, v["check"]["marginNeeded"].number);
  // Order 16 has L = 8, so all 9 rows are printed although row 1 failed.
  EXPECT_EQ(v["sections"].items.size(), 9u);

  const json_reader::Value good = json_reader::parse(runTool(std::string(accepted) + " --json").out);
  EXPECT_TRUE(good["check"]["accepted"].truth);
  EXPECT_GE(good["check"]["margin"].number, good["check"]["marginNeeded"].number);
}
