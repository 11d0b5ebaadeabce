// The caller's floating-point control on x86: MXCSR without its six sticky
// exception flags (which any arithmetic may raise), and the x87 control
// word. Tests set one, call into the effect, and read it back.
#pragma once

#include <cstdint>

namespace test_support {

struct FpControl {
  uint32_t mxcsr = 0x1f80;  // all exceptions masked, round to nearest, no flushing
  uint16_t x87 = 0x037f;
  bool operator==(const FpControl&) const = default;
};

inline constexpr uint32_t kMxcsrStickyFlags = 0x3f;

inline FpControl ReadFpControl() {
  uint32_t mxcsr = 0;
  uint16_t cw = 0;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  asm volatile("fnstcw %0" : "=m"(cw));
  return FpControl{mxcsr & ~kMxcsrStickyFlags, cw};
}

inline void WriteFpControl(FpControl c) {
  uint32_t mxcsr = c.mxcsr & ~kMxcsrStickyFlags;
  uint16_t cw = c.x87;
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
  asm volatile("fldcw %0" : : "m"(cw));
}

// Callers' settings the effect must leave as they were: the defaults of
// Windows (53-bit x87 precision) and of Linux (64-bit), one that flushes
// subnormals itself, and one that rounds toward zero.
inline constexpr FpControl kCallerControls[] = {
    {0x1f80, 0x027f}, {0x1f80, 0x037f}, {0x9fc0, 0x037f}, {0x7f80, 0x0e7f}};

}  // namespace test_support
