// quorel-design in-process: argument checking and the JSON form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "json_reader.h"
#include "tools/quorel-design/design_cli.h"

using design_cli::DesignRequest;

namespace {

// Puts the program name in front, as argv has it, because parseArguments receives the whole count
// and array. The list is taken by value, so the insertion leaves kValid and the callers' lists
// alone.
bool parse(std::vector<const char*> args, DesignRequest& request, std::string& error) {
  args.insert(args.begin(), "quorel-design");
  return design_cli::parseArguments(static_cast<int>(args.size()), args.data(), request, error);
}

// Strict flag and value pairs, which with() relies on when it steps by two. The --gs pair must
// stay last: tests drop it by erasing the final two entries. The gains run 12 > 11 > 1 > 0, the
// last being the default G0, so changing one value breaks one rule at a time.
const std::vector<const char*> kValid = {"--type", "elliptic", "--order", "5", "--fs", "48", "--f0", "5",
                                         "--df",   "1",        "--g",     "12", "--gb", "11", "--gs", "1"};

// kValid with one option's value replaced (or the option removed when the
// replacement is null).
std::vector<const char*> with(const char* option, const char* value) {
  std::vector<const char*> a;
  for (size_t i = 0; i < kValid.size(); i += 2) {
    // Compared by content, not by pointer. An option that kValid lacks matches nothing, and the
    // list comes back unchanged.
    if (std::strcmp(kValid[i], option) == 0) {
      if (value) {
        a.push_back(option);
        a.push_back(value);
      }
    } else {
      a.push_back(kValid[i]);
      a.push_back(kValid[i + 1]);
    }
  }
  return a;
}

// One rejected command line: a label for failure output, the full argument list without the
// program name, and the text to look for in the message.
struct BadInput {
  const char* name;
  std::vector<const char*> args;
  const char* parameter;  // the message must name it
};

}  // namespace

TEST(DesignToolArguments, ValidInputIsAccepted) {
  DesignRequest r;
  std::string error;
  ASSERT_TRUE(parse(kValid, r, error)) << error;
  EXPECT_EQ(r.type, Elliptic);
  EXPECT_EQ(r.order, 5);
  EXPECT_EQ(r.fs, 48.0);
  EXPECT_EQ(r.gs, 1.0);
  EXPECT_EQ(r.g0, 0.0);
  EXPECT_FALSE(r.json);

  // Replacing a value keeps the positions, so --gs and its value are still the last two entries
  // for the erase below.
  auto a = with("--type", "butterworth");
  a.erase(a.end() - 2, a.end());  // no --gs: not needed outside the elliptic type
  a.push_back("--g0");
  // A value that starts with a dash must be read as the gain of --g0, not as another option.
  a.push_back("-3");
  a.push_back("--json");
  ASSERT_TRUE(parse(a, r, error)) << error;
  EXPECT_EQ(r.type, Butterworth);
  EXPECT_EQ(r.g0, -3.0);
  EXPECT_TRUE(r.json);

  // G equal to G0 is the pass-through design: GB and Gs are not checked,
  // and an elliptic one needs no --gs.
  ASSERT_TRUE(parse(with("--g", "0"), r, error)) << error;
  auto passThrough = with("--g", "0");
  passThrough.erase(passThrough.end() - 2, passThrough.end());
  ASSERT_TRUE(parse(passThrough, r, error)) << error;
  // The same request was filled just before from a list with --gs, so this also shows that the
  // flag does not carry over from one parse to the next.
  EXPECT_FALSE(r.hasGs);

  // The module's highest order is the tool's too.
  ASSERT_TRUE(parse(with("--order", "256"), r, error)) << error;

  // Help needs none of the otherwise required options.
  ASSERT_TRUE(parse({"--help"}, r, error));
  EXPECT_TRUE(r.help);
  // --help wins wherever it stands, also after a bad argument.
  ASSERT_TRUE(parse({"--type", "bessel", "--order", "x", "--help"}, r, error)) << error;
  EXPECT_TRUE(r.help);
}

TEST(DesignToolArguments, CutsAreAcceptedInTheirOrder) {
  DesignRequest r;
  std::string error;
  // For a cut the order is mirrored: 0 > -1 > -11 > -12, so Gs still lies between G0 and GB, and
  // GB between Gs and G. A check written only for boosts would refuse this list.
  const std::vector<const char*> a{"--type", "elliptic", "--order", "4", "--fs", "48", "--f0", "5", "--df", "1",
                               "--g", "-12", "--gb", "-11", "--gs", "-1"};
  EXPECT_TRUE(parse(a, r, error)) << error;
}

TEST(DesignToolArguments, BadInputNamesTheParameter) {
  // Most rows change one value of kValid. The limits follow from its other values: with fs = 48,
  // both f0 and df must stay below 24, and the gains must be strictly ordered, so equality with a
  // neighbour is refused as well.
  const BadInput cases[] = {
      {"unknown type", with("--type", "bessel"), "--type"},
      {"order zero", with("--order", "0"), "--order"},
      {"negative order", with("--order", "-3"), "--order"},
      {"order not an integer", with("--order", "2.5"), "--order"},
      {"order beyond 32 bits", with("--order", "99999999999"), "--order"},
      {"order above the module's highest", with("--order", "257"), "--order"},
      {"order too large to hold in memory", with("--order", "2000000000"), "--order"},
      {"fs zero", with("--fs", "0"), "--fs"},
      {"fs negative", with("--fs", "-48"), "--fs"},
      {"fs not a number", with("--fs", "fast"), "--fs"},
      {"f0 zero", with("--f0", "0"), "--f0"},
      {"f0 at fs/2", with("--f0", "24"), "--f0"},
      {"df zero", with("--df", "0"), "--df"},
      {"df at fs/2", with("--df", "24"), "--df"},
      {"g infinite", with("--g", "inf"), "--g"},
      {"gb above g", with("--gb", "13"), "--gb"},
      {"gb equal to g", with("--gb", "12"), "--gb"},
      {"gb equal to g0", with("--gb", "0"), "--gb"},
      {"gs equal to gb", with("--gs", "11"), "--gs"},
      {"gs below g0", with("--gs", "-1"), "--gs"},
      {"gs missing for elliptic", with("--gs", nullptr), "--gs"},
      {"fs missing", with("--fs", nullptr), "--fs"},
      {"type missing", with("--type", nullptr), "--type"},
      {"value missing", {"--type", "elliptic", "--order"}, "--order"},
      {"unknown option", {"--frequency", "5"}, "--frequency"},
  };
  for (const BadInput& c : cases) {
    // A fresh request and message for each case, so nothing left by the previous one can satisfy
    // the checks.
    DesignRequest r;
    std::string error;
    EXPECT_FALSE(parse(c.args, r, error)) << c.name;
    EXPECT_NE(error.find(c.parameter), std::string::npos) << c.name << ": " << error;
    // The message itself holds no line break; the program's output on stderr ends in a single one.
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
  }
}

TEST(DesignToolJson, NumbersReadBackBitForBit) {
  DesignRequest r;
  std::string error;
  ASSERT_TRUE(parse({"--type", "elliptic", "--order", "9", "--fs", "44.1", "--f0", "3.3", "--df", "0.7", "--g", "9.5",
                     "--gb", "8.25", "--gs", "0.3", "--g0", "0.1"},
                    r, error))
      << error;
  const design_cli::DesignResult d = design_cli::runDesign(r);
  const json_reader::Value v = json_reader::parse(design_cli::formatJson(r, d));
  EXPECT_EQ(v["type"].text, "elliptic");
  EXPECT_EQ(v["N"].number, 9);
  EXPECT_EQ(v["L"].number, 4);
  // EXPECT_EQ compares doubles exactly, so the expression must multiply first and divide
  // afterwards, as the tool does. Another order of operations could round differently in the last
  // bit.
  EXPECT_EQ(v["w0"].number, 3.3 * kTwoPi / 44.1);
  EXPECT_EQ(v["Dw"].number, 0.7 * kTwoPi / 44.1);
  // Order 9 gives L = 4 second-order pairs plus row 0, hence 5 rows. The assertion stops the test
  // before the loop indexes missing rows.
  ASSERT_EQ(v["sections"].items.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    const json_reader::Value& s = v["sections"][i];
    // Each array is flat, row after row, with 3 prototype or 5 digital coefficients per row. The
    // references point into d, which outlives the loop.
    const struct {
      const char* key;
      const std::vector<double>& values;
      size_t width;
    } arrays[] = {{"protoNum", d.protoNum, 3}, {"protoDen", d.protoDen, 3}, {"num", d.num, 5}, {"den", d.den, 5}};
    for (const auto& a : arrays) {
      ASSERT_EQ(s[a.key].items.size(), a.width);
      for (size_t j = 0; j < a.width; ++j) {
        // For example row 2, coefficient 3 of num is element 2 * 5 + 3 = 13.
        const double want = a.values[i * a.width + j];
        const double got = s[a.key][j].number;
        // Comparing bytes also tells 0.0 from -0.0, which == would treat as equal.
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << a.key << " row " << i << " " << j << ": " << got;
      }
    }
  }
}

// With G equal to the default G0 of 0 dB, GB may equal them too, which an ordinary design would
// refuse. Order 2 gives rows 0 and 1; the checks sample a leading 1 in each and a zero feedback
// coefficient.
TEST(DesignToolJson, PassThroughDesignIsFlat) {
  DesignRequest r;
  std::string error;
  ASSERT_TRUE(parse({"--type", "chebyshev2", "--order", "2", "--fs", "48", "--f0", "5", "--df", "1", "--g", "0",
                     "--gb", "0"},
                    r, error))
      << error;
  const json_reader::Value v = json_reader::parse(design_cli::formatJson(r, design_cli::runDesign(r)));
  EXPECT_EQ(v["sections"][0]["num"][0].number, 1.0);
  EXPECT_EQ(v["sections"][1]["den"][0].number, 1.0);
  EXPECT_EQ(v["sections"][1]["den"][2].number, 0.0);
}
