// Bad input to plot, demo and edit: exit status 2, one line on stderr,
// nothing on stdout and no output file left behind.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "tests/host_commands/commands_fixture.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace host_commands {
namespace {

// Runs the host program once per table row and checks that it refuses the command in the same way
// each time. A row holds a command line with placeholders, which are expanded to real paths just
// before the run. The fixture first fills the folder with the broken files that the rows refer to,
// so a new row may need a new file there. After the run the exit status, both output streams and
// the folder's contents are checked.
struct BadCase {
  const char* name;
  std::string args;    // with @ for the test's folder and MODULE for the module
  // Empty where no path is worth checking, as when the command names no output or its folder
  // cannot exist.
  const char* output;  // a file that must not appear, relative to the folder
};

// Each search restarts at the beginning of the text, so the loops end only if the folder path has
// no @ and the module path no MODULE in it. The folder goes in first: '@/p.png' becomes the quoted
// full path of p.png.
std::string Expand(std::string text, const std::string& dir) {
  for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, dir);
  for (size_t at; (at = text.find("MODULE")) != std::string::npos;) text.replace(at, 6, Module());
  return text;
}

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadInputTest : public CommandTest, public ::testing::WithParamInterface<BadCase> {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // Ten bytes that serve twice, as a module that is no library and as a settings file that is
    // too short. The temporary stream closes at the end of the statement, so the content is
    // written before the program runs.
    std::ofstream(Path("short.bin")) << "0123456789";
    // This file and the next are written by the regular writer and differ from default settings in
    // one value each, so the refusal has to come from checking that value.
    SavedSettings wrongType;
    wrongType.type = 9;
    SavedSettings nanRate;
    nanRate.Fs = std::nan("");
    std::string error;
    ASSERT_TRUE(WriteSettingsFile(Path("type9.bin"), wrongType, error)) << error;
    ASSERT_TRUE(WriteSettingsFile(Path("nanrate.bin"), nanRate, error)) << error;
    // A regular file used as a folder in a path makes creation fail even for root, which missing
    // write permission would not.
    std::ofstream(Path("a-file")) << "not a folder";
  }
};

TEST_P(BadInputTest, ExitsTwoWithOneLine) {
  const BadCase& c = GetParam();
  EXPECT_EQ(Run(Expand(c.args, dir.string())), 2);
  EXPECT_EQ(out, "");
  // Must stop here on empty text: size() - 1 would wrap to npos, which is also what find returns,
  // and the one-line check would pass.
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.rfind("quorel-host: ", 0), 0u) << err;
  // The first newline has to be the last character, which demands exactly one line and that it is
  // terminated.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  if (c.output[0]) {
    EXPECT_FALSE(std::filesystem::exists(Path(c.output))) << c.output;
  }
  // No temporary file is left in the folder either.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// Apart from the deliberate mistake a row should be valid, so that the refusal has one cause: --g
// 6 --gb 9 fails on the order of the gains alone. The names become test names and must be unique,
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Commands, BadInputTest,
    ::testing::Values(
        BadCase{"PlotMissingModule", "plot '@/no-such-module.so' '@/p.png'", "p.png"},
        BadCase{"PlotModuleIsNotALibrary", "plot '@/short.bin' '@/p.png'", "p.png"},
        BadCase{"PlotUnwritableFolder", "plot 'MODULE' '@/a-file/p.png'", ""},
        BadCase{"PlotMissingFolder", "plot 'MODULE' '@/no/such/folder/p.png'", ""},
        BadCase{"PlotShortSettings", "plot 'MODULE' '@/p.png' --settings '@/short.bin'", "p.png"},
        BadCase{"PlotMissingSettings", "plot 'MODULE' '@/p.png' --settings '@/none.bin'", "p.png"},
        BadCase{"PlotUnknownTypeInSettings", "plot 'MODULE' '@/p.png' --settings '@/type9.bin'", "p.png"},
        BadCase{"PlotNonFiniteRateInSettings", "plot 'MODULE' '@/p.png' --settings '@/nanrate.bin'", "p.png"},
        BadCase{"PlotGainsOutOfOrder", "plot 'MODULE' '@/p.png' --g 6 --gb 9", "p.png"},
        BadCase{"PlotScaleZero", "plot 'MODULE' '@/p.png' --scale 0", "p.png"},
        BadCase{"PlotScaleNotANumber", "plot 'MODULE' '@/p.png' --scale big", "p.png"},
        BadCase{"PlotRateZero", "plot 'MODULE' '@/p.png' --rate 0", "p.png"},
        BadCase{"PlotUnknownOption", "plot 'MODULE' '@/p.png' --colour red", "p.png"},
        BadCase{"PlotMissingOutput", "plot 'MODULE'", ""},
        BadCase{"DemoMissingModule", "demo '@/out' --module '@/no-such-module.so'", "out/response.png"},
        BadCase{"DemoFolderUnderAFile", "demo '@/a-file/out' --module 'MODULE'", ""},
        BadCase{"DemoTwoFolders", "demo '@/out' '@/other' --module 'MODULE'", "out/response.png"},
        BadCase{"EditNeedsAWindowSystem", "edit 'MODULE' --settings '@/edited.bin'", "edited.bin"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host_commands
