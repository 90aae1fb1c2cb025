#include "platform/host/vterm_keeper.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

namespace {

std::u32string row(VtermKeeper& k, int r) {
  ScreenSnapshot s;
  k.snapshot(s);
  std::u32string text;
  for (int c = 0; c < s.columns; ++c) {
    char32_t u = s.cells[size_t(r) * size_t(s.columns) + size_t(c)].chars[0];
    if (u) text += u;
  }
  return text;
}

TEST(VtermKeeper, AKeeperThatDiesOrHangsIsReplacedByABlankOne) {
  for (int how : {SIGKILL, SIGSEGV, SIGSTOP}) {
    VtermKeeper keeper(5, 20);
    keeper.write("before", 6);
    EXPECT_EQ(row(keeper, 0), U"before");
    kill(keeper.process(), how);
    keeper.write("\r\nlost", 6);
    ScreenSnapshot s;
    // A stopped keeper is only told by its silence.
    int patience = VtermKeeper::patience();
    VtermKeeper::setPatience(1000);
    keeper.snapshot(s);  // answers, from a fresh keeper
    VtermKeeper::setPatience(patience);
    EXPECT_EQ(s.rows, 5);
    EXPECT_EQ(s.columns, 20);
    EXPECT_EQ(keeper.restarts(), 1) << how;
    keeper.write("after", 5);
    EXPECT_EQ(row(keeper, 0), U"after") << how;
  }
}

TEST(VtermKeeper, AResizeKeepsTheCursorOnTheScreenAndFreesTheScrollRegion) {
  VtermKeeper keeper(20, 30);
  std::string s = "\x1b[5;18r\x1b[18;1Hbottom";
  keeper.write(s.data(), s.size());
  keeper.resize(8, 30);
  ScreenSnapshot snap;
  keeper.snapshot(snap);
  EXPECT_LT(snap.cursorRow, 8);
  // The whole screen scrolls again: eight line feeds from the top row push "top" off.
  std::string t = "\x1b[Htop";
  for (int i = 0; i < 8; ++i) t += "\r\n";
  keeper.write(t.data(), t.size());
  EXPECT_EQ(row(keeper, 0), U"");
  EXPECT_EQ(keeper.restarts(), 0);
}

}  // namespace
