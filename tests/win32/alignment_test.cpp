// Every entry of Quorel.dll (the two exports, the 26 table entries, Process
// with a running filter, and the window and dialog procedures of its
// dialog, fields and plot) called from stacks 0, 4, 8 and 12 bytes past a
// 16-byte boundary: nothing faults, every call leaves the caller's MXCSR
// and x87 control word as they were, and the audio comes out the same as
// from an aligned caller.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/win32/misaligned_call.h"
#include "tests/win32/module_harness.h"

using namespace win32test;

namespace {

constexpr int kPlotId = 123456;
constexpr int kBlocks = 3;

uint32_t Word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// The saved settings of a 6 dB Butterworth boost of order 5 at 5 kHz.
std::vector<std::vector<unsigned char>> BoostSettings() {
  std::vector<std::vector<unsigned char>> fields;
  auto add = [&](const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    fields.emplace_back(b, b + n);
  };
  const int32_t bypass = 0, order = 5, type = 1;
  const double gs = -40, gb = 3, g = 6, f0 = 5, df = 1, fs = 44.1;
  add(&bypass, 4), add(&gs, 8), add(&gb, 8), add(&g, 8), add(&order, 4);
  add(&f0, 8), add(&df, 8), add(&fs, 8), add(&type, 4);
  return fields;
}

struct Caller {
  int offset;
  FpControl control;
};

// Drives one effect entirely through misaligned calls.
class MisalignedHost {
 public:
  explicit MisalignedHost(Caller caller) : caller_(caller) {}

  uint32_t Call(const void* fn, const void* self, std::initializer_list<uint32_t> args, const char* what) {
    FpControl after;
    const uint32_t r = CallMisaligned(fn, self, args, caller_.offset, caller_.control, &after);
    EXPECT_EQ(after.mxcsr, caller_.control.mxcsr) << what << " left another MXCSR";
    EXPECT_EQ(after.x87, caller_.control.x87) << what << " left another x87 control word";
    return r;
  }
  uint32_t Entry(int slot, std::initializer_list<uint32_t> args) {
    void** table = *reinterpret_cast<void***>(effect_);
    const std::string what = "entry " + std::to_string(slot);
    return Call(table[slot], effect_, args, what.c_str());
  }
  // A window's own procedure (never through the system's dispatch).
  LRESULT Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    const void* proc = reinterpret_cast<const void*>(GetWindowLongPtrW(h, GWLP_WNDPROC));
    return static_cast<LRESULT>(Call(proc, nullptr, {Word(h), msg, w, static_cast<uint32_t>(l)}, "window procedure"));
  }
  // The field commits the module posted, delivered through the same kind of call.
  void DeliverCommits() {
    MSG m;
    while (PeekMessageW(&m, nullptr, WM_APP + 1, WM_APP + 1, PM_REMOVE)) Proc(m.hwnd, m.message, m.wParam, m.lParam);
  }

  // The whole run; returns the filtered output of every block.
  std::vector<double> Run() {
    char name[kEffectNameBytes] = {};
    int32_t code = 0;
    EffectInfo info{};
    Module& module = TheModule();
    Call(reinterpret_cast<const void*>(module.getInfo), nullptr, {Word(name), Word(&code), Word(&info)},
         "GetInfoEffect");
    EXPECT_STREQ(name, "Quorel");
    effect_ = reinterpret_cast<ZevEffect*>(Call(reinterpret_cast<const void*>(module.load), nullptr,
                                                {Word(reinterpret_cast<const void*>(&AnswerHost)), 7, 9}, "LoadEffect"));
    if (!effect_) {
      ADD_FAILURE() << "LoadEffect gave null";
      return {};
    }
    char text[64] = {};
    StreamBuffer format{};
    Entry(1, {Word(text)});
    Entry(2, {});
    Entry(4, {});
    Entry(5, {0, 0, Word(text)});
    Entry(6, {});
    Entry(7, {});
    Entry(8, {1, 2});
    Entry(9, {1, 2});
    Entry(10, {0, 0, 0});
    Entry(11, {0, 0});
    Entry(12, {1, 0, Word(&format)});
    dialog_ = reinterpret_cast<HWND>(Entry(13, {}));
    Entry(14, {0});
    Entry(15, {0, 0, 0, 0, 0, 0, 0});
    Entry(16, {0, 0});
    Entry(17, {});
    TheHostLog().saved = BoostSettings();
    TheHostLog().loadIndex = 0;
    Entry(18, {});
    Entry(19, {kSampleRateHz, 0});
    Entry(20, {kBlockLength, 0});
    Entry(21, {0, 0, 0});
    Entry(22, {0, 0, 0});
    Entry(23, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Entry(24, {0, 0, 0, 0});
    Entry(25, {});
    Entry(2, {});
    Blocks();
    EXPECT_TRUE(IsWindow(dialog_));

    // G typed and committed with Enter, f0 stepped by the wheel: the
    // dialog's redesign runs from the misaligned stack too.
    HWND g = GetDlgItem(dialog_, 3018);
    SetWindowTextA(g, "7");
    Proc(g, WM_KEYDOWN, VK_RETURN, 0);
    DeliverCommits();
    Blocks();
    Proc(GetDlgItem(dialog_, 3006), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    DeliverCommits();
    Blocks();

    // The plot shown and painted, the dialog painted and its start procedure called.
    ShowWindow(dialog_, SW_SHOW);
    PumpMessages();
    Proc(dialog_, WM_COMMAND, MAKEWPARAM(3015, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog_, 3015)));
    HWND plot = GetDlgItem(dialog_, kPlotId);
    EXPECT_NE(plot, nullptr);
    if (plot) {
      InvalidateRect(plot, nullptr, TRUE);
      const void* classProc = reinterpret_cast<const void*>(GetClassLongPtrW(plot, GCLP_WNDPROC));
      Call(classProc, nullptr, {Word(plot), WM_PAINT, 0, 0}, "plot class procedure");
    }
    InvalidateRect(dialog_, nullptr, TRUE);
    Proc(dialog_, WM_PAINT, 0, 0);
    const void* dialogProc = reinterpret_cast<const void*>(GetWindowLongPtrW(dialog_, DWLP_DLGPROC));
    EXPECT_NE(dialogProc, nullptr);
    if (dialogProc) Call(dialogProc, nullptr, {Word(dialog_), WM_NULL, 0, 0}, "dialog procedure");
    Entry(4, {});
    Entry(0, {1});
    PumpMessages();
    return output_;
  }
  bool FilteredSomething() const { return filteredSomething_; }

 private:
  void Blocks() {
    std::vector<double> in(kBlockLength), out(kBlockLength), ir(kBlockLength);
    for (int b = 0; b < kBlocks; ++b) {
      for (int i = 0; i < kBlockLength; ++i) in[i] = ((i * 7919 + b * 104729) % 2001 - 1000) / 1000.0;
      StreamBuffer input{in.data(), 2, 0, kBlockLength, kBlockLength};
      StreamBuffer filtered{out.data(), 2, 0, kBlockLength, kBlockLength};
      StreamBuffer impulse{ir.data(), 2, 0, kBlockLength, kBlockLength};
      StreamBuffer* inputs[] = {&input};
      StreamBuffer* outputs[] = {&filtered, &impulse};
      Entry(3, {Word(inputs), Word(outputs), 0});
      output_.insert(output_.end(), out.begin(), out.end());
      filteredSomething_ |= out != in;
    }
  }

  Caller caller_;
  ZevEffect* effect_ = nullptr;
  HWND dialog_ = nullptr;
  std::vector<double> output_;
  bool filteredSomething_ = false;
};

TEST(MisalignedStack, EveryEntryRunsAndLeavesTheCallersFloatingPointControl) {
  ASSERT_NE(TheModule().handle, nullptr) << "Quorel.dll did not load";
  for (const FpControl control : test_support::kCallerControls) {
    MisalignedHost aligned({0, control});
    const std::vector<double> reference = aligned.Run();
    ASSERT_EQ(reference.size(), size_t{3} * kBlocks * kBlockLength);
    EXPECT_TRUE(aligned.FilteredSomething()) << "the loaded boost never filtered";
    for (int offset : {4, 8, 12}) {
      SCOPED_TRACE("stack offset " + std::to_string(offset) + ", MXCSR " + std::to_string(control.mxcsr));
      MisalignedHost host({offset, control});
      const std::vector<double> output = host.Run();
      ASSERT_EQ(output.size(), reference.size());
      EXPECT_EQ(std::memcmp(output.data(), reference.data(), output.size() * sizeof(double)), 0)
          << "the audio differs from an aligned caller's";
    }
  }
}

}  // namespace
