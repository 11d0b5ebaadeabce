// quorel-host's outputs harm nothing it does not own: device nodes and FIFOs
// are written in place, standard input and output stream, an interrupted run
// leaves the old output as it was and no temporary file, and an output that
// is the input is refused before any work.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/host/audio_files.h"
#include "tests/host/host_run_fixture.h"

namespace fs = std::filesystem;
using namespace audio_files;

namespace {

class HostOutputTest : public HostRunTest {
 protected:
  std::string Process(const std::string& in, const std::string& output, const std::string& more = "") const {
    return "process '" + Module() + "' " + Q(in) + " " + Q(output) + " --g 6 --gb 1 " + more;
  }

  // `seconds` of a two-channel tone at 48 kHz as `format`.
  void MakeInput(const std::string& name, double seconds, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
    const size_t n = static_cast<size_t>(seconds * 48000);
    Channels x(2, std::vector<double>(n));
    for (size_t i = 0; i < n; ++i) x[0][i] = 0.2 * std::sin(0.05 * i), x[1][i] = 0.2 * std::sin(0.3 * i + 1);
    ASSERT_TRUE(WriteAudio(Path(name), x, 48000, format)) << name;
  }
};

TEST_F(HostOutputTest, DeviceNodesStayDeviceNodes) {
  if (geteuid() != 0) GTEST_SKIP() << "mknod needs root (CI runs the tests as root)";
  MakeInput("in.wav", 0.5);
  const dev_t null = makedev(1, 3);
  for (const char* name : {"audio-node", "ir-node", "settings-node"})
    ASSERT_EQ(mknod(Path(name).c_str(), S_IFCHR | 0666, null), 0) << name;
  // The impulse response goes through a symlink to its node.
  fs::create_symlink(Path("ir-node"), Path("ir-link"));
  ASSERT_EQ(Run(Process("in.wav", "audio-node", "--ir " + Q("ir-link") + " --save-settings " + Q("settings-node"))), 0)
      << err;
  EXPECT_TRUE(fs::is_symlink(Path("ir-link")));
  for (const char* name : {"audio-node", "ir-node", "settings-node"}) {
    struct stat st {};
    ASSERT_EQ(lstat(Path(name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << name << " is no longer a device node";
    EXPECT_EQ(st.st_rdev, null) << name;
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"audio-node", "in.wav", "ir-link", "ir-node", "settings-node"}));
}

// Through a symlink the file it names is replaced; the link stays, and the
// replacement keeps the old file's permissions.
TEST_F(HostOutputTest, ReplacingKeepsTheLinkAndThePermissions) {
  MakeInput("in.wav", 0.2);
  fs::create_directory(dir / "real");
  { std::ofstream(Path("real/out.wav")) << "old"; }
  fs::permissions(Path("real/out.wav"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(Path("real/out.wav"), Path("link.wav"));
  ASSERT_EQ(Run(Process("in.wav", "link.wav")), 0) << err;
  EXPECT_TRUE(fs::is_symlink(Path("link.wav")));
  EXPECT_EQ(ReadAudio(Path("real/out.wav")).info.frames, 9600);
  EXPECT_EQ(fs::status(Path("real/out.wav")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(fs::directory_iterator(dir / "real")->path().filename(), "out.wav");
}

enum class Stream { Fifo, StdoutPipe, StdoutFile, StdinPipe };

struct StreamCase {
  const char* name;
  Stream stream;
  const char* extension;
  int format;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class StreamTest : public HostOutputTest, public ::testing::WithParamInterface<StreamCase> {};

// A FIFO, standard output (a pipe or a file) and standard input carry the
// same audio as a run between regular files. WAV must seek back to finish
// its header, so to a pipe it goes once complete; FLAC streams as it is made.
TEST_P(StreamTest, CarriesWhatARegularFileGets) {
  const StreamCase& c = GetParam();
  const std::string in = std::string("in.") + c.extension, ref = std::string("ref.") + c.extension;
  MakeInput(in, 1.0, c.format);
  ASSERT_EQ(Run(Process(in, ref)), 0) << err;
  const std::string got = Path(std::string("got.") + c.extension);

  switch (c.stream) {
    case Stream::Fifo: {
      const std::string fifo = Path(std::string("stream.") + c.extension);
      ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
      std::string bytes;
      std::thread reader([&] {
        std::ifstream f(fifo, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), {});
      });
      const int status = Run(Process(in, fifo));
      // Lets the reader go should the run have failed before opening the FIFO.
      const int release = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (release >= 0) close(release);
      reader.join();
      ASSERT_EQ(status, 0) << err;
      EXPECT_TRUE(fs::is_fifo(fifo));
      std::ofstream(got, std::ios::binary) << bytes;
      break;
    }
    case Stream::StdoutPipe: {
      SpawnedHost host(Host(), {"process", Module(), Path(in), "-", "--g", "6", "--gb", "1"}, dir, true);
      ASSERT_TRUE(host.started());
      host.CloseInput();
      const std::string bytes = host.ReadOutput();
      ASSERT_EQ(host.Wait(), 0) << Slurp(host.errPath());
      std::ofstream(got, std::ios::binary) << bytes;
      break;
    }
    case Stream::StdoutFile:
      ASSERT_EQ(Run(Process(in, "-")), 0) << err;
      std::ofstream(got, std::ios::binary) << out;
      break;
    case Stream::StdinPipe: {
      SpawnedHost host(Host(), {"process", Module(), "-", got, "--g", "6", "--gb", "1"}, dir);
      ASSERT_TRUE(host.started());
      ASSERT_TRUE(host.Feed(Slurp(Path(in))));
      host.CloseInput();
      ASSERT_EQ(host.Wait(), 0) << Slurp(host.errPath());
      break;
    }
  }
  const AudioFile expected = ReadAudio(Path(ref)), actual = ReadAudio(got);
  ASSERT_EQ(actual.info.channels, 2) << "the streamed output does not read back";
  EXPECT_EQ(actual.info.format, expected.info.format);
  EXPECT_EQ(actual.channels, expected.channels);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, StreamTest,
    ::testing::Values(StreamCase{"FifoWav", Stream::Fifo, "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                      StreamCase{"FifoFlac", Stream::Fifo, "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                      StreamCase{"StdoutPipeWav", Stream::StdoutPipe, "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
                      StreamCase{"StdoutPipeFlac", Stream::StdoutPipe, "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                      StreamCase{"StdoutFileWav", Stream::StdoutFile, "wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
                      StreamCase{"StdinPipeWav", Stream::StdinPipe, "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                      StreamCase{"StdinPipeAu", Stream::StdinPipe, "au", SF_FORMAT_AU | SF_FORMAT_DOUBLE}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

struct InterruptCase {
  const char* name;
  int signal;
  int status;           // the exit status, or minus the signal that ended the run
  bool temporaryRemoved;  // SIGKILL gives the program no chance to remove it
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

class InterruptTest : public HostOutputTest, public ::testing::WithParamInterface<InterruptCase> {};

// The run reads its input from a pipe the test holds open, so it is stopped
// in the middle of writing: its temporary file has audio in it.
TEST_P(InterruptTest, LeavesTheOldOutputByteForByte) {
  const InterruptCase& c = GetParam();
  MakeInput("in.wav", 4.0);
  const std::string old = "the old output, which must survive\n";
  { std::ofstream(Path("out.wav"), std::ios::binary) << old; }
  SpawnedHost host(Host(), {"process", Module(), "-", Path("out.wav"), "--g", "6", "--gb", "1"}, dir);
  ASSERT_TRUE(host.started());
  const std::string input = Slurp(Path("in.wav"));
  ASSERT_TRUE(host.Feed(input.substr(0, input.size() / 4)));

  auto temporary = [&]() -> std::string {
    for (const std::string& name : Names())
      if (name.rfind(".out.wav.", 0) == 0) return name;
    return "";
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::error_code ec;
  while (std::chrono::steady_clock::now() < deadline &&
         (temporary().empty() || fs::file_size(Path(temporary()), ec) < 100000))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(temporary().empty()) << "the run never began writing";
  host.Signal(c.signal);
  EXPECT_EQ(host.Wait(), c.status);
  EXPECT_EQ(Slurp(Path("out.wav")), old);
  if (c.temporaryRemoved) {
    EXPECT_EQ(Names(), (std::vector<std::string>{"in.wav", "out.wav"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptTest,
                         ::testing::Values(InterruptCase{"Interrupt", SIGINT, 130, true},
                                           InterruptCase{"Terminate", SIGTERM, 143, true},
                                           InterruptCase{"Kill", SIGKILL, -SIGKILL, false}),
                         [](const ::testing::TestParamInfo<InterruptCase>& info) {
                           return std::string(info.param.name);
                         });

// Refused before any work (exit 2, one line naming the rule), the input
// untouched and no output made.
TEST_F(HostOutputTest, OutputsThatCannotBeWrittenAreRefusedFirst) {
  MakeInput("in.wav", 0.1);
  const std::string input = Slurp(Path("in.wav"));
  ASSERT_EQ(link(Path("in.wav").c_str(), Path("hard.wav").c_str()), 0);
  fs::create_symlink(Path("in.wav"), Path("soft.wav"));
  fs::create_directory(dir / "folder");
  const struct {
    const char* name;
    std::string args;
    const char* message;
  } cases[] = {
      {"output is the input", Process("in.wav", "in.wav"), "is the input"},
      {"a hard link to the input", Process("in.wav", "hard.wav"), "is the input"},
      {"a symlink to the input", Process("in.wav", "soft.wav"), "is the input"},
      {"--ir is the input", Process("in.wav", "o.wav", "--ir " + Q("in.wav")), "is the input"},
      {"--save-settings is the input", Process("in.wav", "o.wav", "--save-settings " + Q("in.wav")), "is the input"},
      {"standard input is the output", Process("-", "in.wav") + " < " + Q("in.wav"), "is the input"},
      {"--ir is the output", Process("in.wav", "o.wav", "--ir " + Q("o.wav")), "is also"},
      {"--ir is the output by another name", Process("in.wav", "o.wav", "--ir " + Q("./o.wav")), "is also"},
      {"two outputs to standard output", Process("in.wav", "-", "--ir -"), "is also"},
      {"a folder as output", Process("in.wav", "folder"), "is a folder"},
      {"a folder as --ir", Process("in.wav", "o.wav", "--ir " + Q("folder")), "is a folder"},
      {"a folder as --save-settings", Process("in.wav", "o.wav", "--save-settings " + Q("folder")), "is a folder"},
      {"a missing folder", Process("in.wav", "none/o.wav"), "does not exist"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.name << ": " << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
    EXPECT_EQ(out, "") << c.name;
    EXPECT_EQ(Slurp(Path("in.wav")), input) << c.name;
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "hard.wav", "in.wav", "soft.wav"})) << c.name;
  }
}

}  // namespace
