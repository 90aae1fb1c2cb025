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
};

const ExitCase kExits[] = {
    {"return", false, [] {}, 0, 0},
    {"exit", true, [] { std::exit(7); }, 0, 7},
    {"SIGTERM", false, [] { raise(SIGTERM); }, SIGTERM, 0},
    {"SIGTERM kitty", true, [] { raise(SIGTERM); }, SIGTERM, 0},
    {"SIGHUP", false, [] { raise(SIGHUP); }, SIGHUP, 0},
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
    }
    _exit(0);
  }
  pty.answerQueries(c.kitty);
  ASSERT_TRUE(pty.readUntil("READY"));
  EXPECT_NE(pty.output.find("\x1b[?1049h"), std::string::npos);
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

// Keys reach the PC through wait(); a resize is recorded and repaints.
TEST(TerminalHostTest, WaitDeliversKeysAndResizes) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    pty.becomeTerminal();
    TerminalHost h;
    if (!h.setMode(TerminalMode::kEditorFrames)) _exit(90);
    Pc pc(h);
    pc.mem.wb(0x449, 3);
    pc.mem.ww(0x44A, 80);
    pc.mem.wb(0x484, 24);
    pc.mem.write(0xB8000, "H\x07i\x07", 4);
    if (!h.wait(pc, -1) || !pc.keysQueued()) _exit(91);  // presents, then Alt-X arrives
    say("KEY");
    // The resize comes while waiting; the wait goes on until the key after it.
    if (!h.wait(pc, -1)) _exit(92);
    if (!h.takeResize() || h.terminalSize() != std::make_pair(30, 100)) _exit(93);
    if (h.takeResize()) _exit(94);
    say("SIZE");
    h.setMode(TerminalMode::kNormalScreen);
    _exit(0);
  }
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
  pty.type("a");
  ASSERT_TRUE(pty.readUntil("SIZE"));
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A terminal that goes away ends the wait with false (a controlling terminal would send
// SIGHUP first, which restores and ends the program).
TEST(TerminalHostTest, WaitEndsWhenTheTerminalIsGone) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    pty.becomeTerminal(false);
    TerminalPc t;
    if (!t.start()) _exit(90);
    say("READY");
    if (t.host.wait(t.pc, -1)) _exit(91);
    if (t.readByte() != -1) _exit(92);
    _exit(0);
  }
  pty.answerQueries(false);
  ASSERT_TRUE(pty.readUntil("READY"));
  close(pty.master);
  close(pty.slave);
  pty.master = pty.slave = -1;
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
