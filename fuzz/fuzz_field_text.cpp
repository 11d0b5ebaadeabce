// Any text typed into any numeric field and committed with Enter, a focus
// loss or the wheel. Byte 0 picks the field, byte 1 the way of committing,
// bytes 2 and 3 the wheel delta; the rest, up to its first zero byte, is the
// text. The effect must keep working.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_harness.h"
#include "platform/headless/user.h"
#include "platform/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  fuzz::Harness h;
  const int id = fuzz::kFields[data[0] % fuzz::kFieldCount];
  const int16_t delta = static_cast<int16_t>(data[2] | (data[3] << 8));
  std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  text = text.substr(0, text.find('\0'));
  if (text.size() > 2047) text.resize(2047);

  PropDialog& dialog = h.fx->dialog;
  platform::headless::TypeText(dialog, id, text);
  switch (data[1] % 3) {
    case 0:
      platform::headless::PressKey(dialog, id, VK_RETURN);
      break;
    case 1:
      platform::headless::MoveFocus(dialog, 0);
      break;
    default:
      platform::headless::Wheel(dialog, id, delta);
      break;
  }
  platform::headless::PumpMessages();
  h.RunAndCheck();
  return 0;
}
