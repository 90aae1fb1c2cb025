#pragma once
// The terminal given back on every way out: return, exit, fatal signals, and around a stop
// (SIGTSTP / SIGCONT). SIGHUP and SIGTERM give it back too, but do not end the program: they
// are noted, and the program ends when it has kept what it holds. The handlers work from plain data set here with the signals held off:
// the terminal's saved modes, the raw ones, and the sequences that set and undo the host's
// own modes on the screen.
#include <termios.h>

#include <cstddef>
#include <string_view>

namespace terminal_signals {

// Puts the terminal into raw mode and installs the handlers. False, with nothing changed,
// when another holder has it.
bool claim(int inFd, int outFd, const termios& saved, const termios& raw);
// Writes the leave sequence, puts the saved modes back and removes the handlers.
void release();
// The sequences written after a stop (enter) and on the way out (leave).
void setSequences(std::string_view enter, std::string_view leave);

// Readable after a signal the host has to look at.
int wakeFd();
struct Events {
  bool resized = false;
  bool continued = false;  // running again after a stop: modes and size may have changed
};
// What came since the last call.
Events takeEvents();
// Empties the wake-up descriptor; for after a wait that it ended, before takeEvents.
void clearWake();
// The first SIGHUP or SIGTERM that came while the terminal was held, 0 before one; it stays.
int endingSignal();

}  // namespace terminal_signals
