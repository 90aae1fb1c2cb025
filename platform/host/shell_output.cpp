#include "platform/host/shell_output.h"

#include "platform/host/pty.h"
#include "platform/host/screen_shadow.h"

ssize_t relayShellOutput(PseudoTerminal& pty, ScreenShadow& shadow, const TerminalWriter& toTerminal) {
  static uint8_t buffer[1 << 16];
  ssize_t n = pty.read(buffer, sizeof buffer);
  if (n <= 0) return n;
  toTerminal(buffer, size_t(n));  // the terminal first: the shadow never delays what the user sees
  shadow.feed(buffer, size_t(n));
  return n;
}
