// The response as quorel-design writes it (--response OUT): every kind of
// OUT holds the band the engine designs, at the asked frequencies, and each
// option that cannot be done as asked is refused, naming the option, the
// value and the rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/response/band_response.h"
#include "engine/design_band.h"
#include "tests/design/json_reader.h"
#include "tools/quorel-design/design_cli.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a directory of its own and calls the command line's parser and writer in
// process through Run. It then reads the written file back, or checks the error text and the exit
// status. What the files hold is compared with a band designed directly by the engine, so the
// arguments in Run and the specification in Example describe the same filter.
class ResponseOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("quorel-response-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Files left by a run that ended before TearDown would otherwise still be here, and the check
    // that a refusal writes no file would then fail.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  // Parses the README's example band with `extra`, then writes the response.
  bool Run(std::vector<std::string> extra, std::string& error, int* status = nullptr) {
    // The first entry stands in the place of the program's name, as in a real argv.
    std::vector<std::string> args = {"quorel-design", "--type", "elliptic", "--order", "6", "--fs", "48", "--f0", "5",
                                     "--df", "2", "--g", "12", "--gb", "11", "--gs", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<const char*> argv;
    // The pointers refer to the strings in args, so args must not grow or change from here on.
    for (const std::string& a : args) argv.push_back(a.c_str());
    design_cli::DesignRequest request;
    if (!design_cli::parseArguments(static_cast<int>(argv.size()), argv.data(), request, error)) {
      if (status) *status = 2;
      return false;
    }
    bool refused = false;
    const bool ok = design_cli::writeResponse(request, refused, error);
    // 0 is a written response, 2 a request turned down (as for a parse error above), 1 a failure
    // while writing, such as a folder that does not exist.
    if (status) *status = ok ? 0 : refused ? 2 : 1;
    return ok;
  }

  fs::path dir_;
};

// Binary mode keeps the bytes of a PNG as they are on disk. A file that cannot be opened gives an
// empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The band of Run as the engine designs it.
Cascade Example() {
  // These values must stay equal to the arguments in Run: the test compares the results exactly,
  // without a tolerance.
  return DesignBand({.type = Elliptic, .N = 6, .Fs = 48.0, .f0 = 5.0, .Df = 2.0, .G = 12.0, .GB = 11.0, .Gs = 1.0})
      .cascade;
}

// The first line goes to header, the others become one row each, with as many values as the line
// has cells.
std::vector<std::vector<double>> CsvRows(const std::string& text, std::string& header) {
  std::istringstream in(text);
  std::getline(in, header);
  std::vector<std::vector<double>> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<double> row;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) row.push_back(std::strtod(cell.c_str(), nullptr));
    rows.push_back(row);
  }
  return rows;
}

TEST_F(ResponseOutputTest, DataHoldsTheDesignedBandAtTheAskedFrequencies) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::vector<double> hz;  // expected frequencies
  };
  const std::vector<double> grid = LogSpacedHz(10.0, 24000.0, 1024);
  // A bare number in --at counts as kHz, so 5 is expected as 5000 Hz and 0.5 as 500 Hz. The rows
  // keep the order given: 5000, 20, 24000, 500, not sorted.
  const Case cases[] = {
      {"default grid", {}, grid},
      {"five points from 1 kHz", {"--points", "5", "--from", "1k"}, LogSpacedHz(1000.0, 24000.0, 5)},
      {"frequencies as given", {"--at", "5,20Hz,24kHz,0.5"}, {5000.0, 20.0, 24000.0, 500.0}},
  };
  const Cascade cascade = Example();
  for (const Case& c : cases) {
    for (const char* kind : {"csv", "json"}) {
      // The extension of the path selects the format that is written.
      const std::string out = Path((std::string("r.") + kind).c_str());
      std::vector<std::string> options = {"--response", out};
      options.insert(options.end(), c.options.begin(), c.options.end());
      std::string error;
      ASSERT_TRUE(Run(options, error)) << c.name << ": " << error;
      const std::vector<ResponseRow> expected = BandResponse(RowsOf(cascade), 48000.0, c.hz);
      std::vector<std::vector<double>> rows;
      if (std::string(kind) == "csv") {
        std::string header;
        rows = CsvRows(Slurp(out), header);
        EXPECT_EQ(header, "hz,db,degrees,samples");
      } else {
        const json_reader::Value doc = json_reader::parse(Slurp(out));
        EXPECT_EQ(doc["type"].text, "elliptic");
        EXPECT_EQ(doc["order"].number, 6);
        EXPECT_EQ(doc["rate_hz"].number, 48000);
        EXPECT_EQ(doc["gs_db"].number, 1);
        for (const json_reader::Value& r : doc["rows"].items)
          rows.push_back({r["hz"].number, r["db"].number, r["degrees"].number, r["samples"].number});
      }
      // A fatal check, because the loop below uses the row index on c.hz and expected as well.
      ASSERT_EQ(rows.size(), c.hz.size()) << c.name << " " << kind;
      for (size_t i = 0; i < rows.size(); ++i) {
        // Every number reads back to the double computed.
        EXPECT_EQ(rows[i][0], c.hz[i]) << c.name;
        EXPECT_EQ(rows[i][1], expected[i].db) << c.name;
        EXPECT_EQ(rows[i][2], expected[i].degrees) << c.name;
        EXPECT_EQ(rows[i][3], expected[i].samples) << c.name;
      }
    }
  }
}

#ifndef _WIN32
TEST_F(ResponseOutputTest, PicturesAreOfTheirKindAndSize) {
  std::string error;
  ASSERT_TRUE(Run({"--response", Path("r.png"), "--size", "640x480"}, error)) << error;
  const std::string png = Slurp(Path("r.png"));
  // The reads below reach up to byte 23, so a shorter file must stop the test here.
  ASSERT_GT(png.size(), 24u);
  // Byte 0 of the PNG signature is not a letter; the name follows it.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // The IHDR chunk: width and height, big-endian.
  auto be32 = [&](size_t at) {
    // Without the casts a signed char would spoil the sum: 640 is stored as 0, 0, 2, 128, and 128
    // would be read as -128.
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  // The 8 signature bytes, the chunk's length (4) and its type (4) come first, which puts the
  // width at 16 and the height at 20.
  EXPECT_EQ(be32(16), 640);
  EXPECT_EQ(be32(20), 480);
  // The upper-case extension must be recognised too, and without --size the picture is 1200 by
  // 800.
  ASSERT_TRUE(Run({"--response", Path("r.SVG")}, error)) << error;
  const std::string svg = Slurp(Path("r.SVG"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("width=\"1200\""), std::string::npos);
  EXPECT_NE(svg.find("height=\"800\""), std::string::npos);
}
#endif

TEST_F(ResponseOutputTest, WhatCannotBeDoneAsAskedIsRefused) {
  struct Case {
    std::vector<std::string> options;
    const char* message;
    int status;
  };
  const std::string csv = Path("r.csv"), png = Path("r.png");
  // Each message is a part of the expected error text. Half of the 48 kHz rate is 24000 Hz: --at
  // accepts that value itself and refuses 30k, while --from must stay below it, so 24k is refused
  // there.
  const Case cases[] = {
      {{"--response", Path("r.txt")}, "--response '", 2},
      {{"--points", "5"}, "--points shapes the response: give --response OUT", 2},
      {{"--response", csv, "--points", "1"}, "--points '1' is not a whole number from 2 to 1000000", 2},
      {{"--response", csv, "--points", "5", "--at", "1k"}, "--points excludes --at", 2},
      {{"--response", csv, "--at", "1k,30k"}, "--at 30000 Hz must be above 0 and at most half the sample rate, 24000 Hz", 2},
      {{"--response", csv, "--at", "1k,,2k"}, "--at '' is not", 2},
      {{"--response", csv, "--from", "24k"}, "--from 24000 Hz must be above 0 and below half the sample rate", 2},
      {{"--response", png, "--size", "1200"}, "--size '1200' is not WxH", 2},
      {{"--response", csv, "--size", "640x480"}, "--size sizes a picture", 2},
      {{"--response", Path("no/such/folder/r.csv")}, "", 1},
  };
  for (const Case& c : cases) {
    std::string error;
    // Starts at 0, which no row expects, so a status left unset cannot match.
    int status = 0;
    EXPECT_FALSE(Run(c.options, error, &status)) << c.message;
    EXPECT_EQ(status, c.status) << c.message << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The rows share one directory, so a CSV left behind by one of them would fail the later ones
    // as well.
    EXPECT_FALSE(fs::exists(csv)) << c.message;
  }
}

}  // namespace
