// Any bytes as the saved settings: the first 60 are the nine fields (zeros
// where the input is shorter); a 61st byte, when there is one, picks the
// block length before the load. The effect must keep working.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Harness h;
  if (size > 60) {
    constexpr int32_t lengths[] = {2, 3, 64, 480, 512, 1024};
    const int32_t n = lengths[data[60] % 6];
    h.host.SetBlockLength(n);
    h.fx->ChangeBlockLength(n, 1);
  }
  std::vector<uint8_t> bytes(data, data + std::min<size_t>(size, 60));
  bytes.resize(60, 0);
  h.host.SetStoredSettings(bytes);
  h.fx->LoadState();
  h.RunAndCheck();
  return 0;
}
