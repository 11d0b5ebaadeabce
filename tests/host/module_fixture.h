// The built module loaded at run time, as a host loads it: QUOREL_BIN names
// the folder of Quorel.so and quorel-host.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tools/quorel-host/loading/host_session.h"
#include "tools/quorel-host/loading/module_loader.h"

inline std::string BinFolder() {
  const char* bin = std::getenv("QUOREL_BIN");
  return bin ? bin : "build/native/bin";
}

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module.Open(BinFolder() + "/Quorel.so")) << module.error();
  }
  // A new instance answering code 11 with the given block length and rate.
  ZevEffect* NewEffect(int32_t block = 512, int32_t rate = 48000) {
    sessions.push_back(std::make_unique<HostSession>(block, rate));
    ZevEffect* fx = sessions.back()->Create(module.loadEffect());
    EXPECT_NE(fx, nullptr);
    return fx;
  }
  HostSession& host(size_t i = 0) { return *sessions.at(i); }

  void TearDown() override { sessions.clear(); }

  ModuleLoader module;  // outlives the sessions (declared first)
  std::vector<std::unique_ptr<HostSession>> sessions;
};
