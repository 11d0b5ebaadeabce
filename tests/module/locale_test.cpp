// The dialog in a host whose C locale writes and reads a decimal comma:
// every field shows its number with '.', and a typed "44,1" or "44.1" in
// Fs saves 44.1 while the other values stay as typed.
#include <cstring>

#include "platform/headless/user.h"
#include "tests/module/effect_fixture.h"
#include "tests/support/decimal_comma_locale.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace {

using namespace platform::headless;

constexpr int kFields[] = {3018, 3001, 3003, 3002, 3006, 3010, 3007, 3008, 3016};

class LocaleTest : public EffectTest {
 protected:
  void SetUp() override {}  // the effect is made once the locale is set
  void TearDown() override { DiscardMessages(); }
  void Commit(int id, const std::string& text) {
    TypeText(fx->dialog, id, text);
    PressKey(fx->dialog, id, VK_RETURN);
    PumpMessages();
  }
  SavedSettings Save() {
    fx->SaveState();
    SavedSettings s;
    EXPECT_TRUE(SavedSettings::FromBytes(host->savedSettings(), s));
    return s;
  }
  void ExpectNoComma() {
    for (int id : kFields) EXPECT_EQ(Text(id).find(','), std::string::npos) << id << ": " << Text(id);
  }
};

TEST_F(LocaleTest, FieldsWriteAPointAndReadAPointOrAComma) {
  test_support::DecimalCommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << comma.why();
  Make(512, 48000);
  ExpectNoComma();
  EXPECT_EQ(Text(3010), "48.000000");

  Commit(3006, "5.123");
  Commit(3007, "0,25");
  for (const char* typed : {"44,1", "44.1"}) {
    SCOPED_TRACE(typed);
    Commit(3010, "30");
    Commit(3010, typed);
    EXPECT_EQ(Text(3010), "44.1");
    const SavedSettings s = Save();
    EXPECT_EQ(s.Fs, 44.1);
    EXPECT_EQ(s.f0, 5.123);
    EXPECT_EQ(s.Df, 0.25);
  }
  ExpectNoComma();

  // Restored settings are shown with '.' too.
  SavedSettings s;
  s.G = 6.5;
  s.GB = 3.25;
  s.f0 = 2.5;
  s.Df = 0.75;
  s.Fs = 44.1;
  host->SetStoredSettings(s.ToBytes());
  fx->LoadState();
  ExpectNoComma();
  EXPECT_EQ(Text(3018), "6.50");
  EXPECT_EQ(Save().f0, 2.5);
}

}  // namespace
