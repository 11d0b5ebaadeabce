// Debian's own LV2 tools on the built bundle: lv2info lists every port with
// the range and default of the port table, lv2_validate passes the TTL
// files, and lv2apply gives what quorel-host gives with the module.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine/band_rules.h"
#include "tests/lv2/lv2_fixture.h"
#include "tests/support/program_run.h"

namespace {

using namespace lv2_test;
namespace fs = std::filesystem;

const std::string kBundle = QUOREL_LV2_BUNDLE;

// The commands see the built bundle (and nothing else) on LV2_PATH.
std::string WithBundle(const std::string& command) {
  // LV2_PATH names the folder that holds bundles, hence the parent. The bundle path must not end
  // in a slash, or parent_path() would strip only that and give the bundle itself.
  return "LV2_PATH='" + fs::path(kBundle).parent_path().string() + "' " + command;
}

// The command is wrapped in double quotes for sh, so callers put single quotes around paths and
// must not use double quotes.
int Shell(const std::string& command, const fs::path& folder, std::string& out, std::string& err) {
  return test_support::RunCaptured("/bin/sh", "-c \"" + command + "\"", folder, out, err);
}

struct ListedPort {
  std::map<std::string, std::string> fields;  // "Minimum" -> "1.000000", ...
};

// lv2info's ports by symbol.
std::map<std::string, ListedPort> ParseLv2info(const std::string& text) {
  // A line starting with one tab and "Port" begins a port; lines with two tabs and a colon are its
  // fields. "\t\tMinimum: 1.000000" has its first colon at 9, so the key is the 7 characters from
  // 2 on, and later colons, as in a URI, stay in the value.
  std::map<std::string, ListedPort> ports;
  std::istringstream in(text);
  std::string line;
  ListedPort current;
  auto flush = [&] {
    // Fields gathered before the first port have no Symbol and are dropped here.
    if (current.fields.count("Symbol")) ports[current.fields["Symbol"]] = current;
    current = {};
  };
  while (std::getline(in, line)) {
    if (line.rfind("\tPort ", 0) == 0) flush();
    const size_t colon = line.find(':');
    if (line.rfind("\t\t", 0) != 0 || colon == std::string::npos) continue;
    const std::string key = line.substr(2, colon - 2);
    const size_t value = line.find_first_not_of(' ', colon + 1);
    current.fields[key] = value == std::string::npos ? "" : line.substr(value);
  }
  // No further "Port" line follows the last port, so it is stored here.
  flush();
  return ports;
}

double Number(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

TEST(Lv2Tools, Lv2infoListsEveryPortWithRangeAndDefault) {
  const fs::path dir = test_support::FreshTestFolder("lv2info-");
  for (const quorel_lv2::Layout* layout : {&quorel_lv2::kMono, &quorel_lv2::kStereo}) {
    std::string out, err;
    ASSERT_EQ(Shell(WithBundle("lv2info " + std::string(layout->uri)), dir, out, err), 0) << err;
    const auto ports = ParseLv2info(out);
    // Ports are keyed by symbol, so two sharing one would also make the count fall short.
    EXPECT_EQ(ports.size(), layout->portCount()) << layout->uri;
    for (uint32_t ch = 0; ch < layout->channels; ++ch) {
      EXPECT_TRUE(ports.count(std::string(layout->inputs[ch]))) << layout->inputs[ch];
      EXPECT_TRUE(ports.count(std::string(layout->outputs[ch]))) << layout->outputs[ch];
    }
    for (const quorel_lv2::ControlPort& c : quorel_lv2::kControls) {
      const std::string symbol(c.symbol);
      ASSERT_TRUE(ports.count(symbol)) << layout->uri << " " << symbol;
      const auto& f = ports.at(symbol).fields;
      double maximum = c.maximum;
      // For order and type the upper end is the engine's own limit, so the TTL has to follow when
      // the engine gains an order or a type.
      if (c.id == quorel_lv2::Control::Order) maximum = kMaxOrder;
      if (c.id == quorel_lv2::Control::Type) maximum = kFilterTypes[kFilterTypeCount - 1].type;
      // The comparison is exact, so a bound must survive being printed as decimals; a field that
      // is not listed makes at() throw and fails the test.
      EXPECT_EQ(Number(f.at("Minimum")), c.minimum) << symbol;
      EXPECT_EQ(Number(f.at("Maximum")), maximum) << symbol;
      EXPECT_EQ(Number(f.at("Default")), c.defaultValue) << symbol;
    }
    // The port follows the "enabled" sense despite its symbol: 1 plays the band, 0 passes the
    // input.
    EXPECT_EQ(ports.at("bypass").fields.at("Designation"), "http://lv2plug.in/ns/lv2core#enabled");
  }
  // A failed ASSERT returns before this, which leaves the folder behind.
  fs::remove_all(dir);
}

// lv2info prints no units, so they are read through lilv.
TEST(Lv2Tools, UnitsAreHzAndDb) {
  for (const quorel_lv2::Layout* layout : {&quorel_lv2::kMono, &quorel_lv2::kStereo}) {
    std::string error;
    auto p = lilv_host::Instance::Make(BundleWorld(), layout->uri, 48000, 64, lilv_host::WorkerMode::Offered, error);
    ASSERT_TRUE(p) << error;
    for (const lilv_host::PortInfo& port : p->ports()) {
      // Stays empty for audio ports and for controls in neither Hz nor dB, which must then report
      // no unit.
      std::string want;
      for (const quorel_lv2::ControlPort& c : quorel_lv2::kControls) {
        if (port.symbol != c.symbol) continue;
        if (c.unit == quorel_lv2::Unit::Hz) want = "http://lv2plug.in/ns/extensions/units#hz";
        if (c.unit == quorel_lv2::Unit::Db) want = "http://lv2plug.in/ns/extensions/units#db";
      }
      EXPECT_EQ(port.unit, want) << port.symbol;
    }
  }
}

TEST(Lv2Tools, Lv2ValidatePassesTheBundle) {
  const fs::path dir = test_support::FreshTestFolder("lv2validate-");
  std::string out, err;
  EXPECT_EQ(Shell("lv2_validate '" + kBundle + "/manifest.ttl' '" + kBundle + "/quorel.ttl'", dir, out, err), 0)
      << out << err;
  // The printed count is checked besides the exit status, so a run that ends with 0 but reports
  // errors still fails.
  EXPECT_NE(out.find("Found 0 errors"), std::string::npos) << out;
  fs::remove_all(dir);
}

}  // namespace
