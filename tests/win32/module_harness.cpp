#include "tests/win32/module_harness.h"

#include <cstdio>
#include <cstring>

#include "platform/win32/image_file.h"

namespace win32test {

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path, n);
  size_t slash = s.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : s.substr(0, slash);
}

Module& TheModule() {
  static Module m = [] {
    Module r;
    r.handle = LoadLibraryA((ProgramFolder() + "\\Quorel.dll").c_str());
    if (r.handle) {
      r.getInfo = reinterpret_cast<GetInfoEffectFn>(reinterpret_cast<void*>(GetProcAddress(r.handle, "GetInfoEffect")));
      r.load = reinterpret_cast<LoadEffectFn>(reinterpret_cast<void*>(GetProcAddress(r.handle, "LoadEffect")));
    }
    return r;
  }();
  return m;
}

HostLog& TheHostLog() {
  static HostLog log;
  return log;
}

int __cdecl AnswerHost(ZevEffect*, int code, int a, intptr_t b) {
  HostLog& log = TheHostLog();
  log.codes.push_back(code);
  switch (code) {
    case 11:
      return a == 1 ? kSampleRateHz : kBlockLength;
    case 13: {
      auto* p = reinterpret_cast<const unsigned char*>(b);
      log.saved.emplace_back(p, p + a);
      return 0;
    }
    case 14: {
      if (log.loadIndex < log.saved.size()) {
        const auto& bytes = log.saved[log.loadIndex++];
        std::memcpy(reinterpret_cast<void*>(b), bytes.data(),
                    std::min<size_t>(bytes.size(), static_cast<size_t>(a)));
      }
      return 0;
    }
    default:
      return 0;
  }
}

namespace {
Capture FromDc(HDC source, int x, int y, int w, int h) {
  Capture c;
  if (w <= 0 || h <= 0) return c;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(source);
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, w, h, source, x, y, SRCCOPY);
  GdiFlush();
  c.width = w;
  c.height = h;
  c.pixels.resize(static_cast<size_t>(w) * h);
  auto* p = static_cast<const uint8_t*>(bits);
  for (size_t i = 0; i < c.pixels.size(); ++i) c.pixels[i] = RGB(p[4 * i + 2], p[4 * i + 1], p[4 * i]);
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  return c;
}
}  // namespace

Capture CaptureWindow(HWND window, bool clientOnly) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  PumpMessages();
  RECT r{};
  HDC dc;
  if (clientOnly) {
    GetClientRect(window, &r);
    dc = GetDC(window);
  } else {
    // The client area as the screen shows it, child windows included.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    PumpMessages();
    GetClientRect(window, &r);
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    dc = GetDC(nullptr);
    Capture c = FromDc(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
    ReleaseDC(nullptr, dc);
    return c;
  }
  Capture c = FromDc(dc, 0, 0, r.right - r.left, r.bottom - r.top);
  ReleaseDC(window, dc);
  return c;
}

Capture CaptureBitmap(HBITMAP bitmap) {
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  Capture c = FromDc(dc, 0, 0, info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

bool SavePng(const Capture& c, const std::string& path) {
  std::vector<platform::Rgb> pixels;
  pixels.reserve(c.pixels.size());
  for (COLORREF p : c.pixels) pixels.push_back({GetRValue(p), GetGValue(p), GetBValue(p)});
  return platform::win32::WriteImageFile(path, c.width, c.height, pixels);
}

std::string TextOf(HWND window) {
  char buffer[512] = {};
  GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}

void CommitField(HWND dialog, int id, const char* text) {
  HWND edit = GetDlgItem(dialog, id);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  for (const char* c = text; *c; ++c) SendMessageW(edit, WM_CHAR, static_cast<WPARAM>(*c), 1);
  PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0x001C0001);
  PostMessageW(edit, WM_CHAR, '\r', 0x001C0001);
  PumpMessages();
}

}  // namespace win32test
