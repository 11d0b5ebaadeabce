// Writes the four shape pictures of the module's resources as 24-bit BMP
// files, painted with GDI+ into a device-independent bitmap and averaged
// down from a larger painting:
//   quorel-shapes OUTPUT_DIR      -> OUTPUT_DIR/shape_<resource id>.bmp
// Runs at build time (under Wine when cross-compiling).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/scene_painter.h"
#include "tools/shapes/shape_scenes.h"

namespace {

bool WriteBmp(const std::string& path, const BITMAPINFOHEADER& header, const void* bits) {
  const DWORD stride = ((header.biWidth * 3 + 3) / 4) * 4;
  const DWORD imageBytes = stride * static_cast<DWORD>(header.biHeight);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  file.bfSize = file.bfOffBits + imageBytes;
  BITMAPINFOHEADER info = header;
  info.biSizeImage = imageBytes;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(&file, sizeof file, 1, f) == 1 && std::fwrite(&info, sizeof info, 1, f) == 1 &&
            std::fwrite(bits, 1, imageBytes, f) == imageBytes;
  return std::fclose(f) == 0 && ok;
}

// Pictures are painted this many times larger and averaged down: GDI+
// does not anti-alias on a device context under every implementation, and
// the average gives the pictures smooth edges wherever they are built. An
// odd factor centres each block of samples on its pixel, so a one-pixel
// line on a whole coordinate stays one sharp pixel wide.
constexpr int kSupersample = 5;

// A top-down 24-bit device-independent bitmap with a scene painted on it.
struct PaintedDib {
  HDC dc = nullptr;
  HBITMAP dib = nullptr;
  HGDIOBJ old = nullptr;
  const BYTE* bits = nullptr;
  int width = 0, height = 0, stride = 0;

  PaintedDib(const platform::Scene& scene, int scale) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = scene.width * scale;
    bi.bmiHeader.biHeight = -scene.height * scale;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(nullptr);
    if (!dc) return;
    void* p = nullptr;
    dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    if (!dib) return;
    old = SelectObject(dc, dib);
    platform::win32::PaintScene(dc, scene, scale);
    GdiFlush();
    bits = static_cast<const BYTE*>(p);
    width = scene.width * scale;
    height = scene.height * scale;
    stride = ((width * 3 + 3) / 4) * 4;
  }
  ~PaintedDib() {
    if (old) SelectObject(dc, old);
    if (dib) DeleteObject(dib);
    if (dc) DeleteDC(dc);
  }
  PaintedDib(const PaintedDib&) = delete;
  PaintedDib& operator=(const PaintedDib&) = delete;

  // Channel c of the pixel at (x, y), the edge pixel for points outside.
  int At(int x, int y, int c) const {
    x = x < 0 ? 0 : (x >= width ? width - 1 : x);
    y = y < 0 ? 0 : (y >= height ? height - 1 : y);
    return bits[static_cast<size_t>(y) * stride + 3 * x + c];
  }
};

bool Render(const platform::Scene& scene, const std::string& path) {
  PaintedDib big(scene, kSupersample);
  if (!big.bits) return false;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = scene.width;
  header.biHeight = scene.height;  // bottom-up, as a BMP file stores it
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  const int stride = ((scene.width * 3 + 3) / 4) * 4;
  std::vector<BYTE> bits(static_cast<size_t>(stride) * scene.height, 0);
  const int half = kSupersample / 2, samples = kSupersample * kSupersample;
  for (int y = 0; y < scene.height; ++y) {
    BYTE* row = bits.data() + static_cast<size_t>(scene.height - 1 - y) * stride;
    for (int x = 0; x < scene.width; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = -half; dy <= half; ++dy)
          for (int dx = -half; dx <= half; ++dx)
            sum += big.At(x * kSupersample + dx, y * kSupersample + dy, c);
        row[3 * x + c] = static_cast<BYTE>((sum + samples / 2) / samples);
      }
  }
  return WriteBmp(path, header, bits.data());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorel-shapes OUTPUT_DIR\n");
    return 2;
  }
  platform::win32::GdiplusSession session;
  if (!session.ok()) {
    std::fprintf(stderr, "quorel-shapes: GDI+ did not start\n");
    return 1;
  }
  for (const shapes::ShapePicture& p : shapes::kShapePictures) {
    std::string path = std::string(argv[1]) + "/shape_" + std::to_string(p.resourceId) + ".bmp";
    if (!Render(shapes::BuildShapeScene(p.type), path)) {
      std::fprintf(stderr, "quorel-shapes: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
