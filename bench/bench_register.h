// Registers a benchmark. Under Wine the process's CPU clock advances in steps
// of 1 to 10 ms, far coarser than these timings, so the 32-bit Windows build
// times every benchmark (and its rate counters) by the wall clock.
#pragma once

#include <benchmark/benchmark.h>

#ifdef _WIN32
#define QUOREL_BENCHMARK(fn) BENCHMARK(fn)->UseRealTime()
#else
#define QUOREL_BENCHMARK(fn) BENCHMARK(fn)
#endif
