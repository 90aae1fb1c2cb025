#include "platform/host/terminal_host.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/bios/bios.h"
#include "platform/pc.h"

namespace {

// A PC with a BIOS on the terminal host, in editor frames: its DOS console reads the keys
// from the keyboard ring.
struct TerminalPc {
  TerminalHost host;
  Pc pc{host};

  TerminalPc() {
    pc.setBios(std::make_unique<bios::Bios>(pc, bios::BiosConfig{}));
    pc.bios()->install();
    host.attach(pc);
  }
  bool start() { return host.setMode(TerminalMode::kEditorFrames); }
  int readByte() { return host.console().readByte(); }
};

// Straight to the terminal, past the host.
void say(const char* text) { ssize_t n = write(1, text, strlen(text)); (void)n; }

// A pseudo-terminal whose slave end becomes the controlling terminal of a child.
struct Pty {
  int master = -1, slave = -1;
  termios original{};
  std::string output;  // everything the child wrote so far

  Pty() {
    winsize ws{};
    ws.ws_row = 24;
    ws.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) == 0) tcgetattr(master, &original);
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  // In the child: the terminal on fds 0, 1 and 2, and its controlling terminal unless said.
  void becomeTerminal(bool controlling = true) {
    close(master);
    setsid();
    if (controlling) ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
  }
  // Reads until the output holds text after position from; false after a few seconds.
  bool readUntil(const std::string& text, size_t from = 0) {
    for (int i = 0; i < 100; ++i) {
      if (output.find(text, from) != std::string::npos) return true;
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char buf[4096];
        ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) output.append(buf, size_t(n));
      }
    }
    return output.find(text, from) != std::string::npos;
  }
  // Forks a child with this terminal on fds 0, 1 and 2 that runs body; what body returns is
  // its exit code.
  pid_t child(const std::function<int()>& body, bool controlling = true) {
    pid_t pid = fork();
    if (pid == 0) {
      becomeTerminal(controlling);
      _exit(body());
    }
    return pid;
  }
  void type(const std::string& s) { ASSERT_EQ(write(master, s.data(), s.size()), ssize_t(s.size())); }
  // The kitty query is answered (or not) like a terminal would.
  void answerQueries(bool kitty) {
    ASSERT_TRUE(readUntil("\x1b[?u\x1b[c")) << "no keyboard query";
    type(kitty ? "\x1b[?0u\x1b[?62c" : "\x1b[?62c");
  }
  termios now() const {
    termios t{};
    tcgetattr(master, &t);
    return t;
  }
};

// The child's exit code; -1 when it did not exit by itself.
int exitCode(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool isRaw(const termios& t) {
  return !(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) && !(t.c_oflag & OPOST) && !(t.c_iflag & ICRNL);
}

void expectRestored(const Pty& pty) {
  termios t = pty.now();
  EXPECT_EQ(t.c_lflag, pty.original.c_lflag);
  EXPECT_EQ(t.c_iflag, pty.original.c_iflag);
  EXPECT_EQ(t.c_oflag, pty.original.c_oflag);
  EXPECT_EQ(t.c_cflag, pty.original.c_cflag);
}

struct ExitCase {
  const char* name;
  bool kitty;
  std::function<void()> end;  // how the program leaves while holding the terminal
  int signal;                 // the signal it dies of, or 0
  int status;                 // else its exit status
  int ending = 0;             // a signal that asks it to end: it goes on, told so by the host
};

const ExitCase kExits[] = {
    {"return", false, [] {}, 0, 0},
    {"exit", true, [] { std::exit(7); }, 0, 7},
    {"SIGTERM", false, [] { raise(SIGTERM); }, 0, 0, SIGTERM},
    {"SIGTERM kitty", true, [] { raise(SIGTERM); }, 0, 0, SIGTERM},
    // A hang-up often comes twice; the second changes nothing.
    {"SIGHUP", false, [] { raise(SIGHUP); raise(SIGHUP); }, 0, 0, SIGHUP},
    // A second SIGTERM does not wait for the program.
    {"SIGTERM twice", false, [] { raise(SIGTERM); raise(SIGTERM); }, SIGTERM, 0},
    {"SIGINT", false, [] { kill(getpid(), SIGINT); }, SIGINT, 0},
    {"SIGSEGV", true, [] { raise(SIGSEGV); }, SIGSEGV, 0},
    {"abort", false, [] { std::abort(); }, SIGABRT, 0},
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class TerminalHostExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(TerminalHostExit, GivesTheTerminalBack) {
  const ExitCase& c = GetParam();
  Pty pty;
  ASSERT_GE(pty.master, 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    pty.becomeTerminal();
    {
      TerminalPc t;
      if (!t.start()) _exit(90);
      say("READY");
      if (t.readByte() != 'g') _exit(91);
      c.end();
      // Asked to end: the terminal is the user's at once, the host reads nothing more and
      // says which signal came.
      if (c.ending && (t.readByte() != -1 || !t.host.terminalGone())) _exit(92);
      if (t.host.endingSignal() != c.ending) _exit(93);
    }
    _exit(0);
  }
  pty.answerQueries(c.kitty);
  ASSERT_TRUE(pty.readUntil("READY"));
  EXPECT_NE(pty.output.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(pty.output.find("\x1b[?2004h"), std::string::npos) << "bracketed paste";
  // The keyboard protocol follows the answer.
  ASSERT_TRUE(pty.readUntil(c.kitty ? "\x1b[>13u" : "\x1b[>4;2m"));
  size_t ready = pty.output.size();
  EXPECT_TRUE(isRaw(pty.now())) << "raw mode while the host runs";
  pty.type("g");

  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  if (c.signal) {
    ASSERT_TRUE(WIFSIGNALED(status)) << c.name << " status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
  } else {
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), c.status);
  }
  expectRestored(pty);
  // The modes are undone in reverse order, ending on the main screen.
  EXPECT_TRUE(pty.readUntil("\x1b[?1049l", ready)) << c.name;
  size_t keyboard = pty.output.find(c.kitty ? "\x1b[<u" : "\x1b[>4;0m", ready);
  size_t cursor = pty.output.find("\x1b[?25h", ready);
  size_t screen = pty.output.find("\x1b[?1049l", ready);
  size_t paste = pty.output.find("\x1b[?2004l", ready);
  EXPECT_LT(paste, screen);
  EXPECT_LT(keyboard, cursor);
  EXPECT_LT(cursor, screen);
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalHostExit, ::testing::ValuesIn(kExits),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n) if (!isalnum(uint8_t(ch))) ch = '_';
                           return n;
                         });

// A stop gives the terminal back; continuing takes it again and repaints. The host runs in
// a process group of its own under a session leader, so that the stop is not discarded as
// it would be for an orphaned group.
TEST(TerminalHostTest, StopAndContinue) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  int stopped[2], go[2];
  ASSERT_EQ(pipe(stopped), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    pty.becomeTerminal();
    pid_t host = fork();
    if (host == 0) {
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      if (tcsetpgrp(0, getpid()) != 0) _exit(88);
      signal(SIGTTOU, SIG_DFL);
      if (tcgetpgrp(0) != getpid()) _exit(89);
      TerminalPc t;
      if (!t.start()) _exit(90);
      say("READY");
      if (t.readByte() != 's') _exit(91);
      raise(SIGTSTP);
      say("BACK");
      if (t.readByte() != 'q') _exit(92);
      t.host.setMode(TerminalMode::kNormalScreen);
      _exit(0);
    }
    int st = 0;
    if (waitpid(host, &st, WUNTRACED) != host || !WIFSTOPPED(st)) _exit(80);
    if (write(stopped[1], "S", 1) != 1) _exit(81);
    char b;
    if (read(go[0], &b, 1) != 1) _exit(82);
    kill(host, SIGCONT);
    if (waitpid(host, &st, 0) != host) _exit(83);
    _exit(WIFEXITED(st) ? WEXITSTATUS(st) : 100 + WTERMSIG(st));
  }
  pty.answerQueries(false);
  ASSERT_TRUE(pty.readUntil("READY"));
  ASSERT_TRUE(pty.readUntil("\x1b[>4;2m"));
  size_t ready = pty.output.size();
  EXPECT_TRUE(isRaw(pty.now()));
  pty.type("s");
  char b = 0;
  ASSERT_EQ(read(stopped[0], &b, 1), 1);
  expectRestored(pty);
  EXPECT_TRUE(pty.readUntil("\x1b[?1049l", ready)) << "main screen while stopped";
  size_t mark = pty.output.find("\x1b[?1049l", ready);

  ASSERT_EQ(write(go[1], "C", 1), 1);
  ASSERT_TRUE(pty.readUntil("BACK"));
  EXPECT_TRUE(isRaw(pty.now())) << "raw again after SIGCONT";
  EXPECT_NE(pty.output.find("\x1b[?1049h", mark), std::string::npos) << "alternate screen again";
  EXPECT_NE(pty.output.find("\x1b[>4;2m", mark), std::string::npos);
  pty.type("q");
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expectRestored(pty);
  for (int fd : {stopped[0], stopped[1], go[0], go[1]}) close(fd);
}

// Keys reach the PC through wait(); a resize is recorded, repaints and ends the wait, so
// that the program can follow it.
TEST(TerminalHostTest, WaitDeliversKeysAndResizes) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  pid_t pid = pty.child([&] {
    TerminalHost h;
    if (!h.setMode(TerminalMode::kEditorFrames)) return 90;
    Pc pc(h);
    pc.mem.wb(0x449, 3);
    pc.mem.ww(0x44A, 80);
    pc.mem.wb(0x484, 24);
    pc.mem.write(0xB8000, "H\x07i\x07", 4);
    if (!h.wait(pc, -1) || !pc.keysQueued()) return 91;  // presents, then Alt-X arrives
    say("KEY");
    // The resize comes while waiting and ends it (the key is typed only after).
    if (!h.wait(pc, -1)) return 92;
    if (!h.takeResize() || h.terminalSize() != std::make_pair(30, 100)) return 93;
    if (h.takeResize()) return 94;
    say("SIZE");
    if (!h.wait(pc, -1)) return 95;
    say("NEXT");
    h.setMode(TerminalMode::kNormalScreen);
    return 0;
  });
  ASSERT_GE(pid, 0);
  pty.answerQueries(false);
  ASSERT_TRUE(pty.readUntil("Hi")) << "a frame before waiting";
  pty.type("\x1bx");
  ASSERT_TRUE(pty.readUntil("KEY"));
  size_t mark = pty.output.size();
  winsize ws{};
  ws.ws_row = 30;
  ws.ws_col = 100;
  ioctl(pty.master, TIOCSWINSZ, &ws);
  EXPECT_TRUE(pty.readUntil("\x1b[2J", mark)) << "repainted after the resize";
  ASSERT_TRUE(pty.readUntil("SIZE", mark)) << "the wait went on after the resize";
  pty.type("a");
  ASSERT_TRUE(pty.readUntil("NEXT"));
  EXPECT_EQ(exitCode(pid), 0);
}

// A terminal that goes away ends the wait with false (a controlling terminal would send
// SIGHUP first, which restores and ends the program).
TEST(TerminalHostTest, WaitEndsWhenTheTerminalIsGone) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  pid_t pid = pty.child([&] {
    TerminalPc t;
    if (!t.start()) return 90;
    say("READY");
    if (t.host.wait(t.pc, -1)) return 91;
    if (t.readByte() != -1) return 92;
    return 0;
  }, false);
  ASSERT_GE(pid, 0);
  pty.answerQueries(false);
  ASSERT_TRUE(pty.readUntil("READY"));
  close(pty.master);
  close(pty.slave);
  pty.master = pty.slave = -1;
  EXPECT_EQ(exitCode(pid), 0);
}

// A busy program gets frames without waiting: here it only reads a port, as it would between
// its DOS calls.
TEST(TerminalHostTest, FramesWhileTheProgramIsBusy) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  int done[2];
  ASSERT_EQ(pipe(done), 0);
  pid_t pid = pty.child([&] {
    TerminalPc t;
    if (!t.start()) return 90;
    t.pc.mem.write(0xB8000, "B\x07u\x07s\x07y\x07", 8);
    // Busy until the test has seen the frame, or for ten seconds at most.
    uint64_t until = t.host.monotonicMicros() + 10'000'000;
    pollfd p{done[0], POLLIN, 0};
    while (poll(&p, 1, 0) == 0 && t.host.monotonicMicros() < until) t.pc.in(0x61);
    return poll(&p, 1, 0) == 1 ? 0 : 91;
  });
  ASSERT_GE(pid, 0);
  pty.answerQueries(false);
  EXPECT_TRUE(pty.readUntil("Busy")) << "no frame while busy";
  ASSERT_EQ(write(done[1], "x", 1), 1);
  EXPECT_EQ(exitCode(pid), 0);
  close(done[0]);
  close(done[1]);
}

// A terminal that answers no query gets its first frame at once, and xterm's keys later.
TEST(TerminalHostTest, TheFirstFrameDoesNotWaitForTheKeyboardQuery) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  pid_t pid = pty.child([&] {
    TerminalPc t;
    if (!t.start()) return 90;
    t.pc.mem.write(0xB8000, "F\x07r\x07", 4);
    if (!t.host.wait(t.pc, -1)) return 91;  // the frame, then the key
    return t.host.kittyKeyboard() ? 92 : 0;
  });
  ASSERT_GE(pid, 0);
  ASSERT_TRUE(pty.readUntil("\x1b[?u\x1b[c")) << "no keyboard query";
  size_t query = pty.output.find("\x1b[?u\x1b[c");
  ASSERT_TRUE(pty.readUntil("Fr", query));
  size_t frame = pty.output.find("Fr", query);
  // Unanswered, the query gives way to xterm's keys.
  ASSERT_TRUE(pty.readUntil("\x1b[>4;2m", query));
  EXPECT_LT(frame, pty.output.find("\x1b[>4;2m", query));
  pty.type("k");
  EXPECT_EQ(exitCode(pid), 0);
}

// The child behind the pass-through, over two pipes: what the test writes into one is its
// output, what the user types comes out of the other.
struct PipeChild : TerminalChild {
  int output[2] = {-1, -1}, typedBytes[2] = {-1, -1};
  PipeChild() {
    if (pipe(output) != 0 || pipe(typedBytes) != 0) output[0] = -1;
  }
  int outputFd() const override { return output[0]; }
  void typed(std::string_view bytes) override {
    ssize_t n = write(typedBytes[1], bytes.data(), bytes.size());
    (void)n;
  }
};

// Reads from fd until the bytes read so far hold text; false after a few seconds.
bool readPipeUntil(int fd, std::string& got, const std::string& text) {
  for (int i = 0; i < 100 && got.find(text) == std::string::npos; ++i) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char buf[256];
      ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) got.append(buf, size_t(n));
    }
  }
  return got.find(text) != std::string::npos;
}

// In the pty's child: pass-through over the pipe child, with Q under any shift state the key
// the PC takes (so a pasted "q", which must stay text, would be taken if it were a key),
// until that key reaches the PC ("READY" when it waits, "TAPPED" when the key came and
// atTap holds); then the normal screen. The exit code tells where it failed.
int PassThroughUntilTapped(PipeChild& child, const std::function<bool(TerminalPc&)>& atTap = nullptr) {
  TerminalPc t;
  t.host.setChild(&child);
  t.host.setKeyTap([](const KeyEvent& k) { return k.scan == 0x10; });
  if (!t.host.setMode(TerminalMode::kPassThrough)) return 90;
  say("READY");
  while (!t.pc.keysQueued()) {
    if (!t.host.wait(t.pc, -1)) return 91;
  }
  if (atTap && !atTap(t)) return 92;
  say("TAPPED");
  t.host.setMode(TerminalMode::kNormalScreen);
  return 0;
}

// In pass-through the child's output reaches the terminal as it is and the typed bytes reach
// the child as they were sent, except the key the PC takes.
TEST(TerminalHostTest, PassThroughCarriesBothWaysAndTheTapTakesItsKey) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  PipeChild child;
  ASSERT_GE(child.output[0], 0);
  pid_t pid = pty.child([&] { return PassThroughUntilTapped(child); });
  ASSERT_GE(pid, 0);
  close(child.typedBytes[1]);  // the child's end: the pipe ends with it
  ASSERT_TRUE(pty.readUntil("READY"));
  EXPECT_TRUE(isRaw(pty.now()));
  ASSERT_EQ(write(child.output[1], "\x1b[1mshell$ ", 11), 11);
  EXPECT_TRUE(pty.readUntil("\x1b[1mshell$ "));
  std::string typed;
  const std::string sent = "ls\r\x1b[A\x1b[27;5;49~\xc3\xa9\x1b[200~q\r\n\x1b[201~";
  pty.type(sent.c_str());
  EXPECT_TRUE(readPipeUntil(child.typedBytes[0], typed, sent));
  pty.type("\x1bq");
  EXPECT_TRUE(pty.readUntil("TAPPED"));
  EXPECT_EQ(exitCode(pid), 0);
  char buf[64];
  for (ssize_t n; (n = read(child.typedBytes[0], buf, sizeof buf)) > 0;) typed.append(buf, size_t(n));
  EXPECT_EQ(typed, sent) << "the tapped key is not the child's";
  EXPECT_EQ(pty.output.find("\x1b[?1049h"), std::string::npos) << "the child's own screen";
  EXPECT_EQ(pty.output.find("\x1b[?u"), std::string::npos) << "no query of ours";
  expectRestored(pty);
  for (int fd : {child.output[0], child.output[1], child.typedBytes[0]}) close(fd);
}

void resizePty(const Pty& pty, int rows, int columns) {
  winsize ws{};
  ws.ws_row = uint16_t(rows);
  ws.ws_col = uint16_t(columns);
  ioctl(pty.master, TIOCSWINSZ, &ws);
}

// On a terminal smaller than 80x24 the key the PC takes shows the notice instead of reaching
// the PC; the child's output waits meanwhile; the next key ends it, reaches nobody, and the
// child's screen comes back. Once the terminal is large enough the key reaches the PC.
TEST(TerminalHostTest, ATerminalTooSmallGetsTheNoticeInsteadOfThePc) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  resizePty(pty, 20, 70);
  PipeChild child;
  ASSERT_GE(child.output[0], 0);
  pid_t pid = pty.child([&] {
    // The PC's screen never became smaller than its smallest.
    return PassThroughUntilTapped(
        child, [](TerminalPc& t) { return t.pc.bios()->rows() >= 24 && t.pc.bios()->columns() >= 80; });
  });
  ASSERT_GE(pid, 0);
  close(child.typedBytes[1]);
  ASSERT_TRUE(pty.readUntil("READY"));
  size_t mark = pty.output.size();
  pty.type("\x1bq");
  ASSERT_TRUE(pty.readUntil("the editor needs a terminal of at least 80x24", mark));
  EXPECT_NE(pty.output.find("\x1b[?1049h", mark), std::string::npos) << "the notice has a screen of its own";
  ASSERT_EQ(write(child.output[1], "later", 5), 5);
  mark = pty.output.size();
  pty.type("x");
  ASSERT_TRUE(pty.readUntil("\x1b[?1049l", mark)) << "the key ends the notice";
  EXPECT_TRUE(pty.readUntil("later", mark)) << "the child's output after the notice";
  EXPECT_EQ(pty.output.find("TAPPED"), std::string::npos);
  resizePty(pty, 24, 80);
  std::string typed;
  // The resize reaches the host with its signal; until then the key shows the notice again.
  for (int i = 0; i < 50 && pty.output.find("TAPPED") == std::string::npos; ++i) {
    pty.type("\x1bq");
    if (!pty.readUntil("TAPPED", mark)) pty.type("x");
  }
  EXPECT_TRUE(pty.readUntil("TAPPED"));
  EXPECT_EQ(exitCode(pid), 0);
  char buf[64];
  for (ssize_t n; (n = read(child.typedBytes[0], buf, sizeof buf)) > 0;) typed.append(buf, size_t(n));
  EXPECT_EQ(typed, "") << "neither the tapped keys nor the keys that ended a notice are the child's";
  for (int fd : {child.output[0], child.output[1], child.typedBytes[0]}) close(fd);
}

// The editor frames on a terminal smaller than 80x24 show the notice, not the PC's screen,
// and take no keys; grown again, the whole PC's screen comes back. A size the terminal took
// while the frames were away gets to the PC's screen at the next wait, which ends at once.
TEST(TerminalHostTest, FramesFollowTheTerminalsSizeAndStandBackWhenItIsTooSmall) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  PipeChild child;
  ASSERT_GE(child.output[0], 0);
  pid_t pid = pty.child([&] {
    TerminalPc t;
    t.pc.bios()->setDisplaySize(24, 80);
    t.pc.mem.write(0xB8000, "X\x07Y\x07", 4);
    if (!t.host.setMode(TerminalMode::kEditorFrames)) return 90;
    if (!t.host.wait(t.pc, 0)) return 91;
    say("SHOWN");
    // Shrunk: the wait ends with the resize, the notice stands, a key does not reach the PC.
    if (!t.host.wait(t.pc, -1)) return 92;
    say("SMALL");
    if (!t.host.wait(t.pc, 300) || t.pc.keysQueued()) return 93;
    say("NOKEY");
    if (!t.host.wait(t.pc, -1)) return 94;  // grown again
    say("GROWN");
    // A program of the editor's has the terminal, which is resized meanwhile.
    t.host.setChild(&child);
    if (!t.host.setMode(TerminalMode::kPassThrough)) return 95;
    say("CHILD");
    while (t.host.terminalSize() != std::make_pair(40, 120)) {
      if (!t.host.wait(t.pc, 50)) return 96;
    }
    t.host.setChild(nullptr);
    if (!t.host.setMode(TerminalMode::kEditorFrames)) return 97;
    // Ends at once, with the PC's screen refitted (the deadline only keeps a fault from
    // hanging the test).
    if (!t.host.wait(t.pc, 10000)) return 98;
    if (t.pc.bios()->rows() != 40 || t.pc.bios()->columns() != 120 || t.pc.keysQueued()) return 99;
    t.host.setMode(TerminalMode::kNormalScreen);
    return 0;
  });
  ASSERT_GE(pid, 0);
  pty.answerQueries(false);
  close(child.typedBytes[1]);
  ASSERT_TRUE(pty.readUntil("SHOWN"));
  size_t mark = pty.output.size();
  resizePty(pty, 20, 70);
  ASSERT_TRUE(pty.readUntil("SMALL", mark));
  EXPECT_TRUE(pty.readUntil("the editor needs a terminal of at least 80x24", mark));
  pty.type("k");
  ASSERT_TRUE(pty.readUntil("NOKEY", mark));
  mark = pty.output.size();
  resizePty(pty, 24, 80);
  ASSERT_TRUE(pty.readUntil("GROWN", mark));
  EXPECT_TRUE(pty.readUntil("XY", mark)) << "the PC's screen again";
  ASSERT_TRUE(pty.readUntil("CHILD", mark));
  resizePty(pty, 40, 120);
  EXPECT_EQ(exitCode(pid), 0);
  for (int fd : {child.output[0], child.output[1], child.typedBytes[0]}) close(fd);
}

}  // namespace
