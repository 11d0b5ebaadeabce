// The module's exports and the default and effect behaviour of its entries,
// through the real module.
#include <cstdio>
#include <cstring>
#include <set>

#include "tests/host/module_fixture.h"

namespace {

// Loads the real module and calls its two exported functions and the entries of the effects it
// creates, checking return values, written memory and the calls made back to the host. NewEffect
// creates an effect with a session whose host records each call as a code with arguments a and b.
// Creation itself makes such calls, so tests that count later ones clear the record first. Buffers
// are filled with marker values beforehand, which shows what an entry writes and what it leaves
// alone.
TEST_F(ModuleTest, GetInfoEffectFillsTheNameTheCodeAndTheRecord) {
  char name[16];
  std::memset(name, 'x', sizeof name);
  int32_t code = 0;
  EffectInfo info{-1, -1, 77, -1, -1};
  module.getInfo()(name, &code, &info);
  EXPECT_EQ(std::memcmp(name, "Quorel\0\0\0\0\0\0", 12), 0);
  EXPECT_EQ(name[12], 'x') << "only 12 bytes are written";
  EXPECT_EQ(code, 95);
  EXPECT_EQ(info.inputStreams, 1);
  EXPECT_EQ(info.outputStreams, 2);
  EXPECT_EQ(info.hostValue, 77);
  EXPECT_EQ(info.fourth, 3);
  EXPECT_EQ(info.fifth, 1);
  // No record: only the name and the code.
  std::memset(name, 'x', sizeof name);
  code = 0;
  module.getInfo()(name, &code, nullptr);
  EXPECT_STREQ(name, "Quorel");
  EXPECT_EQ(code, 95);
}

TEST_F(ModuleTest, OnlyTheTwoEntriesAreExported) {
  // Every defined dynamic symbol of the module, read with nm.
  const std::string command = "nm -D --defined-only '" + BinFolder() + "/Quorel.so' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> functions;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe)) {
    char address[64], type[8], symbol[900];
    // The widths leave room for the terminating zero in each array. The letters stand for code,
    // data, zero-initialised data, weak and unique symbols.
    if (std::sscanf(line, "%63s %7s %899s", address, type, symbol) == 3 && (type[0] == 'T' || type[0] == 'W' ||
                                                                         type[0] == 'D' || type[0] == 'B' ||
                                                                         type[0] == 'V' || type[0] == 'u'))
      functions.insert(symbol);
  }
  pclose(pipe);
  // Should nm be absent or fail, the set stays empty and this comparison fails too, so the test
  // cannot pass by accident.
  EXPECT_EQ(functions, (std::set<std::string>{"GetInfoEffect", "LoadEffect"}));
}

TEST_F(ModuleTest, ConstructionQueriesTheHostBeforeLoadEffectReturns) {
  ZevEffect* fx = NewEffect();
  const std::vector<HostCall>& calls = host().calls();
  // Fatal, since the loop below indexes six entries.
  ASSERT_EQ(calls.size(), 6u);
  // Each row is code, a, b. The pair of code 11 calls, first with a = 1 and then with a = 0, comes
  // twice, before 131 and 132; the order is part of the check.
  const int expected[][3] = {{11, 1, 1}, {11, 0, 1}, {11, 1, 1}, {11, 0, 1}, {131, 0, 0}, {132, 0, 0}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(calls[i].code, expected[i][0]) << i;
    EXPECT_EQ(calls[i].a, expected[i][1]) << i;
    EXPECT_EQ(calls[i].b, expected[i][2]) << i;
  }
  EXPECT_EQ(fx->count, 2);
  EXPECT_EQ(fx->flag, 0);
  EXPECT_EQ(fx->loadValueA, 0);
  EXPECT_NE(fx->GetEditorWindow(), nullptr);
}

TEST_F(ModuleTest, LoadValuesArriveUnchanged) {
  // The session is built by hand because this test passes its own load values to Create. The
  // vector owns it, so it lives on while the effect is used.
  sessions.push_back(std::make_unique<HostSession>(512, 44100));
  ZevEffect* fx = sessions.back()->Create(module.loadEffect(), 1234, -99);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->loadValueA, 1234);
  EXPECT_EQ(fx->loadValueB, -99);
  EXPECT_EQ(fx->zeroWords[0], 0);
  EXPECT_EQ(fx->zeroWords[1], 0);
}

TEST_F(ModuleTest, GetNameZeroFillsTwelveBytes) {
  ZevEffect* fx = NewEffect();
  char name[16];
  // Copies 15 letters and the terminating zero, filling all 16 bytes.
  std::memcpy(name, "ABCDEFGHIJKLMNO", 16);
  fx->GetName(name);
  // Six letters and six zeros make the 12 bytes written; M, N, O and the final zero must survive.
  EXPECT_EQ(std::memcmp(name, "Quorel\0\0\0\0\0\0MNO", 16), 0);
}

TEST_F(ModuleTest, StreamNames) {
  ZevEffect* fx = NewEffect();
  // For direction 0 the index is ignored, so 5 still gives "Data". For direction 1 only 0 and 1
  // have names. Otherwise the text stays as it was, though the call still returns true.
  const struct {
    int index, direction;
    const char* expected;  // null: text untouched
  } cases[] = {{0, 0, "Data"},        {5, 0, "Data"},       {0, 1, "Filtered Data"},
               {1, 1, "approx. IR"}, {2, 1, nullptr},       {-1, 1, nullptr},
               {0, 2, nullptr},      {0, -1, nullptr}};
  for (const auto& c : cases) {
    char text[32] = "untouched";
    EXPECT_TRUE(fx->GetStreamName(c.index, c.direction, text)) << c.index << "," << c.direction;
    EXPECT_STREQ(text, c.expected ? c.expected : "untouched") << c.index << "," << c.direction;
  }
}

TEST_F(ModuleTest, StreamFormats) {
  // A block length of 480 instead of the default 512 shows that the lengths come from the host.
  ZevEffect* fx = NewEffect(480, 44100);
  const struct {
    int direction, result;
  } cases[] = {{0, 0}, {1, 1}, {2, -1}, {-1, -1}};
  for (const auto& c : cases) {
    StreamBuffer format{nullptr, -5, 9, -5, -5};
    host().ClearCalls();
    // Stream 3 does not exist, yet the result depends on the direction alone: 0 for input, 1 for
    // output, -1 for anything else.
    EXPECT_EQ(fx->GetStreamFormat(3, c.direction, &format), c.result) << c.direction;
    ASSERT_EQ(host().calls().size(), 1u) << "asks for the block length in every case";
    EXPECT_EQ(host().calls()[0].code, 11);
    EXPECT_EQ(host().calls()[0].a, 0);
    if (c.result >= 0) {
      EXPECT_EQ(format.sampleType, 2);
      EXPECT_EQ(format.flag, 0);
      EXPECT_EQ(format.length, 480);
      EXPECT_EQ(format.maxLength, 480);
    } else {
      EXPECT_EQ(format.sampleType, -5);
      EXPECT_EQ(format.flag, 9);
      EXPECT_EQ(format.length, -5);
      EXPECT_EQ(format.maxLength, -5);
    }
  }
}

TEST_F(ModuleTest, ForwardedCodesGoThroughEntries6And7) {
  ZevEffect* fx = NewEffect();
  host().ClearCalls();
  // The arguments 7 and 9 are dropped: the host sees zeros, the same call that NotifyHost129
  // makes.
  fx->ForwardCode2(7, 9);
  fx->ForwardCode3(7, 9);
  fx->NotifyHost129();
  fx->NotifyHost130();
  const std::vector<HostCall>& calls = host().calls();
  ASSERT_EQ(calls.size(), 4u);
  const int codes[] = {129, 130, 129, 130};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(calls[i].code, codes[i]);
    EXPECT_EQ(calls[i].a, 0);
    EXPECT_EQ(calls[i].b, 0);
  }
}

TEST_F(ModuleTest, ReservedEntriesKeepTheirDefaults) {
  ZevEffect* fx = NewEffect();
  host().ClearCalls();
  fx->Reserved10(1, 2, 3);
  EXPECT_EQ(fx->Reserved11(1, 2), 0);
  EXPECT_EQ(fx->Reserved14(1), 0);
  EXPECT_EQ(fx->Reserved15(1, 2, 3, 4, 5, 6, 7), 1);
  EXPECT_EQ(fx->Reserved16(1, 2), 1);
  fx->Reserved21(1, 2, 3);
  EXPECT_EQ(fx->Reserved22(1, 2, 3), 0);
  EXPECT_EQ(fx->Reserved23(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11), 0);
  EXPECT_EQ(fx->Reserved24(1, 2, 3, 4), 0);
  fx->Reserved25();
  // None of these entries may reach the host; the record was cleared above, so one stray call
  // would show.
  EXPECT_TRUE(host().calls().empty());
}

TEST_F(ModuleTest, InstancesAreIndependent) {
  ZevEffect* a = NewEffect();
  ZevEffect* b = NewEffect(256, 44100);
  EXPECT_NE(a, b);
  EXPECT_NE(a->GetEditorWindow(), b->GetEditorWindow());
  // The lengths start at zero, so 512 and 256 must come from each effect's own host.
  StreamBuffer fa{}, fb{};
  a->GetStreamFormat(0, 0, &fa);
  b->GetStreamFormat(0, 0, &fb);
  EXPECT_EQ(fa.length, 512);
  EXPECT_EQ(fb.length, 256);
}

}  // namespace
