// The fixture of the Windows module tests: a loaded effect with its
// parameter dialog, and the user's actions on it (typing, Enter, clicks).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "res/dialog_templates.h"
#include "tests/win32/module_harness.h"

namespace win32test {

constexpr int kPlotId = 123456;

inline std::string ScreenshotFolder() {
  std::string dir = ProgramFolder() + "\\..\\screenshots";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

// The shape window: the dialog of this thread with the radio button 3020.
inline BOOL CALLBACK PickShapeWindow(HWND h, LPARAM result) {
  if (GetDlgItem(h, 3020)) {
    *reinterpret_cast<HWND*>(result) = h;
    return FALSE;
  }
  return TRUE;
}

inline HWND FindShapeWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &PickShapeWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(TheModule().handle, nullptr) << "Quorel.dll did not load";
    ASSERT_NE(TheModule().load, nullptr);
    effect = TheModule().load(&AnswerHost, 7, 9);
    ASSERT_NE(effect, nullptr);
    dialog = static_cast<HWND>(effect->GetEditorWindow());
    ASSERT_TRUE(IsWindow(dialog));
    PumpMessages();
  }
  void TearDown() override {
    if (effect) effect->DeletingDestructor(1);
    PumpMessages();
  }

  HWND Item(int id) const { return GetDlgItem(dialog, id); }

  void ShowDialog() {
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    UpdateWindow(dialog);
    PumpMessages();
  }

  // The plot shown (FFT pressed) after G 6 dB is typed and committed, as
  // its client area's pixels (empty when there is no plot).
  Capture PlotOfA6DbBoost() {
    ShowDialog();
    Click(Item(3015));
    Type(3018, "6");
    PressEnter(3018);
    HWND plot = Item(kPlotId);
    return plot ? CaptureWindow(plot, true) : Capture{};
  }

  // Types `text` into the field as keystrokes, replacing its content.
  void Type(int id, const char* text) {
    HWND edit = Item(id);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (const char* c = text; *c; ++c) SendMessageW(edit, WM_CHAR, static_cast<WPARAM>(*c), 1);
  }

  // Enter as the keyboard delivers it: key down, then the character.
  void PressEnter(int id, bool dialogManager = false) {
    HWND edit = Item(id);
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageW(edit, WM_CHAR, '\r', 0x001C0001);
    PostMessageW(edit, WM_KEYUP, VK_RETURN, 0xC01C0001);
    PumpMessages(dialog, dialogManager);
  }

  void Click(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
    PumpMessages();
  }

  // Gain of the effect at `hz` after several blocks of a sine.
  double GainAt(double hz) {
    std::vector<double> in(kBlockLength), out(kBlockLength), ir(kBlockLength);
    StreamBuffer input{in.data(), 2, 0, kBlockLength, kBlockLength};
    StreamBuffer filtered{out.data(), 2, 0, kBlockLength, kBlockLength};
    StreamBuffer response{ir.data(), 2, 0, kBlockLength, kBlockLength};
    StreamBuffer* inputs[] = {&input};
    StreamBuffer* outputs[] = {&filtered, &response};
    effect->Start();
    double inPower = 0, outPower = 0;
    for (int block = 0; block < 8; ++block) {
      for (int i = 0; i < kBlockLength; ++i)
        in[i] = std::sin(kTwoPiTest * hz * (block * kBlockLength + i) / kSampleRateHz);
      effect->Process(inputs, outputs, 0);
      if (block >= 4)
        for (int i = 0; i < kBlockLength; ++i) {
          inPower += in[i] * in[i];
          outPower += out[i] * out[i];
        }
    }
    effect->Stop();
    return std::sqrt(outPower / inPower);
  }
  static constexpr double kTwoPiTest = 6.283185307179586;

  ZevEffect* effect = nullptr;
  HWND dialog = nullptr;
};

}  // namespace win32test
