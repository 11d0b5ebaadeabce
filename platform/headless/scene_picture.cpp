/*
 * Paints a scene into a cairo surface and collects the encoded picture in a byte vector. Both
 * formats share the painting and the write callback and differ in the surface: PNG bytes are
 * written after painting, SVG bytes through a stream that is complete once the surface is
 * finished. Cairo reports errors as sticky statuses, so they are checked at stages, not after each
 * drawing call.
 */
#include "platform/headless/scene_picture.h"

#include <cairo-svg.h>
#include <cairo.h>

#include "platform/headless/scene_painter.h"

namespace platform::headless {

namespace {

// Cairo hands the output over in chunks, so each is appended; `closure` is the caller's vector.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

std::string Size(const platform::Scene& scene, double scale) {
  return std::to_string(static_cast<long long>(scene.width * scale)) + " x " +
         std::to_string(static_cast<long long>(scene.height * scale));
}

}  // namespace

bool EncodeScene(const platform::Scene& scene, double scale, PictureFormat format,
                 std::vector<unsigned char>& bytes, std::string& error) {
  bytes.clear();
  const double width = scene.width * scale, height = scene.height * scale;
  // An image needs whole pixels, so 101 units at scale 1.5 give 151 for PNG, while SVG keeps
  // 151.5.
  cairo_surface_t* surface =
      format == PictureFormat::Png
          ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height))
          : cairo_svg_surface_create_for_stream(AppendBytes, &bytes, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    error = "cannot make a picture of " + Size(scene, scale) + " pixels";
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  PaintScene(cr, scene, scale);
  // Read before the context is destroyed, because painting errors are recorded there.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status == CAIRO_STATUS_SUCCESS) {
    if (format == PictureFormat::Png) {
      status = cairo_surface_write_to_png_stream(surface, AppendBytes, &bytes);
    } else {
      // The SVG document is complete once the surface is finished.
      cairo_surface_finish(surface);
      status = cairo_surface_status(surface);
    }
  }
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    bytes.clear();
    error = std::string("cannot encode the picture: ") + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace platform::headless
