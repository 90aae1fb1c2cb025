/*
 * Runs real child processes on a pseudo-terminal and checks that relayShellOutput hands their
 * bytes unchanged to a callback while also feeding the shadow. A negative result ends the relay
 * loop; zero means nothing was waiting.
 */
#include "platform/host/shell_output.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <string>

#include "platform/host/pty.h"
#include "platform/host/screen_shadow.h"

namespace {

bool start(PseudoTerminal& pty, std::vector<std::string> argv) {
  PseudoTerminal::Options o;
  o.argv = std::move(argv);
  std::string error;
  bool ok = pty.start(o, error);
  EXPECT_TRUE(ok) << error;
  return ok;
}

TEST(ShellOutput, TheTerminalGetsTheBytesAsTheyAreAndTheShadowTheScreen) {
  PseudoTerminal pty;
  ASSERT_TRUE(start(pty, {"printf", "one\\n\\033[1;31mtwo\\033[0m\\033[5;3Hthree"}));
  ScreenShadow shadow(24, 80);
  std::string terminal;
  auto toTerminal = [&](const uint8_t* b, size_t n) { terminal.append(reinterpret_cast<const char*>(b), n); };
  ssize_t n = 0;
  // Each round waits for output or hang-up before relaying, so a child that stalls fails the test
  // after ten seconds instead of spinning.
  while (n >= 0) {
    pollfd p{pty.masterFd(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1) << "no end of output";
    n = relayShellOutput(pty, shadow, toTerminal);
  }
  EXPECT_EQ(terminal, "one\r\n\x1b[1;31mtwo\x1b[0m\x1b[5;3Hthree");  // the terminal's own LF to CR LF
  EXPECT_EQ(shadow.cell(1, 0).chars[0], U't');
  EXPECT_EQ(shadow.cell(1, 0).fg, 1);
  EXPECT_EQ(shadow.cell(4, 2).chars[0], U't');
  // "three" starts at column 2 counted from 0 and is five letters long, leaving the cursor at 7.
  EXPECT_EQ(shadow.cursor().column, 7);
}

TEST(ShellOutput, NothingWaitingMovesNothing) {
  PseudoTerminal pty;
  // This child waits for input and prints nothing, so the relay has to return at once rather than
  // block.
  ASSERT_TRUE(start(pty, {"/bin/sh", "-c", "read line"}));
  ScreenShadow shadow(24, 80);
  int calls = 0;
  EXPECT_EQ(relayShellOutput(pty, shadow, [&](const uint8_t*, size_t) { ++calls; }), 0);
  EXPECT_EQ(calls, 0);
}

}  // namespace
