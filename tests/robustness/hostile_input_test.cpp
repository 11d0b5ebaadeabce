// Saved settings and field texts of any content leave a working effect: no
// crash, no unbounded allocation, finite output, a bounded text in every
// field.
#include <cstring>
#include <limits>

#include "platform/headless/user.h"
#include "platform/messages.h"
#include "tests/robustness/linked_fixture.h"

namespace robustness {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The name becomes the test's suffix, so it must be unique and hold only letters, digits and
// underscores. The test body also compares it to decide which cases keep their own type.
struct HostileSettings {
  const char* name;
  SavedSettings settings;
};

// Starts from a valid boost, so a case is hostile only in the fields its lambda changes. The
// lambdas capture nothing, as conversion to a plain function pointer requires.
SavedSettings With(void (*change)(SavedSettings&)) {
  SavedSettings s = Boost();
  change(s);
  return s;
}

const HostileSettings kSettings[] = {
    {"nan_everywhere", With([](SavedSettings& s) { s.Gs = s.GB = s.G = s.f0 = s.Df = s.Fs = kNaN; })},
    {"infinities", With([](SavedSettings& s) { s.Gs = kInf; s.GB = -kInf; s.G = kInf; s.f0 = kInf; s.Df = -kInf; })},
    {"huge_order", With([](SavedSettings& s) { s.N = std::numeric_limits<int32_t>::max(); })},
    {"lowest_order", With([](SavedSettings& s) { s.N = std::numeric_limits<int32_t>::min(); })},
    {"negative_order", With([](SavedSettings& s) { s.N = -7; })},
    {"zero_order", With([](SavedSettings& s) { s.N = 0; })},
    {"zero_rate", With([](SavedSettings& s) { s.Fs = 0.0; })},
    {"negative_rate", With([](SavedSettings& s) { s.Fs = -48.0; })},
    {"huge_rate", With([](SavedSettings& s) { s.Fs = 1e308; })},
    {"tiny_rate", With([](SavedSettings& s) { s.Fs = 1e-300; })},
    {"type_zero", With([](SavedSettings& s) { s.type = 0; })},
    {"type_five", With([](SavedSettings& s) { s.type = 5; })},
    {"type_minus_one", With([](SavedSettings& s) { s.type = -1; })},
    {"gains_out_of_order", With([](SavedSettings& s) { s.type = 4; s.G = 3; s.GB = 12; s.Gs = 9; })},
    {"huge_gain", With([](SavedSettings& s) { s.G = 6000; s.GB = 3000; })},
    {"band_wider_than_nyquist", With([](SavedSettings& s) { s.f0 = 20; s.Df = 40; })},
    {"bypass_junk", With([](SavedSettings& s) { s.bypass = -12345; })},
};

class HostileSavedSettings : public LinkedEffectTest, public ::testing::WithParamInterface<HostileSettings> {};

// Runs each case with all four filter types on the same effect, alternating hostile and valid
// loads, so damage that outlasts a load shows up in a later check.
TEST_P(HostileSavedSettings, LeaveAWorkingEffect) {
  for (int32_t type = 1; type <= 4; ++type) {
    SavedSettings s = GetParam().settings;
    // strcmp is nonzero when names differ, so the type is overwritten for all but these four
    // cases, whose own type is part of what they test. A new case that sets a type must be added
    // here, or the loop replaces it.
    if (std::strcmp(GetParam().name, "type_zero") && std::strcmp(GetParam().name, "type_five") &&
        std::strcmp(GetParam().name, "type_minus_one") && std::strcmp(GetParam().name, "gains_out_of_order"))
      s.type = type;
    Load(s);
    ExpectWorking();
    // A valid load afterwards works as on a fresh effect.
    Load(Boost(type));
    ExpectWorking();
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, HostileSavedSettings, ::testing::ValuesIn(kSettings),
                         [](const auto& info) { return std::string(info.param.name); });

// Every 60 bytes of a deterministic stream of junk.
TEST_F(LinkedEffectTest, AnySixtyBytesLeaveAWorkingEffect) {
  // The fixed seed gives the same bytes on every run, so the trial number in a failure message is
  // enough to reproduce it. The loop builds no new effect, so each trial also starts from what the
  // previous junk left behind.
  std::mt19937 rng(99);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<uint8_t> bytes(60);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    Load(bytes);
    ASSERT_NO_FATAL_FAILURE(ExpectWorking()) << "trial " << trial;
  }
}

// The three ways a field's text is committed; the trace below prints them as 0, 1 and 2.
enum class Commit { Enter, FocusLoss, Wheel };

struct HostileText {
  const char* name;
  std::string text;
};

// Covers over-long text, special values, a number beyond the range of double (1e999), an
// incomplete number and both ends of the 32-bit integer range.
const HostileText kTexts[] = {
    {"junk", std::string(2047, '#') },
    {"digits", std::string(2047, '9')},
    {"nan", "nan"},
    {"inf", "inf"},
    {"minus_zero", "-0"},
    {"overflow", "1e999"},
    {"minus", "-"},
    {"hex", "0x10"},
    {"huge_order", "2147483647"},
    {"below_order", "-2147483648"},
};

class HostileFieldText : public LinkedEffectTest, public ::testing::WithParamInterface<HostileText> {};

// For each text, 8 fields times 3 commits give 24 combinations.
TEST_P(HostileFieldText, EveryFieldAndEveryCommitLeaveAWorkingEffect) {
  using namespace platform::headless;
  // Every field a user can reach (G0, 3001, is hidden).
  for (int id : {3002, 3003, 3006, 3007, 3008, 3010, 3016, 3018}) {
    for (Commit how : {Commit::Enter, Commit::FocusLoss, Commit::Wheel}) {
      SCOPED_TRACE("field " + std::to_string(id) + " commit " + std::to_string(static_cast<int>(how)));
      // Reloading before each combination keeps one field's hostile text from affecting the next.
      Load(Boost(4));  // elliptic: the Gs field is enabled too
      // The text is put in directly, in one piece, before the field gets the focus.
      fx->dialog.Field(id).SetWindowText(GetParam().text.c_str());
      // The field must hold the focus first, or the FocusLoss case would have none to take away.
      MoveFocus(fx->dialog, id);
      switch (how) {
        case Commit::Enter: PressKey(fx->dialog, id, VK_RETURN); break;
        case Commit::FocusLoss: MoveFocus(fx->dialog, 0); break;
        // 120 is one wheel notch upwards.
        case Commit::Wheel: Wheel(fx->dialog, id, 120); break;
      }
      // Messages queued by the commit are handled before the check, so it sees their effects as
      // well.
      PumpMessages();
      // Stops at the first combination that fails fatally, and the scoped trace names its field
      // and commit.
      ASSERT_NO_FATAL_FAILURE(ExpectWorking());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileFieldText, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace robustness
