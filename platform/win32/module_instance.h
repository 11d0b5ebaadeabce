// The module whose resources (dialog templates, bitmaps) the Win32 back end
// loads: the effect module itself, never the host program that loaded it.
#pragma once

#include <windows.h>

namespace platform::win32 {

// Recorded by the module entry when the module is attached.
void SetModuleInstance(HINSTANCE instance);

// The recorded module; before any is recorded, the module that contains
// this code (a program that links the back end statically).
HINSTANCE ModuleInstance();

}  // namespace platform::win32

namespace platform::win32 {
// Unregisters the window classes this module registered (module detach).
void ReleaseModuleClasses();
}  // namespace platform::win32
