/*
 * Runs real programs in a pseudo-terminal and checks what they print, how they end and which
 * directory their foreground job is in. A Session starts the program and gathers its output; its
 * until() keeps reading while it waits for a condition, so the tests follow the program's progress
 * instead of sleeping for a fixed time. Input goes in through type(), as if typed at a keyboard.
 * These tests depend on a shell, /proc and a writable /tmp.
 */
#include "platform/host/pty.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// A program in a pseudo-terminal and everything it wrote so far.
struct Session {
  PseudoTerminal pty;
  std::string output;

  bool start(std::vector<std::string> argv, int rows = 24, int cols = 80,
             std::vector<std::string> env = {}) {
    PseudoTerminal::Options o;
    o.argv = std::move(argv);
    o.rows = rows;
    o.columns = cols;
    o.environment = std::move(env);
    std::string error;
    bool ok = pty.start(o, error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  // Reads output until the condition holds; false when it still does not after ten
  // seconds or when the output ended first.
  bool until(const std::function<bool()>& done) {
    // A steady clock, so a change of the system time cannot shorten or stretch the wait.
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (Clock::now() > deadline) return false;
      pollfd p{pty.masterFd(), POLLIN, 0};
      // The 100 ms limit lets the condition be checked again even when the program prints nothing,
      // which the tests on the foreground directory need.
      if (poll(&p, 1, 100) > 0) {
        uint8_t buf[4096];
        ssize_t n = pty.read(buf, sizeof buf);
        // The output has ended, so the condition gets one last look at what was read before.
        if (n < 0) return done();
        output.append(reinterpret_cast<char*>(buf), size_t(n));
      }
    }
    return true;
  }
  // Searches all output since the start, so text that was already read counts at once.
  bool shows(const std::string& text) {
    return until([&] { return output.find(text) != std::string::npos; });
  }
  void type(const std::string& s) {
    ASSERT_EQ(pty.write(reinterpret_cast<const uint8_t*>(s.data()), s.size()), ssize_t(s.size()));
  }
};

// Resolves symbolic links, so that a linked /tmp still compares equal to the directory reported
// for the job. Gives an empty string on failure.
std::string realPath(const char* p) {
  char buf[PATH_MAX];
  return realpath(p, buf) ? std::string(buf) : std::string();
}

TEST(PseudoTerminal, ArgumentsReachTheProgramAsTheyAreWithTheEnvironmentAdded) {
  Session s;
  // printf repeats its format for each argument, so the brackets show where each one begins and
  // ends. A shell in between would have expanded $HOME and * and removed the quotes.
  ASSERT_TRUE(s.start({"printf", "[%s]", "a b", "$HOME", "*", "'q'"}));
  EXPECT_TRUE(s.shows("[a b][$HOME][*]['q']"));

  Session e;
  ASSERT_TRUE(e.start({"env"}, 24, 80, {"PSEUDO_TERMINAL_CHECK=x y", "PATH=/usr/bin:/bin"}));
  EXPECT_TRUE(e.shows("PSEUDO_TERMINAL_CHECK=x y"));
  // The added newline lets the first variable be found by the same "\nPATH=" search as the others.
  std::string lines = "\n" + e.output;
  EXPECT_NE(lines.find("\nPATH=/usr/bin:/bin\r\n"), std::string::npos);
  EXPECT_EQ(lines.find("\nPATH="), lines.rfind("\nPATH="));  // replaced, not added
}

TEST(PseudoTerminal, TheProgramLeadsASessionOnTheTerminalOfTheGivenSize) {
  Session s;
  // Fields 6 and 8 of /proc/PID/stat: the session and the terminal's foreground group.
  ASSERT_TRUE(s.start({"/bin/sh", "-c", "stty size; echo \"ids $(cut -d' ' -f6,8 /proc/$$/stat).\""}, 30, 100));
  // The full stop is the last thing the script prints on its line, so both results are complete
  // once it shows.
  ASSERT_TRUE(s.shows("."));
  std::string pid = std::to_string(s.pty.pid());
  EXPECT_NE(s.output.find("30 100\r\n"), std::string::npos) << s.output;
  EXPECT_NE(s.output.find("ids " + pid + " " + pid + "."), std::string::npos) << s.output;
}

TEST(PseudoTerminal, AResizeReachesTheProgramAtOnce) {
  Session s;
  // "ready" is printed after the trap is set; a resize before that would go unnoticed. The shell
  // runs the trap once its current sleep ends, so the answer can take up to a second.
  ASSERT_TRUE(s.start({"/bin/sh", "-c", "trap 'stty size; exit 0' WINCH; echo ready; while :; do sleep 1; done"}));
  ASSERT_TRUE(s.shows("ready"));
  ASSERT_TRUE(s.pty.resize(40, 120));
  EXPECT_TRUE(s.shows("40 120"));
}

TEST(PseudoTerminal, TheEndIsSignalledAndItsStatusKept) {
  struct Case {
    const char* script;
    // An exit code as it is, or 128 plus the signal number: SIGTERM is 15, which gives 143.
    int status;
  } cases[] = {{"exit 3", 3}, {"exit 0", 0}, {"kill -TERM $$", 128 + 15}};
  for (const Case& c : cases) {
    Session s;
    ASSERT_TRUE(s.start({"/bin/sh", "-c", c.script}));
    // A negative descriptor means there is none to poll; wait() must still deliver the status.
    if (s.pty.exitFd() >= 0) {
      pollfd p{s.pty.exitFd(), POLLIN, 0};
      ASSERT_EQ(poll(&p, 1, 10000), 1) << c.script;
    }
    EXPECT_EQ(s.pty.wait(), c.status) << c.script;
    int again = -1;
    // The child is already reaped here, so the status has to come from what the first wait() kept.
    EXPECT_TRUE(s.pty.tryWait(again));
    EXPECT_EQ(again, c.status);
    EXPECT_FALSE(s.pty.running());
  }
}

TEST(PseudoTerminal, TheProgramGetsTheKeysTypedAtTheMaster) {
  Session s;
  ASSERT_TRUE(s.start({"/bin/sh", "-c", "read line; echo \"got<$line>\""}));
  // Enter sends a carriage return; the terminal turns it into the newline that read waits for.
  s.type("hello there\r");
  EXPECT_TRUE(s.shows("got<hello there>"));
}

TEST(PseudoTerminal, AProgramThatCannotRunIsRefusedAndNoShellRunsIt) {
  char dir[] = "/tmp/pty-test-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string script = std::string(dir) + "/script";
  std::string marker = std::string(dir) + "/marker";
  std::ofstream(script) << "touch " << marker << "\n";
  chmod(script.c_str(), 0755);
  std::string plain = std::string(dir) + "/plain";
  std::ofstream(plain) << "x\n";
  chmod(plain.c_str(), 0644);

  struct Case {
    std::string program;
    std::string reason;
  } cases[] = {
      {"no-such-program-for-the-test", "not found"},
      {script, "Exec format error"},  // no #! line: execvp would have given it to /bin/sh
      {plain, "Permission denied"},
      {std::string(dir) + "/missing", "No such file"},
  };
  for (const Case& c : cases) {
    PseudoTerminal pty;
    PseudoTerminal::Options o;
    o.argv = {c.program};
    std::string error;
    // A failed exec has to come back through start() as false with a reason, not as a child that
    // starts and exits at once.
    EXPECT_FALSE(pty.start(o, error)) << c.program;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(pty.masterFd(), -1);
  }
  // The marker would exist only if some shell had run the script after its exec failed.
  EXPECT_NE(access(marker.c_str(), F_OK), 0) << "the script ran";
  unlink(script.c_str());
  unlink(plain.c_str());
  rmdir(dir);
}

TEST(PseudoTerminal, TheForegroundDirectoryIsTheForegroundJobsNotTheShells) {
  Session s;
  ASSERT_TRUE(s.start({"/bin/sh", "-i"}, 24, 80, {"PS1=$ ", "ENV="}));
  ASSERT_TRUE(s.shows("$ "));
  s.type("cd /\r");
  std::string root = realPath("/");
  // The shell handles the typed cd in its own time, so the directory is asked for repeatedly.
  ASSERT_TRUE(s.until([&] { return s.pty.foregroundDirectory() == root; }));
  // A job of its own, in the foreground, somewhere else.
  s.type("(cd /tmp && exec cat)\r");
  std::string tmp = realPath("/tmp");
  EXPECT_TRUE(s.until([&] { return s.pty.foregroundDirectory() == tmp; })) << s.pty.foregroundDirectory();
  s.type("\x03");  // Ctrl-C ends the job: the shell is in front again
  EXPECT_TRUE(s.until([&] { return s.pty.foregroundDirectory() == root; }));
}

}  // namespace
