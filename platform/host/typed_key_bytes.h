#pragma once
// The bytes a key of the PC stands for on a terminal, as a program in a pseudo-terminal
// reads them: a character as itself (code page 437 above 7Fh as UTF-8 where the terminal is
// UTF-8), both line ends (CR, LF) as CR, the cursor, editing and function keys as xterm sends them.
// The inverse of what the key decoder makes of a terminal's bytes, for the keys that a
// program types into the BIOS keyboard buffer.
#include <cstdint>
#include <string>

// ch and scan as INT 16h gives them (ch 0 or E0h with a scan code: a key without a
// character). Empty for a key that has no bytes (Alt with a letter, the graphics switch key).
std::string TerminalBytesOfKey(uint8_t ch, uint8_t scan, bool utf8);
