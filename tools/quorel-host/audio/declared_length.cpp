/*
 * Works out a frame count from the raw header bytes of an audio file, without decoding it.
 * DeclaredFrames picks a way to read by container, mostly through ChunkSize, which steps from
 * chunk to chunk until an id matches. The data size in bytes is then divided by the bytes per
 * frame, while AIFF states its frames directly and returns early. A length that cannot be read or
 * used ends as -1.
 */
#include "tools/quorel-host/audio/declared_length.h"

#include <sndfile.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

bool ReadAt(FILE* f, long offset, unsigned char* out, size_t n) {
  return std::fseek(f, offset, SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

// The low byte comes from the end that the byte order says: 00 00 01 00 gives 256 big-endian and
// 65536 little-endian.
uint64_t Number(const unsigned char* p, int bytes, bool bigEndian) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[bigEndian ? bytes - 1 - i : i]) << (8 * i);
  return v;
}

// Zero marks a format without a fixed sample width; DeclaredFrames then returns -1, except for
// AIFF, which needs no width.
int BytesPerSample(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_S8: case SF_FORMAT_PCM_U8: case SF_FORMAT_ULAW: case SF_FORMAT_ALAW: return 1;
    case SF_FORMAT_PCM_16: return 2;
    case SF_FORMAT_PCM_24: return 3;
    case SF_FORMAT_PCM_32: case SF_FORMAT_FLOAT: return 4;
    case SF_FORMAT_DOUBLE: return 8;
    default: return 0;
  }
}

// Walks chunks of `idBytes` ids and `sizeBytes` sizes from `offset` to the
// one named `id`; its size (and where it starts) or -1.
int64_t ChunkSize(FILE* f, long offset, const char* id, int idBytes, int sizeBytes, bool bigEndian, int align,
                  bool sizeIncludesHeader, long* found = nullptr) {
  // Fits the largest header used here, a 16-byte id with an 8-byte size.
  unsigned char head[24];
  for (int guard = 0; guard < 4096; ++guard) {
    if (!ReadAt(f, offset, head, static_cast<size_t>(idBytes + sizeBytes))) return -1;
    const int64_t size = static_cast<int64_t>(Number(head + idBytes, sizeBytes, bigEndian));
    // Only the length of `id` is compared, so a 16-byte W64 id matches on its first four bytes.
    if (std::memcmp(head, id, std::strlen(id)) == 0) {
      if (found) *found = offset + idBytes + sizeBytes;
      return sizeIncludesHeader ? size - idBytes - sizeBytes : size;
    }
    int64_t next = sizeIncludesHeader ? size : size + idBytes + sizeBytes;
    // A step of zero or less would never get past this chunk.
    if (next <= 0) return -1;
    // Chunks start at aligned steps: in WAV a size of 5 plus the 8-byte header makes 13, rounded
    // up to 14.
    next = (next + align - 1) / align * align;
    offset += static_cast<long>(next);
  }
  return -1;
}

}  // namespace

int64_t DeclaredFrames(const std::string& path, int sndfileFormat, int channels) {
  File file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file || channels < 1) return -1;
  FILE* f = file.get();
  const int frameBytes = BytesPerSample(sndfileFormat & SF_FORMAT_SUBMASK) * channels;
  unsigned char h[16];
  if (!ReadAt(f, 0, h, sizeof h)) return -1;
  int64_t bytes = -1;
  switch (sndfileFormat & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
      if (std::memcmp(h, "RIFF", 4) == 0 || std::memcmp(h, "RIFX", 4) == 0)
        bytes = ChunkSize(f, 12, "data", 4, 4, h[3] == 'X', 2, false);
      // A stream written before its length was known says 0 or 0xffffffff.
      if (bytes == 0 || bytes == 0xffffffffLL) bytes = -1;
      break;
    case SF_FORMAT_RF64: {
      long at = 0;
      unsigned char ds64[16];
      // The 64-bit data size follows another 8-byte size, so the chunk must hold at least 16
      // bytes.
      if (ChunkSize(f, 12, "ds64", 4, 4, false, 2, false, &at) >= 16 && ReadAt(f, at, ds64, sizeof ds64))
        bytes = static_cast<int64_t>(Number(ds64 + 8, 8, false));
      break;
    }
    case SF_FORMAT_W64:
      // W64 sizes count their own 24-byte header, which ChunkSize takes off again.
      bytes = ChunkSize(f, 40, "data", 16, 8, false, 8, true);
      break;
    case SF_FORMAT_AIFF: {
      long at = 0;
      unsigned char comm[6];
      // COMM holds a 2-byte channel count and then the 4-byte frame count, so the sample width
      // plays no part.
      if (std::memcmp(h, "FORM", 4) == 0 && ChunkSize(f, 12, "COMM", 4, 4, true, 2, false, &at) >= 6 &&
          ReadAt(f, at, comm, sizeof comm))
        return static_cast<int64_t>(Number(comm + 2, 4, true));
      break;
    }
    case SF_FORMAT_AU:
      if (std::memcmp(h, ".snd", 4) == 0 || std::memcmp(h, "dns.", 4) == 0) {
        const uint64_t size = Number(h + 8, 4, h[0] == '.');
        if (size != 0xffffffffu) bytes = static_cast<int64_t>(size);
      }
      break;
    case SF_FORMAT_CAF:
      if (std::memcmp(h, "caff", 4) == 0) {
        bytes = ChunkSize(f, 8, "data", 4, 8, true, 1, false);
        bytes = bytes >= 4 ? bytes - 4 : -1;  // the edit count before the samples; -1 is "to the end"
      }
      break;
    default:
      break;
  }
  if (bytes < 0 || frameBytes == 0) return -1;
  // Counts whole frames only: 1003 bytes of 16-bit stereo give 250.
  return bytes / frameBytes;
}
