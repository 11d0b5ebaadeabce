// Shows an effect's editor window and runs the message loop until the
// window is hidden (the dialog's close hides it). Windows only.
#pragma once

// False with a one-line reason when `window` is not a window.
bool RunEditorWindow(void* window, const char*& error);
