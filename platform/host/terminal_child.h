#pragma once
// The program that owns the terminal while the host passes it through (the user's shell in
// a pseudo-terminal): what it writes goes to the terminal as it is, and what the user types
// goes to it exactly as the terminal sent it.
#include <string>
#include <string_view>

class TerminalChild {
 public:
  virtual ~TerminalChild() = default;
  // The descriptor the child's output is read from (a pseudo-terminal's master side).
  virtual int outputFd() const = 0;
  // Readable once the child has ended (a pidfd), -1 when there is none: then the end of its
  // output tells.
  virtual int exitFd() const { return -1; }
  // Output of the child on its way to the terminal (a screen shadow follows it here).
  virtual void sawOutput(std::string_view bytes) { (void)bytes; }
  // Bytes typed at the terminal.
  virtual void typed(std::string_view bytes) = 0;
  // The child's output has ended.
  virtual void ended() {}
  // Whether the child is on the terminal's alternate screen. The editor then draws over it
  // there, with no switch of screens: the main screen and what the child's own switch
  // saved (its cursor) stay as the terminal holds them.
  virtual bool onAlternateScreen() { return false; }
  // Bytes that give the terminal the child's screen back after the editor had it: the
  // alternate screen the editor drew over, or the modes of the main screen the terminal
  // kept.
  virtual void screen(std::string& out) { (void)out; }
  // Another program has written over the child's screen: screen() gives it back whole.
  virtual void screenLost() {}
  // The terminal has a new size.
  virtual void resized(int rows, int columns) {
    (void)rows;
    (void)columns;
  }
};
