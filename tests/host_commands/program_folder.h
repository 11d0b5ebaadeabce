// The folder of the running test program (with its trailing separator): the
// Windows tests find quorel-host.exe and Quorel.dll beside themselves.
#pragma once

#include <windows.h>

#include <string>

inline std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path, n);
  return s.substr(0, s.find_last_of("\\/") + 1);
}
