#pragma once
// The user's shell while pt is resident: a program in a pseudo-terminal of the real
// terminal's size, its output passed through to the terminal and into a screen shadow,
// the terminal's key bytes passed to it as they came. The host reads masterFd(), passes
// what came to the terminal and to sawOutput, and polls exitFd() for the program's end.
#include <sys/types.h>
#include <termios.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/pty.h"
#include "platform/host/terminal_child.h"
#include "platform/host/screen_shadow.h"

class Pc;

// The shell to run: $SHELL when set, else /bin/sh.
std::string userShell();

class ShellSession {
 public:
  ShellSession(int rows, int columns) : shadow_(rows, columns) {}

  // Starts the program (the user's shell, by default) on a terminal of the shadow's size,
  // in the given mode (the user's terminal settings before raw mode).
  bool start(std::vector<std::string> argv, const termios* mode, const std::vector<std::string>& environment,
             std::string& error, const std::string& directory = {});

  int masterFd() const { return pty_.masterFd(); }
  int exitFd() const { return pty_.exitFd(); }
  bool running() const { return pty_.running(); }
  pid_t pid() const { return pty_.pid(); }

  // Output: what the host read from masterFd() and passed to the terminal.
  void sawOutput(const uint8_t* bytes, size_t n) {
    shadow_.feed(bytes, n);
    flushKeys();  // a program that writes reads again soon
  }
  // Keys: what the master cannot take now waits for the next flushKeys().
  void sendKeys(const uint8_t* bytes, size_t n);
  void flushKeys();
  // Keys the master has not taken yet.
  bool keysWaiting() const { return !keys_.empty(); }
  // The program's terminal settings now.
  bool terminalMode(termios& out) const { return pty_.mode(out); }
  // The terminal's new size reaches the program and the shadow at once.
  void resize(int rows, int columns);

  // At a pop-up: the program's screen into the PC, and where its foreground job works.
  void showOnPc(Pc& pc);
  std::string foregroundDirectory() const { return pty_.foregroundDirectory(); }
  // After a pop-up: the bytes that give the terminal the program's screen and modes back
  // (ScreenShadow::giveBack).
  void giveBack(std::string& out) { shadow_.giveBack(out); }
  // The whole screen drawn again from the shadow (ScreenShadow::repaint).
  void repaint(std::string& out) { shadow_.repaint(out); }
  // Whether the program is on the alternate screen, where the editor draws over it.
  bool onAlternateScreen() { return shadow_.modes().alternateScreen(); }

  bool tryWait(int& status) { return pty_.tryWait(status); }
  int wait() { return pty_.wait(); }
  ScreenShadow& shadow() { return shadow_; }

 private:
  PseudoTerminal pty_;
  ScreenShadow shadow_;
  std::string keys_;
};

// A program in a ShellSession as the terminal host's child: its output, exit, keys and size
// go to and from the session; what it shows after the editor held the terminal is the
// deriving class's.
class ShellSessionChild : public TerminalChild {
 public:
  explicit ShellSessionChild(ShellSession& shell) : shell_(shell) {}
  int outputFd() const override { return shell_.masterFd(); }
  int exitFd() const override { return shell_.exitFd(); }
  void sawOutput(std::string_view bytes) override {
    shell_.sawOutput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  void typed(std::string_view bytes) override {
    shell_.sendKeys(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  void ended() override { ended_ = true; }
  void resized(int rows, int columns) override { shell_.resize(rows, columns); }
  bool hasEnded() const { return ended_; }

 protected:
  ShellSession& shell_;

 private:
  bool ended_ = false;
};
