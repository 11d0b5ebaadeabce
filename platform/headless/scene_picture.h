// A scene as the bytes of a picture file: PNG (an RGB image of the scene's
// size times `scale`) or SVG (vector paths, texts as glyph outlines), both
// painted by the scene painter.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace platform::headless {

enum class PictureFormat { Png, Svg };

// False with a one-line reason when cairo cannot make or encode the picture.
bool EncodeScene(const platform::Scene& scene, double scale, PictureFormat format,
                 std::vector<unsigned char>& bytes, std::string& error);

}  // namespace platform::headless
