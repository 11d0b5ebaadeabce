// LoadLibrary-based loader of the Windows build.
#include <windows.h>

#include "tools/quorel-host/loading/module_loader.h"

void* ModuleLoader::OpenLibrary(const std::string& path, std::string& error) {
  // A bare file name follows the Windows search order here, and the path is read in the ANSI code
  // page.
  HMODULE library = LoadLibraryA(path.c_str());
  if (!library) error = "cannot load module " + path + " (error " + std::to_string(GetLastError()) + ")";
  return reinterpret_cast<void*>(library);
}

void* ModuleLoader::FindSymbol(void* library, const char* name) {
  // A missing export gives null, which Open reports as its error.
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void ModuleLoader::CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
