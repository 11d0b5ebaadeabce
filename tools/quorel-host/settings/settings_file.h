// The effect's saved settings as the host stores them: the nine fields of
// the code-13 transfers in order, 60 bytes, little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SavedSettings {
  int32_t bypass = 0;
  double Gs = 0.01;  // dB
  double GB = 0.0;   // dB
  double G = 0.0;    // dB
  int32_t N = 5;
  double f0 = 5.0;   // kHz
  double Df = 1.0;   // kHz
  double Fs = 44.1;  // kHz
  int32_t type = 1;  // 1 Butterworth, 2 Chebyshev I, 3 Chebyshev II, 4 Elliptic

  std::vector<uint8_t> ToBytes() const;
  // False unless bytes holds exactly the 60 bytes of one sequence.
  static bool FromBytes(const std::vector<uint8_t>& bytes, SavedSettings& out);
};

// Reads or writes a settings file; false with a one-line reason.
bool ReadSettingsFile(const std::string& path, SavedSettings& out, std::string& error);
bool WriteSettingsFile(const std::string& path, const SavedSettings& s, std::string& error);

// The nine fields one per line, with units.
std::string DescribeSettings(const SavedSettings& s);

// Name of a filter type 1..4, "unknown" otherwise.
const char* FilterTypeName(int32_t type);

// The order the gains must keep (reference gain 0 dB): GB strictly between
// 0 and G, and for the elliptic type Gs strictly between 0 and GB. G and GB
// both 0 is the flat band and is accepted. False with a one-line reason.
bool CheckGainOrder(const SavedSettings& s, std::string& error);
