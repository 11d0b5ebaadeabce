// Running a program as a user does, from tests: a fresh folder per test case
// and a shell command line with its output captured.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

// The whole file; empty when it cannot be read.
inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An empty folder in the temporary folder, named after the prefix, this
// process and the running test case.
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
  // A parameterised case is named "Case/3": the slash would nest the folder,
  // and removing it afterwards would leave the parent behind.
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Runs `program args` through the shell (args already quoted as needed) with
// stdout and stderr sent to files in `folder`, read back into out and err and
// removed again. Returns the exit status, -1 when the program did not exit.
inline int RunCaptured(const std::string& program, const std::string& args, const std::filesystem::path& folder,
                       std::string& out, std::string& err) {
  const std::string outPath = (folder / "stdout.txt").string();
  const std::string errPath = (folder / "stderr.txt").string();
  const std::string cmd = "'" + program + "' " + args + " > '" + outPath + "' 2> '" + errPath + "'";
  const int status = std::system(cmd.c_str());
  out = Slurp(outPath);
  err = Slurp(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test_support
