/*
 * Serves console bytes from INT 16h, holding a two-byte key's scan code in scanNext_ for the
 * following read.
 */
#include "platform/host/dos_console.h"

#include "platform/int_call.h"

bool KeyboardConsole::inputReady() {
  if (scanNext_ >= 0) return true;
  if (!pc_) return false;
  return !IntCall(*pc_, vec::kKeyboard, {.ax = 0x1100}).zf;
}

int KeyboardConsole::readByte() {
  if (scanNext_ >= 0) {
    int c = scanNext_;
    scanNext_ = -1;
    return c;
  }
  if (!pc_) return -1;
  Regs r = IntCall(*pc_, vec::kKeyboard, {.ax = 0x1000});
  if (r.ax == 0 && r.zf) return -1;  // the keyboard has ended
  uint8_t ch = r.al(), scan = r.ah();
  // E0h with scan code 0 is a typed character, not a grey key.
  if (ch == 0 || (ch == 0xE0 && scan != 0)) {
    scanNext_ = scan;
    return 0;
  }
  return ch;
}
