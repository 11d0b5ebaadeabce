/*
 * Holds one library at a time: Open closes the old one, then succeeds only with both exports
 * found. Effects must be deleted before Close unmaps their code.
 */
#include "tools/quorel-host/loading/module_loader.h"

ModuleLoader::~ModuleLoader() { Close(); }

bool ModuleLoader::Open(const std::string& path) {
  Close();
  library_ = OpenLibrary(path, error_);
  if (!library_) return false;
  getInfo_ = reinterpret_cast<GetInfoEffectFn>(FindSymbol(library_, "GetInfoEffect"));
  loadEffect_ = reinterpret_cast<LoadEffectFn>(FindSymbol(library_, "LoadEffect"));
  if (!getInfo_ || !loadEffect_) {
    // Close leaves error_ alone, so this text survives it.
    error_ = path + ": not an effect module (GetInfoEffect or LoadEffect missing)";
    Close();
    return false;
  }
  return true;
}

void ModuleLoader::Close() {
  if (library_) CloseLibrary(library_);
  library_ = nullptr;
  getInfo_ = nullptr;
  loadEffect_ = nullptr;
}
