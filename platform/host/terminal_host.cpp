#include "platform/host/terminal_host.h"

#include "platform/host/host_clock.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// What the signal handlers need to give the terminal back; plain data, written with the
// signals blocked.
struct TerminalState {
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  int inFd = -1, outFd = -1, pipeWrite = -1;
  termios saved{}, raw{};
  char enterSeq[96] = {};
  size_t enterLen = 0;
  char leaveSeq[96] = {};
  size_t leaveLen = 0;
};
TerminalState g;

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kOtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction gPrevious[sizeof kFatalSignals / sizeof(int) + sizeof kOtherSignals / sizeof(int)];

// The modes enter() sets, without the keyboard protocol, which is pushed once.
constexpr char kScreenModes[] = "\x1b[?1049h\x1b=\x1b[?7l";
constexpr char kScreenModesOff[] = "\x1b[?7h\x1b>\x1b[0m\x1b[0 q\x1b[?25h\x1b[?1049l";

void writeRaw(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= size_t(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else if (w < 0 && errno == EAGAIN) {
      pollfd pfd{fd, POLLOUT, 0};
      ::poll(&pfd, 1, 100);
    } else {
      return;  // the terminal is gone
    }
  }
}

void wakeUp() {
  if (g.pipeWrite >= 0) {
    char b = 1;
    ssize_t r = ::write(g.pipeWrite, &b, 1);
    (void)r;
  }
}

// Async-signal-safe.
void giveBack() {
  if (!g.active) return;
  g.active = 0;
  writeRaw(g.outFd, g.leaveSeq, g.leaveLen);
  tcsetattr(g.inFd, TCSADRAIN, &g.saved);
}

void takeAgain(bool withModes) {
  tcsetattr(g.inFd, TCSADRAIN, &g.raw);
  g.active = 1;
  if (withModes) writeRaw(g.outFd, g.enterSeq, g.enterLen);
  g.continued = 1;
  wakeUp();
}

void unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void onFatal(int sig) {
  int saved = errno;
  giveBack();
  signal(sig, SIG_DFL);
  unblock(sig);
  raise(sig);
  errno = saved;
}

volatile sig_atomic_t gStopping = 0;

void onStop(int) {
  int saved = errno;
  bool was = g.active;
  giveBack();
  gStopping = 1;
  struct sigaction dfl{}, mine{};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &dfl, &mine);
  unblock(SIGTSTP);
  raise(SIGTSTP);
  // Running again.
  sigaction(SIGTSTP, &mine, nullptr);
  gStopping = 0;
  if (was) takeAgain(true);
  errno = saved;
}

void onContinue(int) {
  int saved = errno;
  // After a stop we did not see (SIGSTOP) the shell may have changed the modes.
  if (g.active && !gStopping) takeAgain(false);
  errno = saved;
}

void onResize(int) {
  int saved = errno;
  g.resized = 1;
  wakeUp();
  errno = saved;
}

void atExit() { giveBack(); }

void installHandlers() {
  size_t i = 0;
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onFatal;
  sa.sa_flags = SA_NODEFER | SA_RESETHAND;
  for (int sig : kFatalSignals) sigaction(sig, &sa, &gPrevious[i++]);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = onStop;
  sigaction(SIGTSTP, &sa, &gPrevious[i++]);
  sa.sa_handler = onContinue;
  sigaction(SIGCONT, &sa, &gPrevious[i++]);
  sa.sa_handler = onResize;
  sigaction(SIGWINCH, &sa, &gPrevious[i++]);
}

void restoreHandlers() {
  size_t i = 0;
  for (int sig : kFatalSignals) sigaction(sig, &gPrevious[i++], nullptr);
  for (int sig : kOtherSignals) sigaction(sig, &gPrevious[i++], nullptr);
}

void setSequence(char* dst, size_t& len, size_t cap, std::string_view s) {
  len = std::min(s.size(), cap);
  std::memcpy(dst, s.data(), len);
}

// Changes the state the handlers use with the signals held off.
template <class F>
void withSignalsBlocked(F f) {
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  f();
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Keypad digits send their own sequences, Esc is unambiguous, shifted keys come with the
// shifted character: 1 + 8 + 4.
constexpr char kKittyPush[] = "\x1b[>13u";
constexpr char kKittyPop[] = "\x1b[<u";
constexpr char kOtherKeysOn[] = "\x1b[>4;2m";
constexpr char kOtherKeysOff[] = "\x1b[>4;0m";
constexpr int kQueryTimeoutMs = 500;

}  // namespace

TerminalHost::~TerminalHost() { leave(); }

bool TerminalHost::enter() {
  if (active_ || g.inFd >= 0) return false;
  int in = -1, out = -1;
  if (isatty(0) && isatty(1)) {
    in = 0;
    out = 1;
  } else {
    in = out = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (in < 0) return false;
    ownFd_ = true;
  }
  termios saved{};
  int fds[2];
  if (tcgetattr(in, &saved) != 0 || pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    if (ownFd_) ::close(in);
    ownFd_ = false;
    return false;
  }
  termios raw = saved;
  raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~tcflag_t(OPOST);
  raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;

  inFd_ = in;
  outFd_ = out;
  pipeRead_ = fds[0];
  static bool registered = false;
  if (!registered) {
    std::atexit(atExit);
    registered = true;
  }
  withSignalsBlocked([&] {
    g.inFd = in;
    g.outFd = out;
    g.pipeWrite = fds[1];
    g.saved = saved;
    g.raw = raw;
    g.resized = 0;
    g.continued = 0;
    setSequence(g.enterSeq, g.enterLen, sizeof g.enterSeq, kScreenModes);
    setSequence(g.leaveSeq, g.leaveLen, sizeof g.leaveSeq, kScreenModesOff);
    installHandlers();
    tcsetattr(in, TCSADRAIN, &raw);
    g.active = 1;
  });
  active_ = true;
  gone_ = false;
  decoder_ = KeyDecoder(saved.c_cc[VERASE]);
  writeOut(kScreenModes);

  // Does the terminal speak the kitty keyboard protocol? Its answer to CSI ? u comes before
  // the device attributes, which every terminal answers.
  writeOut("\x1b[?u\x1b[c");
  uint64_t until = monotonicMicros() + kQueryTimeoutMs * 1000ull;
  while (!decoder_.deviceAttributesSeen()) {
    uint64_t now = monotonicMicros();
    if (now >= until) break;
    if (!pump(int((until - now + 999) / 1000), nullptr)) break;
  }
  kitty_ = decoder_.kittyFlags().has_value();
  std::string enterSeq = std::string(kScreenModes) + (kitty_ ? kKittyPush : kOtherKeysOn);
  std::string leaveSeq = std::string(kitty_ ? kKittyPop : kOtherKeysOff) + kScreenModesOff;
  withSignalsBlocked([&] {
    setSequence(g.enterSeq, g.enterLen, sizeof g.enterSeq, enterSeq);
    setSequence(g.leaveSeq, g.leaveLen, sizeof g.leaveSeq, leaveSeq);
  });
  writeOut(kitty_ ? kKittyPush : kOtherKeysOn);
  readSize();
  resized_ = false;
  renderer_.invalidate();
  return true;
}

void TerminalHost::leave() {
  if (!active_) return;
  withSignalsBlocked([&] {
    giveBack();
    restoreHandlers();
    ::close(g.pipeWrite);
    g.pipeWrite = -1;
    g.inFd = g.outFd = -1;
  });
  ::close(pipeRead_);
  pipeRead_ = -1;
  if (ownFd_) ::close(inFd_);
  ownFd_ = false;
  inFd_ = outFd_ = -1;
  active_ = false;
}

uint64_t TerminalHost::monotonicMicros() { return hostMonotonicMicros(); }

DateTime TerminalHost::localNow() { return hostLocalNow(); }

void TerminalHost::writeOut(std::string_view s) {
  if (active_ && !s.empty()) writeRaw(outFd_, s.data(), s.size());
}

void TerminalHost::readSize() {
  winsize ws{};
  if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    if (ws.ws_row != rows_ || ws.ws_col != cols_) resized_ = true;
    rows_ = ws.ws_row;
    cols_ = ws.ws_col;
  }
  renderer_.setTerminalSize(rows_, cols_);
}

bool TerminalHost::takeResize() {
  bool r = resized_;
  resized_ = false;
  return r;
}

void TerminalHost::handleSignals(Pc* pc) {
  char buf[64];
  while (::read(pipeRead_, buf, sizeof buf) > 0) {
  }
  bool again = false;
  if (g.resized) {
    g.resized = 0;
    readSize();
    renderer_.invalidate();
    again = true;
  }
  if (g.continued) {
    g.continued = 0;
    readSize();
    renderer_.invalidate();
    again = true;
  }
  if (again && pc && frames_) present(*pc);
}

// One round: waits up to timeoutMs (shortened for a pending Esc) for bytes or a signal and
// decodes what came. False when the terminal is gone.
bool TerminalHost::pump(int timeoutMs, Pc* pc) {
  if (!active_ || gone_) return false;
  if (auto dl = decoder_.deadline()) {
    uint64_t now = monotonicMicros();
    int untilEsc = *dl > now ? int((*dl - now + 999) / 1000) : 0;
    if (timeoutMs < 0 || untilEsc < timeoutMs) timeoutMs = untilEsc;
  }
  pollfd fds[2] = {{inFd_, POLLIN, 0}, {pipeRead_, POLLIN, 0}};
  int n = ::poll(fds, 2, timeoutMs);
  if (n < 0 && errno != EINTR) {
    gone_ = true;
    return false;
  }
  if (n > 0 && (fds[1].revents & POLLIN)) handleSignals(pc);
  if (g.resized || g.continued) handleSignals(pc);
  if (n > 0 && fds[0].revents) {
    char buf[4096];
    ssize_t r = ::read(inFd_, buf, sizeof buf);
    if (r > 0) {
      decoder_.feed(std::string_view(buf, size_t(r)), monotonicMicros());
    } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
      gone_ = true;
      return false;
    }
  }
  decoder_.flush(monotonicMicros());
  return true;
}

bool TerminalHost::wait(Pc& pc, int timeoutMs) {
  if (!active_ || gone_) return false;
  if (frames_) present(pc);
  uint64_t start = monotonicMicros();
  for (;;) {
    bool delivered = false;
    while (auto ev = decoder_.nextKey()) {
      pc.pressKey(*ev);
      delivered = true;
    }
    if (delivered) return true;
    int remaining = -1;
    if (timeoutMs >= 0) {
      uint64_t spent = (monotonicMicros() - start) / 1000;
      if (spent >= uint64_t(timeoutMs)) return true;
      remaining = int(uint64_t(timeoutMs) - spent);
    }
    if (!pump(remaining, &pc)) return false;
  }
}

void TerminalHost::present(Pc& pc) {
  if (!active_ || gone_) return;
  std::string out;
  renderer_.render(pc.mem, out);
  writeOut(out);
}

void TerminalHost::speaker(bool on, uint32_t) {
  if (on && !speakerOn_) writeOut("\a");
  speakerOn_ = on;
}

void TerminalHost::write(const uint8_t* bytes, size_t n) {
  writeOut(std::string_view(reinterpret_cast<const char*>(bytes), n));
  // The terminal no longer shows what the shadow says.
  renderer_.invalidate();
}

bool TerminalHost::inputReady() {
  if (!consoleInput_.empty() || decoder_.hasInput()) return true;
  if (!pump(0, nullptr)) return false;
  return decoder_.hasInput();
}

int TerminalHost::readByte() {
  for (;;) {
    if (!consoleInput_.empty()) {
      int c = consoleInput_.front();
      consoleInput_.pop_front();
      return c;
    }
    if (auto ev = decoder_.nextKey()) {
      if (ev->ch == 0 || (ev->ch == 0xE0 && ev->scan != 0)) {
        consoleInput_.push_back(0);
        consoleInput_.push_back(ev->scan);
      } else {
        consoleInput_.push_back(ev->ch);
      }
      continue;
    }
    if (!pump(-1, nullptr)) return -1;
  }
}
