/*
 * Serves a recorded module handle; while that is null, each call looks the module up again and
 * stores nothing.
 */
#include "platform/win32/module_instance.h"

namespace platform::win32 {
namespace {
HINSTANCE g_instance = nullptr;
}

void SetModuleInstance(HINSTANCE instance) { g_instance = instance; }

HINSTANCE ModuleInstance() {
  if (g_instance) return g_instance;
  HMODULE self = nullptr;
  // The lookup adds no reference, so callers must not free the handle.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ModuleInstance), &self);
  return self;
}

}  // namespace platform::win32
