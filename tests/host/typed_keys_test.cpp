// Keys typed into the PC's keyboard buffer on their way to the shell's terminal: `cat > f` in
// a real pseudo-terminal gets them whole, at the pace it reads them.
#include "host/typed_keys.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/host/shell_session.h"

namespace {

using Clock = std::chrono::steady_clock;

class TypedKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pt-typed-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // `cat > f` on a terminal in the system's default mode (canonical, with echo), UTF-8.
  void startCat(const std::string& before = "") {
    std::string error;
    ASSERT_TRUE(shell.start({"/bin/sh", "-c", before + "exec cat > " + dir + "/f"}, nullptr, {}, error,
                            dir))
        << error;
    termios mode{};
    ASSERT_TRUE(shell.terminalMode(mode));
    mode.c_iflag |= IUTF8;
    ASSERT_EQ(tcsetattr(shell.masterFd(), TCSANOW, &mode), 0);
  }

  // One round of the host's wait: the program's output passed by, the keys offered again.
  void pump(int timeoutMs) {
    pollfd p{shell.masterFd(), short(POLLIN | (shell.keysWaiting() ? POLLOUT : 0)), 0};
    if (poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN)) {
      uint8_t buf[4096];
      ssize_t n = read(shell.masterFd(), buf, sizeof buf);
      if (n > 0) shell.sawOutput(buf, size_t(n));
    }
    shell.flushKeys();
  }

  // DOS's console input, a byte at a time, each once the terminal took the one before.
  bool type(const std::string& dosBytes) {
    auto deadline = Clock::now() + std::chrono::seconds(60);
    for (char b : dosBytes) {
      while (!typed.ready()) {
        if (Clock::now() > deadline) return false;
        pump(100);
      }
      typed.take(uint8_t(b));
    }
    return true;
  }

  // Ctrl-D at the start of a line ends cat; what it wrote.
  std::string finish() {
    type("\x04");
    auto deadline = Clock::now() + std::chrono::seconds(60);
    int status = -1;
    while (!shell.tryWait(status) && Clock::now() < deadline) pump(100);
    std::ifstream in(dir + "/f", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string dir;
  ShellSession shell{24, 80};
  ed::TypedKeys typed{shell};
};

// Lines of printable text of up to 120 characters, as DOS gives them (CR LF), and as the
// terminal's reader gets them (LF).
void Lines(size_t bytes, std::string& dos, std::string& read) {
  std::mt19937 random(11);
  while (dos.size() < bytes) {
    std::string line;
    for (size_t n = random() % 120; n > 0; --n) line += char(' ' + random() % 95);
    dos += line + "\r\n";
    read += line + "\n";
  }
}

TEST_F(TypedKeysTest, SeventyThousandBytesArriveWhole) {
  std::string dos, read;
  Lines(70000, dos, read);
  startCat();
  ASSERT_TRUE(type(dos));
  EXPECT_EQ(finish(), read);
}

// A program that does not read: the terminal fills up, the keys wait (the BIOS buffer holds
// them, and the kernel waits in turn), and arrive whole once it reads again.
TEST_F(TypedKeysTest, AReaderThatStopsHoldsTheKeysBack) {
  std::string dos, read;
  Lines(300000, dos, read);
  startCat("kill -STOP $$; ");
  size_t given = 0;
  auto deadline = Clock::now() + std::chrono::seconds(60);
  while (typed.ready() && given < dos.size() && Clock::now() < deadline) {
    typed.take(uint8_t(dos[given++]));
    pump(0);
  }
  ASSERT_FALSE(typed.ready()) << "the terminal took all " << given << " bytes";
  EXPECT_LT(given, dos.size());
  ASSERT_EQ(kill(shell.pid(), SIGCONT), 0);
  ASSERT_TRUE(type(dos.substr(given)));
  EXPECT_EQ(finish(), read);
}

TEST_F(TypedKeysTest, CharactersLineEndsAndKeys) {
  struct Case {
    const char* what;
    std::string dos;
    std::string read;
  };
  const Case cases[] = {
      {"a CR LF pair split by two chunks is one line end", "a\r\nb\rc\n", "a\nb\nc\n"},
      {"a PC character becomes UTF-8", "caf\x82\r", "caf\xc3\xa9\n"},
      {"UTF-8 of a host text goes as it is", "caf\xc3\xa9 \xe2\x82\xac\r", "caf\xc3\xa9 \xe2\x82\xac\n"},
      {"a broken sequence is PC characters", "\xc3" "a\r", "\xe2\x94\x9c" "a\n"},
      {"a key without a character (Del, erasing nothing)", std::string("x\0\x53y\r", 5), "x\x1b[3~y\n"},
  };
  std::string dos, read;
  for (const Case& c : cases) {
    dos += c.dos;
    read += c.read;
  }
  startCat();
  ASSERT_TRUE(type(dos));
  EXPECT_EQ(finish(), read);
}

// The line a canonical terminal holds is cut at the terminal's limit; its end and the lines
// after it arrive.
TEST_F(TypedKeysTest, ALineLongerThanTheTerminalTakesIsCut) {
  // Left to itself, the terminal would keep the last byte typed in place of the one before.
  std::string kept(ed::kCanonicalLineBytes, 'x');
  startCat();
  ASSERT_TRUE(type(kept + std::string(905, 'y') + "\r" + "next\r"));
  EXPECT_EQ(finish(), kept + "\nnext\n");
  EXPECT_EQ(typed.dropped(), 905u);
}

}  // namespace
