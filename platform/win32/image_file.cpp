/*
 * Turns RGB pixels, top row first, into the bytes of a BMP or PNG file and writes them to disk.
 * WriteImageFile checks the size against the pixel count, chooses the format by the path's ending
 * and has the whole file built in memory before it opens anything. The builders index the pixels
 * without checks of their own, relying on that first one. Small helpers append numbers in the byte
 * order each field needs.
 */
#include "platform/win32/image_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace platform::win32 {
namespace {

void Put32le(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16le(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32be(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> Bmp(int w, int h, const std::vector<Rgb>& px) {
  // Each BMP row is padded to a multiple of 4 bytes: a width of 5 gives 15 bytes of pixels and a
  // stride of 16.
  const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) / 4 * 4;
  const uint32_t image = stride * static_cast<uint32_t>(h);
  std::vector<uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  // The pixels follow a 14-byte file header and a 40-byte info header, 54 bytes in all.
  Put32le(b, 54 + image);
  Put32le(b, 0);
  Put32le(b, 54);
  Put32le(b, 40);
  Put32le(b, static_cast<uint32_t>(w));
  Put32le(b, static_cast<uint32_t>(h));  // bottom-up rows
  Put16le(b, 1);
  Put16le(b, 24);
  Put32le(b, 0);
  Put32le(b, image);
  Put32le(b, 2835);
  Put32le(b, 2835);
  Put32le(b, 0);
  Put32le(b, 0);
  for (int y = h - 1; y >= 0; --y) {
    size_t start = b.size();
    for (int x = 0; x < w; ++x) {
      const Rgb& c = px[static_cast<size_t>(y) * w + x];
      b.push_back(c.b);
      b.push_back(c.g);
      b.push_back(c.r);
    }
    while (b.size() - start < stride) b.push_back(0);
  }
  return b;
}

uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    // The bracket is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The length counts the data alone, while the checksum covers the type and the data; start
// therefore lies after the length.
void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  Put32be(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32be(out, Crc32(out.data() + start, out.size() - start));
}

// PNG with an uncompressed (stored) zlib stream: simple and exact.
std::vector<uint8_t> Png(int w, int h, const std::vector<Rgb>& px) {
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(h) * (1 + 3 * static_cast<size_t>(w)));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < w; ++x) {
      const Rgb& c = px[static_cast<size_t>(y) * w + x];
      raw.push_back(c.r);
      raw.push_back(c.g);
      raw.push_back(c.b);
    }
  }
  std::vector<uint8_t> z{0x78, 0x01};
  // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465, and only
  // the second is marked last.
  for (size_t pos = 0; pos < raw.size() || pos == 0;) {
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    Put16le(z, static_cast<uint16_t>(n));
    // The format wants the length repeated with its bits inverted.
    Put16le(z, static_cast<uint16_t>(~n));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
             raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
    if (last) break;
  }
  // Adler-32 of the unpacked bytes, not of the blocks; zlib stores it big-endian, unlike the block
  // lengths.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  Put32be(z, (b << 16) | a);

  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Put32be(ihdr, static_cast<uint32_t>(w));
  Put32be(ihdr, static_cast<uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

// Only the path's letters are lowered, so the suffix must be given in lower case: "A.PNG" matches
// ".png".
bool EndsWith(const std::string& s, const char* suffix) {
  std::string t(suffix);
  if (s.size() < t.size()) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = s[s.size() - t.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != t[i]) return false;
  }
  return true;
}

}  // namespace

bool WriteImageFile(const std::string& path, int width, int height, const std::vector<Rgb>& pixels) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return false;
  std::vector<uint8_t> bytes = EndsWith(path, ".png") ? Png(width, height, pixels)
                                                      : Bmp(width, height, pixels);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that the file is closed even after a short write, and its result counts
  // because buffered bytes may fail only then. A failed write can leave a partial file behind.
  return std::fclose(f) == 0 && ok;
}

}  // namespace platform::win32
