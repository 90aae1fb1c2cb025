#include "platform/host/terminal_signals.h"

#include "platform/host/write_all.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace terminal_signals {
namespace {

// What the signal handlers need to give the terminal back; plain data, written with the
// signals blocked.
struct TerminalState {
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  volatile sig_atomic_t ending = 0;  // the signal that asks the program to end, 0 before one
  volatile sig_atomic_t terms = 0;   // SIGTERMs seen
  int inFd = -1, outFd = -1, pipeRead = -1, pipeWrite = -1;
  termios saved{}, raw{};
  char enterSeq[96] = {};
  size_t enterLen = 0;
  char leaveSeq[96] = {};
  size_t leaveLen = 0;
};
TerminalState g;

constexpr int kFatalSignals[] = {SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// The terminal hanging up and a request to end: the program ends on its own, after it has
// kept what would be lost.
constexpr int kEndingSignals[] = {SIGHUP, SIGTERM};
constexpr int kOtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction gPrevious[sizeof kFatalSignals / sizeof(int) + sizeof kEndingSignals / sizeof(int) +
                           sizeof kOtherSignals / sizeof(int)];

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
  writeAll(g.outFd, g.leaveSeq, g.leaveLen);
  tcsetattr(g.inFd, TCSADRAIN, &g.saved);
}

void takeAgain(bool withModes) {
  tcsetattr(g.inFd, TCSADRAIN, &g.raw);
  g.active = 1;
  if (withModes) writeAll(g.outFd, g.enterSeq, g.enterLen);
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

// The terminal goes back to the user at once. A hang-up often comes twice (from the
// terminal and from the shell that ran the program); a second SIGTERM ends the program
// without waiting.
void onEnding(int sig) {
  int saved = errno;
  giveBack();
  if (sig == SIGTERM && g.terms != 0) {
    signal(sig, SIG_DFL);
    unblock(sig);
    raise(sig);
  }
  if (sig == SIGTERM) g.terms = 1;
  if (!g.ending) g.ending = sig;
  wakeUp();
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
  sa.sa_handler = onEnding;
  sa.sa_flags = SA_RESTART;
  for (int sig : kEndingSignals) sigaction(sig, &sa, &gPrevious[i++]);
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
  for (int sig : kEndingSignals) sigaction(sig, &gPrevious[i++], nullptr);
  for (int sig : kOtherSignals) sigaction(sig, &gPrevious[i++], nullptr);
}

void copySequence(char* dst, size_t& len, size_t cap, std::string_view s) {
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

}  // namespace

bool claim(int inFd, int outFd, const termios& saved, const termios& raw) {
  if (g.inFd >= 0) return false;
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  static bool registered = false;
  if (!registered) {
    std::atexit(atExit);
    registered = true;
  }
  withSignalsBlocked([&] {
    g.inFd = inFd;
    g.outFd = outFd;
    g.pipeRead = fds[0];
    g.pipeWrite = fds[1];
    g.saved = saved;
    g.raw = raw;
    g.resized = 0;
    g.continued = 0;
    g.enterLen = g.leaveLen = 0;
    installHandlers();
    tcsetattr(inFd, TCSADRAIN, &raw);
    g.active = 1;
  });
  return true;
}

void release() {
  if (g.inFd < 0) return;
  int pipeRead = g.pipeRead;
  withSignalsBlocked([&] {
    giveBack();
    restoreHandlers();
    ::close(g.pipeWrite);
    g.pipeWrite = g.pipeRead = -1;
    g.inFd = g.outFd = -1;
  });
  ::close(pipeRead);
}

void setSequences(std::string_view enter, std::string_view leave) {
  withSignalsBlocked([&] {
    copySequence(g.enterSeq, g.enterLen, sizeof g.enterSeq, enter);
    copySequence(g.leaveSeq, g.leaveLen, sizeof g.leaveSeq, leave);
  });
}

int wakeFd() { return g.pipeRead; }

void clearWake() {
  char buf[64];
  if (g.pipeRead >= 0) {
    while (::read(g.pipeRead, buf, sizeof buf) > 0) {
    }
  }
}

Events takeEvents() {
  Events e;
  if (g.resized) {
    g.resized = 0;
    e.resized = true;
  }
  if (g.continued) {
    g.continued = 0;
    e.continued = true;
  }
  return e;
}

int endingSignal() { return g.ending; }

}  // namespace terminal_signals
