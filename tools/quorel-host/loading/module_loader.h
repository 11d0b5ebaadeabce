// Loads an effect module by path at run time and looks up its exports. The
// host never links the module's code; it reaches it only through the two
// exports and the effect table.
#pragma once

#include <string>

#include "module/zev_effect.h"

class ModuleLoader {
 public:
  ModuleLoader() = default;
  ~ModuleLoader();
  ModuleLoader(const ModuleLoader&) = delete;
  ModuleLoader& operator=(const ModuleLoader&) = delete;

  // False with a one-line reason in error() when the module cannot be loaded
  // or lacks one of the two exports.
  bool Open(const std::string& path);
  void Close();

  GetInfoEffectFn getInfo() const { return getInfo_; }
  LoadEffectFn loadEffect() const { return loadEffect_; }
  const std::string& error() const { return error_; }

 private:
  // The operating system's loader, one implementation per build.
  static void* OpenLibrary(const std::string& path, std::string& error);
  static void* FindSymbol(void* library, const char* name);
  static void CloseLibrary(void* library);

  void* library_ = nullptr;
  GetInfoEffectFn getInfo_ = nullptr;
  LoadEffectFn loadEffect_ = nullptr;
  std::string error_;
};
