#include "platform/host/terminal_relay.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

// Bytes that tell where each piece of them belongs.
std::string numbered(size_t bytes) {
  std::string s;
  for (int i = 0; s.size() < bytes; ++i) s += std::to_string(i) + ' ';
  return s;
}

// Everything read from fd until its end, by a thread of its own, in small reads: a terminal
// slower than the writes.
struct SlowReader {
  int fd;
  std::string got;
  std::thread thread{[this] {
    char buf[512];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
  }};
  explicit SlowReader(int f) : fd(f) {}
  std::string finish() {
    thread.join();
    return got;
  }
};

void passInPieces(TerminalRelay& relay, int fd, const std::string& bytes, size_t piece) {
  for (size_t at = 0; at < bytes.size(); at += piece) {
    relay.pass(fd, bytes.data() + at, std::min(piece, bytes.size() - at));
  }
}

// Far more than the relay holds, through a pipe that holds far less: what is written after a
// flush comes after all that was passed, and what is passed after it comes after that.
TEST(TerminalRelay, AFlushPutsEverythingPassedBeforeWhatComesNext) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  SlowReader reader(p[0]);
  const std::string first = numbered(4 * TerminalRelay::kLimit), second = numbered(100000);
  TerminalRelay relay;
  passInPieces(relay, p[1], first, 65536);
  relay.flush();
  ASSERT_EQ(write(p[1], "|direct|", 8), 8);
  passInPieces(relay, p[1], second, 4096);
  relay.stop();
  close(p[1]);
  std::string got = reader.finish();
  EXPECT_EQ(got.size(), first.size() + 8 + second.size());
  EXPECT_TRUE(got == first + "|direct|" + second) << "a byte left its place";
  close(p[0]);
}

// Stopped, the relay has written everything; passed again, it starts again, on another
// descriptor too.
TEST(TerminalRelay, StopWritesAllAndTheRelayStartsAgain) {
  int a[2], b[2];
  ASSERT_EQ(pipe(a), 0);
  ASSERT_EQ(pipe(b), 0);
  SlowReader ra(a[0]), rb(b[0]);
  const std::string one = numbered(TerminalRelay::kLimit + 1), two = numbered(3000);
  TerminalRelay relay;
  passInPieces(relay, a[1], one, 8192);
  relay.stop();
  close(a[1]);
  EXPECT_TRUE(ra.finish() == one);
  passInPieces(relay, b[1], two, 100);
  relay.stop();
  close(b[1]);
  EXPECT_TRUE(rb.finish() == two);
  close(a[0]);
  close(b[0]);
}

// A terminal that hung up takes nothing: passing and flushing go on without waiting for it.
TEST(TerminalRelay, ATerminalThatHungUpHoldsNothingUp) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  close(master);
  TerminalRelay relay;
  passInPieces(relay, slave, numbered(8 * TerminalRelay::kLimit), 65536);
  relay.flush();
  relay.stop();
  close(slave);
}

}  // namespace
