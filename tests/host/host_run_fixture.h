// quorel-host run as a program on files of a fresh folder per test case.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/module_fixture.h"
#include "tests/support/program_run.h"

using test_support::Slurp;

class HostRunTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = test_support::FreshTestFolder("quorel-host-run-"); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // A name of the test folder quoted for the shell ("-" as it is).
  std::string Q(const std::string& name) const { return name == "-" ? name : "'" + Path(name) + "'"; }
  static std::string Host() { return BinFolder() + "/quorel-host"; }
  static std::string Module() { return BinFolder() + "/Quorel.so"; }
  // Runs quorel-host with the arguments (quoted as needed); its exit status,
  // with what it printed kept in out and err.
  int Run(const std::string& args) { return test_support::RunCaptured(Host(), args, dir, out, err); }

  // The names in the folder, sorted, but the captured output of spawned runs.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("spawned-", 0) != 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir;
  std::string out, err;
};
