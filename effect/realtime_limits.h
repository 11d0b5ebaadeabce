// Limits that keep the effect real-time whatever it is given.
#pragma once

#include <cstdint>

// The highest filter order the effect runs: 129 rows of the cascade. Process
// of one block of 512 samples at 48 kHz (10.7 ms of audio) takes about
// 0.3 % of the block at this order natively and 1-2 % in the 32-bit build
// under Wine (bench/process_order, docs/performance.md), which leaves room
// for a slower machine and many instances; the rows of both records take
// 54 kB. A typed or loaded order above it is held to it, one below 1 from
// saved settings becomes 1.
constexpr int32_t kMaxOrder = 256;

inline int32_t ClampOrder(int32_t n) { return n < 1 ? 1 : (n > kMaxOrder ? kMaxOrder : n); }
