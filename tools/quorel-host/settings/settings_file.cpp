/*
 * Converts saved settings between the struct and a fixed byte sequence, moves that sequence to and
 * from files, and describes or judges the values. Numbers are taken apart and rebuilt with shifts,
 * so the bytes do not depend on the machine's byte order. Writing appends the fields in sequence
 * while reading uses a table of offsets, so the two must agree on the layout. Neither direction
 * checks the values; CheckGainOrder does that separately, for the gains alone.
 */
#include "tools/quorel-host/settings/settings_file.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "module/zev_effect.h"
#include "tools/quorel-host/audio/output_file.h"

namespace {

// Going through unsigned keeps the bit pattern of negative values: 300 is stored as 2C 01 00 00
// and -1 as four FF bytes.
void PutInt(std::vector<uint8_t>& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void PutDouble(std::vector<uint8_t>& out, double v) {
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

int32_t GetInt(const uint8_t* p) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

double GetDouble(const uint8_t* p) {
  uint64_t u = 0;
  // Each byte is widened to 64 bits before the shift, because the upper four bytes move by 32 to
  // 56 places, more than an int can take.
  for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(p[i]) << (8 * i);
  double v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

std::string Shortest(double v) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

// The bounds may come in either order, so cuts work like boosts: -3 lies between 0 and -6 by the
// second test. Equal bounds or a NaN give false.
bool StrictlyBetween(double v, double a, double b) {
  return a < b ? (a < v && v < b) : (b < v && v < a);
}

}  // namespace

std::vector<uint8_t> SavedSettings::ToBytes() const {
  std::vector<uint8_t> out;
  out.reserve(savedstate::TotalBytes);
  // The fields are packed without padding: bypass at 0, Gs at 4, GB at 12, G at 20, N at 28, f0 at
  // 32, Df at 40, Fs at 48 and type at 56, 60 bytes in all.
  PutInt(out, bypass);
  PutDouble(out, Gs);
  PutDouble(out, GB);
  PutDouble(out, G);
  PutInt(out, N);
  PutDouble(out, f0);
  PutDouble(out, Df);
  PutDouble(out, Fs);
  PutInt(out, type);
  return out;
}

bool SavedSettings::FromBytes(const std::vector<uint8_t>& bytes, SavedSettings& out) {
  // A wrong size is rejected before any field is written, so out keeps its old values.
  if (bytes.size() != static_cast<size_t>(savedstate::TotalBytes)) return false;
  const uint8_t* p = bytes.data();
  using namespace savedstate;
  out.bypass = GetInt(p + FieldOffsets[Bypass]);
  // Inside this member function a bare Gs would name the struct's field, so the offsets whose
  // names clash are qualified.
  out.Gs = GetDouble(p + FieldOffsets[savedstate::Gs]);
  out.GB = GetDouble(p + FieldOffsets[savedstate::GB]);
  out.G = GetDouble(p + FieldOffsets[savedstate::G]);
  out.N = GetInt(p + FieldOffsets[savedstate::N]);
  out.f0 = GetDouble(p + FieldOffsets[F0]);
  out.Df = GetDouble(p + FieldOffsets[savedstate::Df]);
  out.Fs = GetDouble(p + FieldOffsets[savedstate::Fs]);
  out.type = GetInt(p + FieldOffsets[Type]);
  return true;
}

bool ReadSettingsFile(const std::string& path, SavedSettings& out, std::string& error) {
  // One byte more than a settings file holds is enough to tell a wrong size;
  // a folder, a device or a huge file is never read whole.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::vector<uint8_t> bytes(savedstate::TotalBytes + 1);
  const size_t got = file ? std::fread(bytes.data(), 1, bytes.size(), file) : 0;
  const bool failed = !file || std::ferror(file);
  if (file) std::fclose(file);
  if (failed) {
    error = "cannot read settings file " + path;
    return false;
  }
  // FromBytes judges the size, so the buffer must shrink to what was read; left at 61 bytes, even
  // a valid file would be refused.
  bytes.resize(got);
  if (!SavedSettings::FromBytes(bytes, out)) {
    error = path + ": not a settings file (" +
            (got > size_t(savedstate::TotalBytes) ? std::string("more than ") + std::to_string(savedstate::TotalBytes)
                                                 : std::to_string(got)) +
            " bytes, expected " + std::to_string(savedstate::TotalBytes) + ")";
    return false;
  }
  return true;
}

bool WriteSettingsFile(const std::string& path, const SavedSettings& s, std::string& error) {
  const std::vector<uint8_t> bytes = s.ToBytes();
  return WriteOutputFile(path, bytes.data(), bytes.size(), error);
}

const char* FilterTypeName(int32_t type) {
  switch (type) {
    case 1: return "Butterworth";
    case 2: return "Chebyshev I";
    case 3: return "Chebyshev II";
    case 4: return "Elliptic";
    default: return "unknown";
  }
}

std::string DescribeSettings(const SavedSettings& s) {
  std::string text;
  text += "bypass  " + std::to_string(s.bypass) + (s.bypass == 1 ? " (bypassed)" : "") + "\n";
  text += "Gs      " + Shortest(s.Gs) + " dB\n";
  text += "GB      " + Shortest(s.GB) + " dB\n";
  text += "G       " + Shortest(s.G) + " dB\n";
  text += "N       " + std::to_string(s.N) + "\n";
  text += "f0      " + Shortest(s.f0) + " kHz\n";
  text += "Df      " + Shortest(s.Df) + " kHz\n";
  text += "Fs      " + Shortest(s.Fs) + " kHz\n";
  text += "type    " + std::to_string(s.type) + " (" + FilterTypeName(s.type) + ")\n";
  return text;
}

bool CheckGainOrder(const SavedSettings& s, std::string& error) {
  const double G0 = 0.0;
  if (s.G == G0) return true;  // the pass-through band: GB and Gs do not matter
  if (!StrictlyBetween(s.GB, G0, s.G)) {
    error = "gains out of order: GB (" + Shortest(s.GB) + " dB) must lie strictly between 0 dB and G (" +
            Shortest(s.G) + " dB)";
    return false;
  }
  // GB is already known to lie between 0 and G here. With G 12 and GB 6, a Gs of 2 passes and a Gs
  // of 7 fails.
  if (s.type == 4 && !StrictlyBetween(s.Gs, G0, s.GB)) {
    error = "gains out of order: Gs (" + Shortest(s.Gs) +
            " dB) must lie strictly between 0 dB and GB (" + Shortest(s.GB) + " dB) for an elliptic band";
    return false;
  }
  return true;
}
