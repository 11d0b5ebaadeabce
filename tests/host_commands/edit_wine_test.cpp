// quorel-host.exe edit on the real Windows module: the editor restores a
// settings file, a band typed into the dialog is what the command saves
// when the dialog is closed. Runs under Wine inside Xvfb.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "program_folder.h"
#include "tools/quorel-host/settings/settings_file.h"

namespace {

struct Search {
  DWORD pid;
  HWND found;
};

// The editor: a visible top-level window of the process with the "N" field.
BOOL CALLBACK FindEditor(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == s->pid && IsWindowVisible(hwnd) && GetDlgItem(hwnd, 3008)) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND WaitForEditor(DWORD pid, HANDLE process) {
  for (int i = 0; i < 300; ++i) {
    Search s{pid, nullptr};
    EnumWindows(FindEditor, reinterpret_cast<LPARAM>(&s));
    if (s.found) return s.found;
    if (WaitForSingleObject(process, 100) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

std::string FieldText(HWND dialog, int id) {
  char text[256] = {};
  SendMessageA(GetDlgItem(dialog, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

TEST(EditCommand, RestoresTheFileAndSavesTheBandDesignedInTheDialog) {
  const std::string folder = ProgramFolder();
  const std::string settingsPath = folder + "edit-test-settings.bin";
  SavedSettings start;
  start.type = 2;
  start.N = 7;
  start.f0 = 3.0;
  start.Df = 1.0;
  start.G = 6.0;
  start.GB = 5.0;
  start.Fs = 44.1;
  std::string error;
  ASSERT_TRUE(WriteSettingsFile(settingsPath, start, error)) << error;

  std::string command = "\"" + folder + "quorel-host.exe\" edit \"" + folder + "Quorel.dll\" --settings \"" +
                        settingsPath + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));

  const HWND editor = WaitForEditor(pi.dwProcessId, pi.hProcess);
  if (!editor) TerminateProcess(pi.hProcess, 99);
  ASSERT_NE(editor, nullptr) << "no editor window appeared";
  EXPECT_EQ(FieldText(editor, 3008), "7");  // restored from the file

  // The user types 4 into "N" and presses Enter, then closes the dialog.
  const HWND order = GetDlgItem(editor, 3008);
  SendMessageA(order, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("4"));
  PostMessageA(order, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageA(order, WM_CHAR, '\r', 0);
  Sleep(300);
  PostMessageA(editor, WM_CLOSE, 0, 0);

  const DWORD waited = WaitForSingleObject(pi.hProcess, 30000);
  if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
  ASSERT_EQ(waited, WAIT_OBJECT_0) << "quorel-host edit did not end when the dialog closed";
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(code, 0u);

  SavedSettings saved;
  ASSERT_TRUE(ReadSettingsFile(settingsPath, saved, error)) << error;
  DeleteFileA(settingsPath.c_str());
  EXPECT_EQ(saved.N, 4);
  EXPECT_EQ(saved.type, 2);
  EXPECT_DOUBLE_EQ(saved.f0, 3.0);
  EXPECT_DOUBLE_EQ(saved.Df, 1.0);
  EXPECT_DOUBLE_EQ(saved.G, 6.0);
  EXPECT_DOUBLE_EQ(saved.GB, 5.0);
  EXPECT_DOUBLE_EQ(saved.Fs, 44.1);
}

}  // namespace
