#include "module/win32/tandrel_app.h"

#include "platform/win32/module_instance.h"

CTandrelApp theApp;

CTandrelApp::CTandrelApp(const char* appName) : appName_(appName) {}

BOOL CTandrelApp::InitInstance(HINSTANCE module) {
  module_ = module;
  platform::win32::SetModuleInstance(module);
  return TRUE;
}

int CTandrelApp::ExitInstance() {
  platform::win32::ReleaseModuleClasses();
  return 0;
}

// The module entry: start and end of the application object. Nothing here
// may load other modules or create windows (the loader lock is held).
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      DisableThreadLibraryCalls(instance);
      return theApp.InitInstance(instance);
    case DLL_PROCESS_DETACH:
      theApp.ExitInstance();
      break;
    default:
      break;
  }
  return TRUE;
}
