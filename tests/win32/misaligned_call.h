// Calls into the module from a stack of a chosen alignment, the way a host
// built for 4-byte stack alignment calls, with the caller's floating-point
// control (MXCSR and x87 control word) set before and read right after.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "tests/support/fp_control.h"

namespace win32test {

using test_support::FpControl;

// Calls `fn` with 32-bit stack arguments (and `self` in ECX, for thiscall
// entries) so that the stack pointer at the call instruction lies `offset`
// bytes past a 16-byte boundary (0 is the alignment GCC code keeps; 4, 8
// and 12 are what a 4-byte-aligned caller may pass). Works for cdecl,
// stdcall and thiscall alike: the stack pointer is restored after the call.
// `control` is in force during the call; `after` receives what the callee
// left. Returns EAX.
uint32_t CallMisaligned(const void* fn, const void* self, std::initializer_list<uint32_t> args, int offset,
                        FpControl control, FpControl* after);

}  // namespace win32test
