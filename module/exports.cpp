// The module's two exports: the effect's name and capabilities, and the
// creation of one effect object.
#include <cstring>
#include <new>

#include "module/plugin.h"
#include "module/zev_effect.h"

extern "C" {

QUOREL_EXPORT void QUOREL_CDECL GetInfoEffect(char* name, int32_t* code, EffectInfo* info) {
  std::strncpy(name, "Quorel", kEffectNameBytes);  // zero-fills up to the twelfth byte
  *code = kEffectCode;
  if (info) {
    info->inputStreams = 1;
    info->outputStreams = 2;
    info->fourth = 3;
    info->fifth = 1;
  }
}

QUOREL_EXPORT ZevEffect* QUOREL_CDECL LoadEffect(HostCallback callback, int32_t valueA,
                                                 int32_t valueB) {
  void* memory = ::operator new(sizeof(PlugIn), std::nothrow);
  if (!memory) return nullptr;
  try {
    return new (memory) PlugIn(callback, valueA, valueB);
  } catch (...) {
    // No exception crosses into the host; a failed construction gives null.
    ::operator delete(memory);
    return nullptr;
  }
}

}  // extern "C"
