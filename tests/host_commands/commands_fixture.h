// quorel-host run as a program in a fresh folder of its own; QUOREL_BIN
// names the folder of quorel-host and Quorel.so.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/scene.h"
#include "tests/support/program_run.h"

namespace host_commands {

inline std::string BinFolder() {
  const char* bin = std::getenv("QUOREL_BIN");
  return bin ? bin : "build/native/bin";
}

inline std::string Module() { return BinFolder() + "/Quorel.so"; }

using test_support::Slurp;

// A PNG read back; empty (0 x 0) when it cannot be read.
class Picture {
 public:
  explicit Picture(const std::string& path) : surface_(cairo_image_surface_create_from_png(path.c_str())) {
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface_);
      surface_ = nullptr;
    }
  }
  ~Picture() {
    if (surface_) cairo_surface_destroy(surface_);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  int width() const { return surface_ ? cairo_image_surface_get_width(surface_) : 0; }
  int height() const { return surface_ ? cairo_image_surface_get_height(surface_) : 0; }
  platform::Rgb At(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const uint32_t v = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x];
    return platform::Rgb{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  }

 private:
  cairo_surface_t* surface_;
};

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = test_support::FreshTestFolder("quorel-commands-"); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Path(const std::string& name) const { return (dir / name).string(); }

  // Runs quorel-host with the arguments (already quoted as needed); returns
  // its exit status and keeps what it printed.
  int Run(const std::string& args) {
    return test_support::RunCaptured(BinFolder() + "/quorel-host", args, dir, out, err);
  }

  std::filesystem::path dir;
  std::string out, err;
};

}  // namespace host_commands
