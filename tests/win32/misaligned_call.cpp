#include "tests/win32/misaligned_call.h"

#include <vector>

// uint32_t StackOffsetCall(fn, self, args, count, offset): the stack pointer
// is moved to `offset` past a 16-byte boundary below 256 bytes of room, the
// arguments are copied there, ECX gets `self`, and the saved stack pointer
// (in EBX, which every convention preserves) is put back after the call.
extern "C" uint32_t StackOffsetCall(const void* fn, const void* self, const uint32_t* args, int count,
                                    int offset);
asm(R"(
  .text
  .globl _StackOffsetCall
_StackOffsetCall:
  pushl %ebp
  movl %esp, %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  movl %esp, %ebx
  movl 16(%ebp), %esi
  movl 20(%ebp), %edi
  andl $-16, %esp
  subl $256, %esp
  addl 24(%ebp), %esp
  xorl %edx, %edx
1:
  cmpl %edi, %edx
  jge 2f
  movl (%esi,%edx,4), %eax
  movl %eax, (%esp,%edx,4)
  incl %edx
  jmp 1b
2:
  movl 12(%ebp), %ecx
  movl 8(%ebp), %eax
  call *%eax
  movl %ebx, %esp
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  ret
)");

namespace win32test {
using test_support::ReadFpControl;
using test_support::WriteFpControl;

uint32_t CallMisaligned(const void* fn, const void* self, std::initializer_list<uint32_t> args, int offset,
                        FpControl control, FpControl* after) {
  const std::vector<uint32_t> a(args);
  const FpControl saved = ReadFpControl();
  WriteFpControl(control);
  const uint32_t result = StackOffsetCall(fn, self, a.data(), static_cast<int>(a.size()), offset);
  *after = ReadFpControl();
  WriteFpControl(saved);
  return result;
}

}  // namespace win32test
