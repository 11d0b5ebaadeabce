// Raw files of 64-bit samples (.f64), as quorel-host reads and writes them
// without libsndfile: the samples' bytes one after another.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace test_support {

inline void WriteRaw(const std::string& path, const std::vector<double>& x) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(x.data(), sizeof(double), x.size(), f);
  std::fclose(f);
}

// The whole samples of the file; empty when it cannot be opened.
inline std::vector<double> ReadRaw(const std::string& path) {
  std::vector<double> x;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return x;
  double v;
  while (std::fread(&v, sizeof v, 1, f) == 1) x.push_back(v);
  std::fclose(f);
  return x;
}

}  // namespace test_support
