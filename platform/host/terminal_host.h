#pragma once
// The host of `pt`: the user's terminal in raw mode, full screen. Keys are decoded into PC
// key events; frames are rendered from video memory. The terminal is given back as it was
// on every way out: return, exit, fatal signals, and around a stop (SIGTSTP / SIGCONT).
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "platform/host.h"
#include "platform/host/key_decoder.h"
#include "platform/host/screen_renderer.h"
#include "platform/pc.h"

class TerminalHost : public Host, public ConsoleDevice {
 public:
  TerminalHost() = default;
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Takes the terminal (fds 0 and 1 when both are one, else /dev/tty): raw mode, alternate
  // screen, application keypad, the kitty keyboard protocol when the terminal answers for
  // it, else xterm's modifyOtherKeys. False, with nothing changed, when there is no
  // terminal. Only one TerminalHost can hold the terminal at a time.
  bool enter();
  // Undoes everything enter() did, in reverse order.
  void leave();
  bool active() const { return active_; }
  bool kittyKeyboard() const { return kitty_; }

  // Host.
  uint64_t monotonicMicros() override;
  DateTime localNow() override;
  ConsoleDevice& console() override { return *this; }
  // Presents a frame first (while frames are on), then waits for keys, a resize or the
  // timeout. False when the terminal is gone.
  bool wait(Pc& pc, int timeoutMs) override;
  void speaker(bool on, uint32_t hz) override;

  // ConsoleDevice: output goes to the terminal as it is; input is the decoded keys'
  // characters (0 and the scan code for a key without one).
  void write(const uint8_t* bytes, size_t n) override;
  bool inputReady() override;
  int readByte() override;

  // Renders the PC's screen onto the terminal now.
  void present(Pc& pc);
  // The next frame repaints the whole terminal.
  void repaint() { renderer_.invalidate(); }
  // Whether wait() presents frames (off while another program owns the screen).
  void setFrames(bool on) { frames_ = on; }

  // Rows and columns of the terminal.
  std::pair<int, int> terminalSize() const { return {rows_, cols_}; }
  // True once after each change of the terminal's size.
  bool takeResize();

 private:
  bool pump(int timeoutMs, Pc* pc);
  void handleSignals(Pc* pc);
  void readSize();
  void writeOut(std::string_view s);

  bool active_ = false;
  bool ownFd_ = false;
  bool kitty_ = false;
  bool frames_ = true;
  bool gone_ = false;
  bool speakerOn_ = false;
  bool resized_ = false;
  int rows_ = 24, cols_ = 80;
  int inFd_ = -1, outFd_ = -1;
  int pipeRead_ = -1;
  KeyDecoder decoder_;
  ScreenRenderer renderer_;
  std::deque<uint8_t> consoleInput_;
};
