// The dialog's window procedures with the k-th allocation failing, for
// every k until the action runs through: a field committed by Enter or by
// moving the focus away, a pick in the filter list, a click on the bypass
// box, each made as a user makes it. Nothing is thrown out of the user's
// action, the filter that ran before (or, when the failure came after it
// was installed, the new one) keeps running, and a later commit works.
#include <string>

#include "platform/headless/user.h"
#include "tests/robustness/alloc_hooks.h"
#include "tests/robustness/linked_fixture.h"

namespace robustness {
namespace {

using namespace platform::headless;

constexpr int32_t kBlock = 256;

struct DialogAction {
  const char* name;
  void (*prepare)(PropDialog& dlg);  // before the failing stretch
  void (*act)(PropDialog& dlg);      // the failing stretch
};

void NoPreparation(PropDialog&) {}
void TypeG(PropDialog& dlg) { TypeText(dlg, propid::G, "12"); }
void TypeN(PropDialog& dlg) { TypeText(dlg, propid::N, "11"); }
void TypeF0(PropDialog& dlg) { TypeText(dlg, propid::F0, "6.25"); }
void EnterInG(PropDialog& dlg) {
  PressKey(dlg, propid::G, VK_RETURN);
  PumpMessages();
}
void EnterInN(PropDialog& dlg) {
  PressKey(dlg, propid::N, VK_RETURN);
  PumpMessages();
}
void FocusToDf(PropDialog& dlg) {
  MoveFocus(dlg, propid::Df);
  PumpMessages();
}
void PickChebyshevII(PropDialog& dlg) {
  SelectListItem(dlg, propid::Filter, 2);
  PumpMessages();
}
void ClickBypass(PropDialog& dlg) {
  Click(dlg, propid::Bypass);
  PumpMessages();
}

// The first block of x from zero state through the filter an effect runs.
std::vector<double> FirstBlock(ZevEffect* fx, const std::vector<double>& x) {
  std::vector<double> in(x), out(kBlock), ir(kBlock);
  StreamBuffer i0{in.data(), 2, 0, kBlock, kBlock}, o0{out.data(), 2, 0, kBlock, kBlock},
      o1{ir.data(), 2, 0, kBlock, kBlock};
  StreamBuffer* inputs[] = {&i0};
  StreamBuffer* outputs[] = {&o0, &o1};
  fx->Process(inputs, outputs, 0);
  return out;
}

// A fresh effect given the stored settings `bytes`, started, then (when
// given) the action made without a failure; its first block of x.
std::vector<double> FreshOutput(const std::vector<uint8_t>& bytes, const std::vector<double>& x,
                                const DialogAction* action = nullptr) {
  HostSession host(kBlock, 48000);
  host.SetRecording(false);
  auto* fx = static_cast<PlugIn*>(host.CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); }));
  host.SetStoredSettings(bytes);
  fx->LoadState();
  fx->Start();
  if (action) {
    action->prepare(fx->dialog);
    action->act(fx->dialog);
  }
  DiscardMessages();
  return FirstBlock(fx, x);
}

class DialogAllocationFailure : public LinkedEffectTest, public ::testing::WithParamInterface<DialogAction> {
 protected:
  void TearDown() override {
    FailAllocationAfter(-1);
    DiscardMessages();
  }
};

TEST_P(DialogAllocationFailure, LeavesTheEffectWorking) {
  const DialogAction& action = GetParam();
  const std::vector<double> x = RandomNoise(kBlock, 9);
  const std::vector<uint8_t> start = Boost(1, 6).ToBytes();
  // The filter before the action and the one it installs when nothing
  // fails; they differ, and the first is no pass-through.
  const std::vector<double> before = FreshOutput(start, x);
  const std::vector<double> after = FreshOutput(start, x, &action);
  ASSERT_GT(RelativeDifference(before, x), 1e-3);
  ASSERT_GT(RelativeDifference(after, before), 1e-3);
  bool ranThrough = false;
  for (long k = 0; k < 5000 && !ranThrough; ++k) {
    SCOPED_TRACE("failing allocation " + std::to_string(k));
    Make(kBlock, 48000);
    Load(start);
    fx->Start();
    action.prepare(fx->dialog);
    FailAllocationAfter(k);
    EXPECT_NO_THROW(action.act(fx->dialog));
    ranThrough = !AllocationFailed();
    FailAllocationAfter(-1);
    EXPECT_EQ(PendingMessages(), 0);
    // The previous filter keeps running, or the new one does when the
    // failure came after it was installed; never another.
    const std::vector<double> y = Block(x);
    const double fromBefore = RelativeDifference(y, before), fromAfter = RelativeDifference(y, after);
    if (ranThrough)
      EXPECT_LE(fromAfter, 1e-12);
    else
      EXPECT_TRUE(fromBefore <= 1e-12 || fromAfter <= 1e-12)
          << "differs from the previous filter by " << fromBefore << " and from the new one by " << fromAfter;
    ASSERT_NO_FATAL_FAILURE(ExpectWorking());
    // A later commit takes effect, and the effect then runs what its saved
    // settings describe, as a fresh one given them does.
    TypeText(fx->dialog, propid::Df, "2.5");
    PressKey(fx->dialog, propid::Df, VK_RETURN);
    PumpMessages();
    fx->SaveState();
    const std::vector<uint8_t> saved = host->savedSettings();
    SavedSettings s;
    ASSERT_TRUE(SavedSettings::FromBytes(saved, s));
    EXPECT_DOUBLE_EQ(s.Df, 2.5);
    ASSERT_LE(RelativeDifference(Block(x), FreshOutput(saved, x)), 1e-12);
  }
  EXPECT_TRUE(ranThrough);
}

INSTANTIATE_TEST_SUITE_P(Actions, DialogAllocationFailure,
                         ::testing::Values(DialogAction{"EnterInG", &TypeG, &EnterInG},
                                           DialogAction{"EnterInN", &TypeN, &EnterInN},
                                           DialogAction{"FocusLossFromF0", &TypeF0, &FocusToDf},
                                           DialogAction{"FilterListPick", &NoPreparation, &PickChebyshevII},
                                           DialogAction{"BypassClick", &NoPreparation, &ClickBypass}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace robustness
