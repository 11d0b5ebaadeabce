// Serves the shape pictures to the headless back end: when this object is
// linked into a program or module, Bitmap::LoadFromModule(3013, 3014, 3015,
// 3017) returns the same drawings that the Windows module carries as
// resources, painted from their scenes on first use.
#include <vector>

#include "platform/headless/bitmap_provider.h"
#include "platform/window.h"
#include "tools/shapes/shape_scenes.h"

namespace {

platform::Bitmap PaintShapePicture(int resourceId) {
  platform::Scene scene = shapes::BuildShapeSceneForResource(resourceId);
  if (scene.width <= 0 || scene.height <= 0) return {};
  platform::MemoryCanvas canvas(nullptr, scene.width, scene.height);
  canvas.Paint(scene);
  std::vector<platform::Rgb> pixels;
  pixels.reserve(static_cast<size_t>(scene.width) * scene.height);
  for (int y = 0; y < scene.height; ++y)
    for (int x = 0; x < scene.width; ++x) pixels.push_back(canvas.PixelAt(x, y));
  return platform::Bitmap::FromPixels(scene.width, scene.height, std::move(pixels));
}

struct ShapeProviderRegistration {
  ShapeProviderRegistration() { platform::headless::SetBitmapProvider(&PaintShapePicture); }
};
const ShapeProviderRegistration registration;

}  // namespace
