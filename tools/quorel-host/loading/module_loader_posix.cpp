// dlopen-based loader of the native build.
#include <dlfcn.h>

#include "tools/quorel-host/loading/module_loader.h"

void* ModuleLoader::OpenLibrary(const std::string& path, std::string& error) {
  // A path without a slash would make dlopen search the library path.
  const std::string name = path.find('/') == std::string::npos ? "./" + path : path;
  int flags = RTLD_NOW | RTLD_LOCAL;
#if defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer the module stays mapped after dlclose, so leak
  // reports at exit can still name its frames (and its libraries').
  flags |= RTLD_NODELETE;
#endif
  void* library = dlopen(name.c_str(), flags);
  if (!library) {
    const char* reason = dlerror();
    error = "cannot load module " + path + (reason ? std::string(": ") + reason : std::string());
  }
  return library;
}

void* ModuleLoader::FindSymbol(void* library, const char* name) { return dlsym(library, name); }

void ModuleLoader::CloseLibrary(void* library) { dlclose(library); }
