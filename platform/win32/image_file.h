// Writes 24-bit pictures as files: BMP, or PNG when the name ends in .png.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace platform::win32 {

// pixels: width*height entries, rows from top to bottom.
bool WriteImageFile(const std::string& path, int width, int height, const std::vector<Rgb>& pixels);

}  // namespace platform::win32
