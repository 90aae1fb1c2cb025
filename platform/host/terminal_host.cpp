#include "platform/host/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/bios/bios.h"
#include "platform/host/host_clock.h"
#include "platform/host/terminal_signals.h"
#include "platform/host/write_all.h"
#include "platform/pc.h"

namespace {

// The screen modes of the editor frames, without the keyboard protocol: the alternate
// screen, and a terminal that draws as the frames expect whatever the program under the
// editor had set (no scroll region, origin mode, margins, insert mode, automatic newline,
// reverse screen or other character set; the program gets its own modes back after), and
// bracketed paste, so that pasted text is told from typed keys.
constexpr char kAlternateOn[] = "\x1b[?1049h";
constexpr char kAlternateOff[] = "\x1b[?1049l";
constexpr char kScreenModes[] =
    "\x1b=\x1b[?7l\x1b[r\x1b[?6l\x1b[?69l\x1b[4l\x1b[20l\x1b[?5l\x1b(B\x1b)B\x0f\x1b[?2004h";
constexpr char kScreenModesOff[] = "\x1b[?2004l\x1b[?7h\x1b>\x1b[0m\x1b[0 q\x1b[?25h";

// Does the terminal speak the kitty keyboard protocol? Its answer to CSI ? u comes before
// the device attributes, which every terminal answers. Frames go out while the answer is
// on its way; a terminal that answers nothing gets xterm's keys after a while.
constexpr char kKeyboardQuery[] = "\x1b[?u\x1b[c";
constexpr uint64_t kQueryTimeoutMicros = 500000;
// Keypad digits send their own sequences, Esc is unambiguous, shifted keys come with the
// shifted character: 1 + 8 + 4.
constexpr char kKittyPush[] = "\x1b[>13u";
constexpr char kKittyPop[] = "\x1b[<u";
constexpr char kOtherKeysOn[] = "\x1b[>4;2m";
constexpr char kOtherKeysOff[] = "\x1b[>4;0m";

// What a terminal smaller than the PC's smallest screen shows at the hotkey, and in place of
// the editor while it is too small.
constexpr char kSizeNotice[] = "the editor needs a terminal of at least 80x24";

}  // namespace

TerminalHost::TerminalHost()
    : console_([this](const uint8_t* bytes, size_t n) { consoleOutput(bytes, n); }) {}

TerminalHost::~TerminalHost() { setMode(TerminalMode::kNormalScreen); }

uint64_t TerminalHost::monotonicMicros() { return hostMonotonicMicros(); }

namespace {

bool standardIsTerminal() { return isatty(0) && isatty(1); }
int openControllingTerminal() { return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }

}  // namespace

bool TerminalHost::terminalReachable() {
  if (standardIsTerminal()) return true;
  int fd = openControllingTerminal();
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

DateTime TerminalHost::localNow() { return hostLocalNow(); }

bool TerminalHost::take() {
  if (held_) return true;
  // After SIGHUP or SIGTERM the terminal stays the user's.
  if (terminal_signals::endingSignal()) return false;
  int in = -1, out = -1;
  bool own = false;
  if (standardIsTerminal()) {
    in = 0;
    out = 1;
  } else {
    in = out = openControllingTerminal();
    if (in < 0) return false;
    own = true;
  }
  termios saved{};
  bool ok = tcgetattr(in, &saved) == 0;
  termios raw = saved;
  raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~tcflag_t(OPOST);
  raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // What the program printed so far comes before anything of ours.
  std::fflush(stdout);
  if (!ok || !terminal_signals::claim(in, out, saved, raw)) {
    if (own) ::close(in);
    return false;
  }
  inFd_ = in;
  outFd_ = out;
  ownFd_ = own;
  held_ = true;
  gone_ = false;
  decoder_ = KeyDecoder(saved.c_cc[VERASE]);
  readSize();
  resized_ = false;
  return true;
}

void TerminalHost::giveBack() {
  if (!held_) return;
  relay_.stop();  // the child's output is on the terminal before it changes hands
  terminal_signals::release();
  waits_.forget();  // the terminal's descriptor may be closed now
  if (ownFd_) ::close(inFd_);
  ownFd_ = false;
  inFd_ = outFd_ = -1;
  held_ = false;
}

bool TerminalHost::setMode(TerminalMode mode) {
  atFirstWait_.reset();
  if (mode == mode_) return true;
  if (sizeNotice_) endSizeNotice();
  if (mode != TerminalMode::kNormalScreen && !take()) return false;
  bool fromFrames = mode_ == TerminalMode::kEditorFrames;
  bool toChild = mode == TerminalMode::kPassThrough && child_;
  if (fromFrames) stopFrames(!(overChild_ && toChild));
  // Over a child on the alternate screen the frames take that screen as it is.
  overChild_ = mode == TerminalMode::kEditorFrames && mode_ == TerminalMode::kPassThrough && child_ &&
               child_->onAlternateScreen();
  mode_ = mode;
  if (fromFrames && mode == TerminalMode::kPassThrough && child_) {
    std::string screen;
    child_->screen(screen);
    writeOut(screen);
  }
  if (mode == TerminalMode::kEditorFrames) {
    startFrames();
    return true;
  }
  if (mode == TerminalMode::kNormalScreen) giveBack();
  // What DOS printed while the editor held the screen follows on the screen it left for.
  if (!laterOutput_.empty()) {
    std::string text = std::move(laterOutput_);
    laterOutput_.clear();
    consoleOutput(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  return true;
}

void TerminalHost::startFrames() {
  writeOut(std::string(overChild_ ? "" : kAlternateOn) + kScreenModes);
  if (!queried_) {
    queried_ = true;
    writeOut(kKeyboardQuery);
    queryDeadline_ = monotonicMicros() + kQueryTimeoutMicros;
  } else if (protocol_ != Protocol::kUnknown) {
    writeOut(kittyKeyboard() ? kKittyPush : kOtherKeysOn);
  }
  updateSequences();
  readSize();
  frames_.renderer().invalidate();
}

void TerminalHost::stopFrames(bool leaveAlternate) {
  std::string off;
  if (protocol_ != Protocol::kUnknown) off = kittyKeyboard() ? kKittyPop : kOtherKeysOff;
  writeOut(off + kScreenModesOff + (leaveAlternate ? kAlternateOff : ""));
  terminal_signals::setSequences("", "");
}

void TerminalHost::updateSequences() {
  if (mode_ != TerminalMode::kEditorFrames) return;
  std::string on, off;
  if (protocol_ != Protocol::kUnknown) {
    on = kittyKeyboard() ? kKittyPush : kOtherKeysOn;
    off = kittyKeyboard() ? kKittyPop : kOtherKeysOff;
  }
  // Around a stop and on the way out the screens are switched in any case: the terminal is
  // left on its main screen, and back from a stop the frames have a screen of their own.
  terminal_signals::setSequences(kAlternateOn + (kScreenModes + on), off + kScreenModesOff + kAlternateOff);
}

void TerminalHost::settleProtocol(uint64_t now) {
  if (!queried_ || protocol_ != Protocol::kUnknown) return;
  if (decoder_.kittyFlags()) {
    protocol_ = Protocol::kKitty;
  } else if (decoder_.deviceAttributesSeen() || now >= queryDeadline_) {
    protocol_ = Protocol::kXterm;
  } else {
    return;
  }
  if (mode_ == TerminalMode::kEditorFrames) writeOut(kittyKeyboard() ? kKittyPush : kOtherKeysOn);
  updateSequences();
}

void TerminalHost::consoleOutput(const uint8_t* bytes, size_t n) {
  switch (mode_) {
    case TerminalMode::kEditorFrames:
      laterOutput_.append(reinterpret_cast<const char*>(bytes), n);
      return;
    case TerminalMode::kPassThrough:
      writeOut(std::string_view(reinterpret_cast<const char*>(bytes), n));
      return;
    case TerminalMode::kNormalScreen:
      // DOS prints a character at a time: whole lines go out, and the rest of a line when
      // the program waits, the terminal changes hands or pt ends.
      std::fwrite(bytes, 1, n, stdout);
      if (std::memchr(bytes, '\n', n)) std::fflush(stdout);
      return;
  }
}

void TerminalHost::writeOut(std::string_view s) {
  if (!held_ || gone_ || s.empty()) return;
  relay_.flush();  // after the child's output that came before
  writeAll(outFd_, s.data(), s.size());
}

void TerminalHost::readSize() {
  winsize ws{};
  if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    if (ws.ws_row != rows_ || ws.ws_col != cols_) resized_ = unfitted_ = true;
    rows_ = ws.ws_row;
    cols_ = ws.ws_col;
  }
  frames_.renderer().setTerminalSize(rows_, cols_);
}

int TerminalHost::endingSignal() const { return terminal_signals::endingSignal(); }

bool TerminalHost::takeResize() {
  bool r = resized_;
  resized_ = false;
  return r;
}

void TerminalHost::handleSignals(Pc* pc) {
  terminal_signals::Events e = terminal_signals::takeEvents();
  // Asked to end (or hung up): the terminal is the user's again, nothing more comes from it.
  if (terminal_signals::endingSignal()) gone_ = true;
  if (gone_ || (!e.resized && !e.continued)) return;
  readSize();
  frames_.renderer().invalidate();
  noticeInFrames_ = false;
  if (sizeNotice_) drawSizeNotice();
  // The child has the new size at once, while the editor is up too.
  if (child_ && !childEnded_) child_->resized(rows_, cols_);
  if (pc && mode_ == TerminalMode::kEditorFrames) {
    // The editor follows while it is up: the PC's screen gets the rows, and the wait ends
    // so that the editor lays its screen out again before it waits on.
    fitScreen(*pc);
    wakeUp_ = true;
    present(*pc);
  }
}

bool TerminalHost::showsPcScreen() const {
  return rows_ >= bios::kMinScreenRows && cols_ >= bios::kMinScreenColumns;
}

void TerminalHost::drawSizeNotice() { writeOut(std::string("\x1b[0m\x1b[H\x1b[2J\x1b[?25l") + kSizeNotice); }

void TerminalHost::showSizeNotice() {
  sizeNotice_ = true;
  // The screen of the frames, over the child's alternate screen where it has one; the
  // child's output waits meanwhile.
  overChild_ = child_ && child_->onAlternateScreen();
  writeOut(std::string(overChild_ ? "" : kAlternateOn) + kScreenModes);
  drawSizeNotice();
}

void TerminalHost::endSizeNotice() {
  sizeNotice_ = false;
  writeOut(std::string(kScreenModesOff) + (overChild_ ? "" : kAlternateOff));
  overChild_ = false;
  if (child_) {
    std::string screen;
    child_->screen(screen);
    writeOut(screen);
  }
}

bool TerminalHost::fitScreen(Pc& pc) {
  unfitted_ = false;
  if (!pc.bios()) return false;
  const bios::ScreenSize before = pc.bios()->displayScreen();
  pc.bios()->setDisplaySize(rows_, cols_);
  return pc.bios()->displayScreen() != before;
}

// Carries what the child wrote to the terminal. False once its output has ended.
bool TerminalHost::pumpChild() {
  char buf[65536];
  ssize_t r = ::read(child_->outputFd(), buf, sizeof buf);
  if (r > 0) {
    std::string_view bytes(buf, size_t(r));
    if (held_ && !gone_) relay_.pass(outFd_, buf, size_t(r));
    child_->sawOutput(bytes);
    return true;
  }
  if (r < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  childEnded_ = true;
  child_->ended();
  return false;
}

// One round: waits up to timeoutMs (shortened for a pending Esc or an unanswered query) for
// bytes, the child's output or a signal, and takes what came. False when the terminal is
// gone.
bool TerminalHost::pump(int timeoutMs, Pc* pc) {
  if (!held_ || gone_) return false;
  uint64_t now = monotonicMicros();
  auto shorten = [&](uint64_t at) {
    int ms = at > now ? int((at - now + 999) / 1000) : 0;
    if (timeoutMs < 0 || ms < timeoutMs) timeoutMs = ms;
  };
  if (auto dl = decoder_.deadline()) shorten(*dl);
  if (queried_ && protocol_ == Protocol::kUnknown) shorten(queryDeadline_);
  enum { kTerminal, kWake, kChildOutput, kChildExit, kWatch };
  WaitSet::Fds fds = {inFd_, terminal_signals::wakeFd(), -1, -1, watch_ ? watchFd_ : -1};
  bool withChild = mode_ == TerminalMode::kPassThrough && child_ && !childEnded_ && !sizeNotice_;
  if (withChild) {
    fds[kChildOutput] = child_->outputFd();
    fds[kChildExit] = child_->exitFd();  // -1 where the system gives none
  }
  WaitSet::Ready ready;
  int n = waits_.wait(fds, timeoutMs, ready);
  if (n < 0 && errno != EINTR) {
    gone_ = true;
    return false;
  }
  // The wake-up descriptor is read only when a signal made it readable: output passed
  // through comes in small pieces, each a round of its own.
  if (n < 0 || ready[kWake]) terminal_signals::clearWake();
  handleSignals(pc);
  if (gone_) return false;
  if (withChild && ready[kChildOutput] && !pumpChild()) wakeUp_ = true;
  if (ready[kWatch] && watch_ && watch_()) wakeUp_ = true;
  if (withChild && ready[kChildExit] && !childEnded_) {
    // Ended, though something else may still hold its terminal open.
    childEnded_ = true;
    child_->ended();
    wakeUp_ = true;
  }
  if (ready[kTerminal]) {
    char buf[4096];
    ssize_t r = ::read(inFd_, buf, sizeof buf);
    if (r > 0) {
      decoder_.feed(std::string_view(buf, size_t(r)), monotonicMicros());
    } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
      gone_ = true;
      return false;
    }
  }
  now = monotonicMicros();
  decoder_.flush(now);
  settleProtocol(now);
  return true;
}

// Hands what the terminal sent to whoever it is for: keys to the PC, in pass-through the
// rest to the child as it came.
void TerminalHost::routeInput(Pc& pc) {
  while (auto piece = decoder_.next()) {
    if (piece->reply && protocol_ == Protocol::kUnknown) continue;  // the answer to our query
    const bool press = (piece->key && !(piece->key->scan & 0x80)) || piece->lacking;
    if (mode_ == TerminalMode::kPassThrough && child_) {
      if (sizeNotice_) {
        if (press) endSizeNotice();  // the key only ends the notice
      } else if (piece->key && piece->key->origin == KeyOrigin::kTyped && tap_ && tap_(*piece->key)) {
        // Pasted text is the child's, whatever keys it holds.
        if (showsPcScreen()) {
          pc.pressKey(*piece->key);
          wakeUp_ = true;
        } else if (press) {
          showSizeNotice();
        }
      } else {
        child_->typed(piece->raw);
      }
    } else if (mode_ == TerminalMode::kEditorFrames && !showsPcScreen()) {
      continue;  // nothing typed where the editor cannot be seen
    } else if (piece->key) {
      pc.pressKey(*piece->key);
      wakeUp_ = true;
    } else if (piece->lacking) {
      writeOut("\a");  // refused, as a full keyboard buffer beeps: no byte would be right
    }
  }
}

bool TerminalHost::wait(Pc& pc, int timeoutMs) {
  if (waitHook_ && !waitHook_()) return false;
  // A poll for a key is no wait: the screen changes hands only when the PC waits.
  if (atFirstWait_ && timeoutMs != 0) setMode(*atFirstWait_);
  if (mode_ == TerminalMode::kNormalScreen) {
    std::fflush(stdout);
    // Nothing comes from a terminal the host does not hold; only time passes.
    if (timeoutMs < 0) return false;
    ::poll(nullptr, 0, timeoutMs);
    return true;
  }
  if (gone_) return false;
  if (mode_ == TerminalMode::kEditorFrames) {
    // A size the terminal took while the frames were away (a program the editor ran had
    // the terminal): the PC's screen gets it, and the wait ends at once, so that the editor
    // lays its screen out again before it waits on.
    if (unfitted_ && fitScreen(pc)) return true;
    present(pc);
  }
  uint64_t start = monotonicMicros();
  wakeUp_ = false;
  bool alive = true;
  for (;;) {
    routeInput(pc);
    if (wakeUp_) break;
    int remaining = -1;
    if (timeoutMs >= 0) {
      uint64_t spent = (monotonicMicros() - start) / 1000;
      if (spent >= uint64_t(timeoutMs)) break;
      remaining = int(uint64_t(timeoutMs) - spent);
    }
    if (!pump(remaining, &pc)) {
      alive = false;
      break;
    }
  }
  frames_.busyFrom(monotonicMicros());
  return alive;
}

void TerminalHost::present(Pc& pc) {
  if (!held_ || gone_) return;
  if (!showsPcScreen()) {
    if (!noticeInFrames_) drawSizeNotice();
    noticeInFrames_ = true;
    frames_.renderer().invalidate();  // the whole screen when the terminal is large enough
    return;
  }
  noticeInFrames_ = false;
  std::string out;
  frames_.frame(pc.mem, monotonicMicros(), out);
  writeOut(out);
}

void TerminalHost::busy(Pc& pc) {
  if (mode_ != TerminalMode::kEditorFrames || gone_) return;
  if (frames_.busyFrameDue(monotonicMicros())) present(pc);
}

void TerminalHost::speaker(bool on, uint32_t) {
  if (on && !speakerOn_) writeOut("\a");
  speakerOn_ = on;
}
