#pragma once
// The pass-through of the program's output while pt is resident: what it wrote goes to
// the terminal as it is, and into the screen shadow for the next pop-up.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>

class PseudoTerminal;
class ScreenShadow;

using TerminalWriter = std::function<void(const uint8_t* bytes, size_t n)>;

// Moves what is waiting on the master side (one read of up to 64 KiB). Returns the bytes
// moved, 0 when none were waiting, -1 when the program's side is closed for good.
ssize_t relayShellOutput(PseudoTerminal& pty, ScreenShadow& shadow, const TerminalWriter& toTerminal);
