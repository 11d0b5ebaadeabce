// A small host for the Windows module tests: loads Quorel.dll by name,
// answers the effect's callbacks and pumps the thread's messages. The
// module is reached only through its two exports and its table.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "module/zev_effect.h"
#include "tests/win32/pump_messages.h"

namespace win32test {

constexpr int kBlockLength = 1024;
constexpr int kSampleRateHz = 44100;

using GetInfoEffectFn = void(__cdecl*)(char* name, int32_t* code, EffectInfo* info);
using LoadEffectFn = ZevEffect*(__cdecl*)(HostCallback callback, int32_t a, int32_t b);

// The loaded module and its exports.
struct Module {
  HMODULE handle = nullptr;
  GetInfoEffectFn getInfo = nullptr;
  LoadEffectFn load = nullptr;
};
Module& TheModule();  // loaded once, on first use

// What the host keeps of the callbacks it answered.
struct HostLog {
  std::vector<int> codes;
  std::vector<std::vector<unsigned char>> saved;  // code-13 transfers
  size_t loadIndex = 0;
};
HostLog& TheHostLog();
int __cdecl AnswerHost(ZevEffect* effect, int code, int a, intptr_t b);


// Pixels of a window's client area, rows top to bottom: read from the
// window's own surface (clientOnly), or from the screen with the child
// windows on top (for screenshots).
struct Capture {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
Capture CaptureWindow(HWND window, bool clientOnly);
Capture CaptureBitmap(HBITMAP bitmap);
bool SavePng(const Capture& c, const std::string& path);

std::string TextOf(HWND window);

// Types `text` into the dialog's field `id` as keystrokes (replacing its
// content) and presses Enter; the messages that follow are delivered.
void CommitField(HWND dialog, int id, const char* text);
// The folder of the test program (the build's bin/).
std::string ProgramFolder();

}  // namespace win32test
