/*
 * Drives a real shell through ShellSession: keys go in with sendKeys, output is read from the
 * master and reported with sawOutput, and the shadow is then searched for the expected text. The
 * same session is also resized, shown on an emulated PC and waited for until it exits. A separate
 * test covers the choice of shell from SHELL.
 */
#include "platform/host/shell_session.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "tests/platform/bios_fixture.h"

namespace {

// Anything outside printable ASCII becomes a blank, and trailing blanks are cut. On a blank row
// the search gives npos, and npos + 1 wraps to 0, so the result is empty.
std::string rowText(ScreenShadow& s, int row) {
  std::string text;
  for (int c = 0; c < s.columns(); ++c) {
    char32_t u = s.cell(row, c).chars[0];
    text += u >= 0x20 && u < 0x7F ? char(u) : ' ';
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Passes the output on until the shadow shows the text on some row; false after ten
// seconds or at the end of the output.
bool showsSoon(ShellSession& s, const std::string& text, std::string& terminal) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto toTerminal = [&](const uint8_t* b, size_t n) { terminal.append(reinterpret_cast<const char*>(b), n); };
  for (;;) {
    // The screen is searched before reading, so text already shown succeeds without waiting for
    // more output.
    for (int r = 0; r < s.shadow().rows(); ++r) {
      if (rowText(s.shadow(), r).find(text) != std::string::npos) return true;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd p{s.masterFd(), POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    // As the host does: it reads the master and the bytes pass by the session.
    uint8_t buf[4096];
    ssize_t n = read(s.masterFd(), buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    toTerminal(buf, size_t(n));
    // Without this the shadow would not learn of bytes read here, and the search above would never
    // find them.
    s.sawOutput(buf, size_t(n));
  }
}

void type(ShellSession& s, const std::string& keys) {
  s.sendKeys(reinterpret_cast<const uint8_t*>(keys.data()), keys.size());
}

TEST(ShellSession, TheShellIsTheUsersOrTheSystemsOwn) {
  std::optional<std::string> saved;
  // Copied into a string, because the setenv calls below may invalidate the pointer getenv
  // returned.
  if (const char* v = std::getenv("SHELL")) saved = v;
  struct Case {
    const char* value;  // null: unset
    const char* shell;
  } cases[] = {{"/usr/bin/some-shell", "/usr/bin/some-shell"}, {"", "/bin/sh"}, {nullptr, "/bin/sh"}};
  for (const Case& c : cases) {
    if (c.value) {
      setenv("SHELL", c.value, 1);
    } else {
      unsetenv("SHELL");
    }
    EXPECT_EQ(userShell(), c.shell);
  }
  if (saved) {
    setenv("SHELL", saved->c_str(), 1);
  } else {
    unsetenv("SHELL");
  }
}

TEST(ShellSession, KeysOutputResizeAndThePopUp) {
  ShellSession session(24, 80);
  std::string error, terminal;
  ASSERT_TRUE(session.start({"/bin/sh", "-i"}, nullptr, {"PS1=$ ", "ENV="}, error)) << error;
  ASSERT_TRUE(showsSoon(session, "$", terminal));
  // The shell drops the empty quotes, so "hithere" appears only in the command's output and not in
  // the echo of the typed line.
  type(session, "echo hi''there\r");
  ASSERT_TRUE(showsSoon(session, "hithere", terminal));
  EXPECT_NE(terminal.find("hithere\r\n"), std::string::npos);  // the terminal got it all as well

  session.resize(30, 100);
  // stty asks the terminal itself and prints rows before columns, which shows that the resize
  // reached the child's side.
  type(session, "stty size\r");
  EXPECT_TRUE(showsSoon(session, "30 100", terminal));

  BiosPc pc;
  pc.call(0x10, 0x0003);
  session.showOnPc(pc.pc);
  int row = -1;
  for (int r = 0; r < 25 && row < 0; ++r) {
    if (rowText(session.shadow(), r) == "hithere") row = r;
  }
  ASSERT_GE(row, 0);
  uint32_t video = uint32_t(pc.bios->videoSegment()) * 16 + uint32_t(row * 80) * 2;
  EXPECT_EQ(pc.pc.mem.rb(video), 'h');
  // Two bytes per cell put offset 12 at column 6, the last letter of "hithere".
  EXPECT_EQ(pc.pc.mem.rb(video + 12), 'e');

  type(session, "exit 4\r");
  // Without an exit descriptor the test relies on the tryWait loop alone.
  if (session.exitFd() >= 0) {
    pollfd p{session.exitFd(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1);
  }
  int status = -1;
  // The poll only serves as a pause of at most 10 ms between tries. If the shell never ends,
  // status stays -1 and the check fails.
  for (int i = 0; i < 1000 && !session.tryWait(status); ++i) {
    pollfd p{session.masterFd(), POLLIN, 0};
    poll(&p, 1, 10);
  }
  EXPECT_EQ(status, 4);
}

}  // namespace
