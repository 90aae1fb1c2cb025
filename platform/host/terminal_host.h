#pragma once
// The host of `pt`: the user's terminal, in the mode the program chooses.
// - Normal screen: the terminal as the user had it; DOS's console output goes to it as it is.
// - Editor frames: raw mode on the alternate screen, with application keypad and the kitty
//   keyboard protocol where the terminal answers for it (else xterm's modifyOtherKeys). Keys
//   are decoded into PC key events; frames are rendered from video memory when the PC waits
//   and while it is busy. DOS's console output is kept for the normal screen.
// - Pass-through: raw mode on the child's own screen; the child's output goes to the
//   terminal as it is, typed bytes go to the child as the terminal sent them, except the
//   keys the PC takes (the hotkey). DOS's console output goes to the terminal.
// The terminal is given back as it was on every way out: return, exit, fatal signals, and
// around a stop.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/host.h"
#include "platform/host/dos_console.h"
#include "platform/host/frame_output.h"
#include "platform/host/key_decoder.h"
#include "platform/host/terminal_child.h"
#include "platform/host/terminal_relay.h"
#include "platform/host/wait_set.h"

enum class TerminalMode { kNormalScreen, kEditorFrames, kPassThrough };

class TerminalHost : public Host {
 public:
  TerminalHost();
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // The terminal the host works in: standard input and output when both are one, else the
  // process's controlling terminal. False when there is neither.
  static bool terminalReachable();

  // The PC whose DOS console reads this host's keys.
  void attach(Pc& pc) { console_.attach(&pc); }

  // Takes the terminal (fds 0 and 1 when both are one, else /dev/tty) for the editor frames
  // or the pass-through, or gives it back for the normal screen. False, with the mode
  // unchanged, when there is no terminal. Only one host can hold the terminal at a time.
  bool setMode(TerminalMode mode);
  TerminalMode mode() const { return mode_; }
  // The mode to take when the PC first waits for the host (a poll that does not wait does
  // not count), so that what a program prints before that lands on the normal screen; any
  // setMode() cancels it.
  void setModeAtFirstWait(TerminalMode mode) { atFirstWait_ = mode; }

  // Pass-through: the child that owns the screen, and which keys the PC takes instead.
  void setChild(TerminalChild* child) {
    child_ = child;
    childEnded_ = false;
    waits_.forget();
  }
  TerminalChild* child() const { return child_; }
  // A key the PC takes goes to it only when the terminal can show the PC's screen (80x24 at
  // least); on a smaller one its press shows a notice of that instead, over the child's
  // screen, until the next key, and the child's screen comes back.
  void setKeyTap(std::function<bool(const KeyEvent&)> takes) { tap_ = std::move(takes); }
  const std::function<bool(const KeyEvent&)>& keyTap() const { return tap_; }
  // Runs as each wait starts, so that the program can choose the mode for it; false: nothing
  // more will come, and the wait says so at once.
  void setWaitHook(std::function<bool()> hook) { waitHook_ = std::move(hook); }
  const std::function<bool()>& waitHook() const { return waitHook_; }
  // One more descriptor the waits attend to while the host holds the terminal (the resident
  // pt's socket): when it is readable, ready runs; true from it ends the wait for the PC.
  // -1: none.
  void setWatch(int fd, std::function<bool()> ready) {
    watchFd_ = fd;
    watch_ = std::move(ready);
    waits_.forget();
  }

  // The terminal has hung up or cannot be read any more, or SIGHUP or SIGTERM asked the
  // program to end (the terminal is then the user's again).
  bool terminalGone() const { return gone_; }
  // That signal, 0 when none came.
  int endingSignal() const;
  // Whether the terminal answered for the kitty keyboard protocol.
  bool kittyKeyboard() const { return protocol_ == Protocol::kKitty; }
  // Rows and columns of the terminal.
  std::pair<int, int> terminalSize() const { return {rows_, cols_}; }
  // True once after each change of the terminal's size.
  bool takeResize();
  // The terminal has the rows and columns of the smallest screen the PC has. While it has
  // not, the editor frames show a notice in place of the PC's screen, and keys typed then
  // are dropped (the user cannot see what they would do).
  bool showsPcScreen() const;
  // The PC's screen gets the terminal's size (as the BIOS fits it: 80x24 at least, one page
  // of video memory at most), as at each pop-up; while the editor is up, a resize does it at
  // once and ends the wait for a key. True when the PC's screen changed its size.
  bool fitScreen(Pc& pc);
  // The next frame repaints the whole terminal.
  void repaint() { frames_.renderer().invalidate(); }

  // Host.
  uint64_t monotonicMicros() override;
  DateTime localNow() override;
  ConsoleDevice& console() override { return console_; }
  // In editor frames, presents a frame first. Then waits for a key for the PC, a resize or
  // the timeout (a resize in pass-through goes to the child and the wait goes on); in pass-through, carries the child's output and the typed bytes meanwhile.
  // False when the terminal is gone.
  bool wait(Pc& pc, int timeoutMs) override;
  void busy(Pc& pc) override;
  void speaker(bool on, uint32_t hz) override;
  void release() override { setMode(TerminalMode::kNormalScreen); }

 private:
  enum class Protocol { kUnknown, kKitty, kXterm };

  bool take();
  void giveBack();
  void startFrames();
  void stopFrames(bool leaveAlternate);
  void settleProtocol(uint64_t now);
  void updateSequences();
  void present(Pc& pc);
  void consoleOutput(const uint8_t* bytes, size_t n);
  bool pump(int timeoutMs, Pc* pc);
  void handleSignals(Pc* pc);
  bool pumpChild();
  void routeInput(Pc& pc);
  void readSize();
  void writeOut(std::string_view s);
  // The notice of a terminal too small, on a clear screen.
  void drawSizeNotice();
  void showSizeNotice();
  void endSizeNotice();

  TerminalMode mode_ = TerminalMode::kNormalScreen;
  std::optional<TerminalMode> atFirstWait_;
  bool held_ = false;  // the terminal is in raw mode
  bool overChild_ = false;  // the frames are drawn over the child's alternate screen
  bool ownFd_ = false;
  bool gone_ = false;
  bool speakerOn_ = false;
  bool resized_ = false;
  bool unfitted_ = false;  // the terminal's size changed since the PC's screen was fitted to it
  bool queried_ = false;
  bool wakeUp_ = false;  // the wait has something for the PC
  bool sizeNotice_ = false;    // pass-through: the notice is up until a key
  bool noticeInFrames_ = false;  // editor frames: the notice stands in for the PC's screen
  Protocol protocol_ = Protocol::kUnknown;
  uint64_t queryDeadline_ = 0;
  int rows_ = 24, cols_ = 80;
  int inFd_ = -1, outFd_ = -1;
  KeyDecoder decoder_;
  FrameOutput frames_;
  KeyboardConsole console_;
  std::string laterOutput_;  // DOS output kept for the normal screen
  TerminalChild* child_ = nullptr;
  TerminalRelay relay_;  // the child's output on its way to the terminal
  WaitSet waits_;
  bool childEnded_ = false;
  std::function<bool(const KeyEvent&)> tap_;
  std::function<bool()> waitHook_;
  int watchFd_ = -1;
  std::function<bool()> watch_;
};
