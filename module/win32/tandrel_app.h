// The module's application object: one static instance, started when the
// module is attached to a process and ended when it is detached.
#pragma once

#include <windows.h>

class CTandrelApp {
 public:
  // No application name, as the module has no main window of its own.
  explicit CTandrelApp(const char* appName = nullptr);

  // Attaching: records the module so that windows and pictures come from
  // its resources. Reports success.
  BOOL InitInstance(HINSTANCE module);
  // Detaching.
  int ExitInstance();

  HINSTANCE module() const { return module_; }
  const char* appName() const { return appName_; }

 private:
  const char* appName_;
  HINSTANCE module_ = nullptr;
};

// The one application object of the module.
extern CTandrelApp theApp;
