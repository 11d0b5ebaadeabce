// Many lives of an effect: create, start, process, show and hide the
// windows, change rate and block length, destroy. LeakSanitizer (the
// native-asan preset) reports anything that a life leaves behind.
#include "tests/robustness/linked_fixture.h"

namespace robustness {
namespace {

TEST(Lifecycle, AThousandLivesLeaveNothingBehind) {
  constexpr int32_t kLengths[] = {64, 256, 480, 512};
  constexpr int32_t kRates[] = {44100, 48000, 96000};
  const std::vector<double> x = RandomNoise(512, 1);
  for (int life = 0; life < 1000; ++life) {
    HostSession host(kLengths[life % 4], 48000);
    host.SetRecording(false);
    auto* fx = static_cast<PlugIn*>(host.CreateWith([](HostCallback cb) { return new PlugIn(cb, 0, 0); }));
    ASSERT_NE(fx, nullptr);
    ASSERT_NE(fx->GetEditorWindow(), nullptr);
    fx->Start();
    auto block = [&] {
      const int32_t n = host.blockLength();
      std::vector<double> in(x.begin(), x.begin() + n), out(n), ir(n);
      StreamBuffer i0{in.data(), 2, 0, n, n}, o0{out.data(), 2, 0, n, n}, o1{ir.data(), 2, 0, n, n};
      StreamBuffer* inputs[] = {&i0};
      StreamBuffer* outputs[] = {&o0, &o1};
      fx->Process(inputs, outputs, 0);
      return out;
    };
    block();
    fx->dialog.Show(true);
    fx->ShowShapeChooser();
    fx->dialog.Show(false);
    fx->ChangeSampleRate(kRates[life % 3], 1);
    host.SetBlockLength(kLengths[(life + 1) % 4]);
    fx->ChangeBlockLength(kLengths[(life + 1) % 4], 1);
    fx->Start();
    const std::vector<double> y = block();
    for (double v : y) ASSERT_TRUE(std::isfinite(v));
    fx->Stop();
    host.Destroy();
  }
}

}  // namespace
}  // namespace robustness
