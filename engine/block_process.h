// Block processing: the running filter over one block of doubles, the
// approximate impulse response on a second output. What runs is what the
// writer side published (engine/handoff.h); nothing else is read.
#pragma once

#include <cstdint>

#include "engine/handoff.h"
#include "engine/running_filter.h"

// The three objects a band publishes to the audio thread.
struct PublishedBand {
  Handoff<RunningFilter>& filter;
  Handoff<WorkArrays>& work;
  Handoff<ImpulseTable>& impulse;
};

// One block's buffers. Any pointer may be null: a null `in` gives zeros on
// `filtered` (filteredLength of them), a null output is skipped.
struct BlockBuffers {
  const double* in;
  double* filtered;
  int32_t filteredLength;  // what a null `in` zeroes
  double* impulse;
  int32_t length;  // samples of the block
};

// Runs one block: with `bypassing` the input is copied and the filter's
// state cleared; otherwise the published filter runs from `in` into
// `filtered` directly when they do not overlap, and through the work arrays
// in pieces of their length when they do (the input is copied, bit for bit,
// when nothing was published yet or the filter passes through). A block that leaves the
// state non-finite clears it. The impulse output gets the published table's
// values (zeros while bypassing), zeros after them. Flush-to-zero and
// denormals-are-zero hold for the filter arithmetic only; the caller's
// MXCSR is restored. Never allocates, locks, waits or calls the system.
void ProcessBlock(PublishedBand band, const BlockBuffers& io, bool bypassing) noexcept;
