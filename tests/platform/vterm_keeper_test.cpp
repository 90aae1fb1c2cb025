#include "platform/host/vterm_keeper.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/full_screen_output.h"
#include "tests/platform/vterm_reference.h"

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

// Output reaches the keeper in the pieces the pseudo-terminal gave, which split characters
// anywhere; and a long piece reaches libvterm in parts of its own.
TEST(VtermKeeper, ACharacterSplitBetweenPiecesShowsWhole) {
  struct Case {
    std::string bytes;
    char32_t character;
  };
  for (const Case& c : {Case{"\xc3\xa9", U'\xe9'}, Case{"\xe4\xb8\xad", U'\x4e2d'}, Case{"\xf0\x9f\x98\x80", U'\x1f600'}}) {
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      VtermKeeper keeper(3, 20);
      std::string first = "a" + c.bytes.substr(0, cut), rest = c.bytes.substr(cut) + "b";
      keeper.write(first.data(), first.size());
      keeper.write(rest.data(), rest.size());
      ScreenSnapshot s;
      keeper.snapshot(s);
      int width = c.character == U'\xe9' ? 1 : 2;
      EXPECT_EQ(s.cells[1].chars[0], c.character) << c.bytes.size() << " bytes cut after " << cut;
      EXPECT_EQ(s.cells[size_t(1 + width)].chars[0], U'b') << c.bytes.size() << " bytes cut after " << cut;
    }
  }
  // One write of more than 64 KB, the character at 64 KB: without wrapping, the x's end on
  // the first row, the character and the b at its start.
  VtermKeeper keeper(3, 20);
  std::string text = "\x1b[?7l" + std::string((1 << 16) - 6 - 1, 'x') + "\r\xe4\xb8\xad" "b";
  ASSERT_EQ(text.substr((1 << 16) - 1, 3), "\xe4\xb8\xad");
  keeper.write(text.data(), text.size());
  ScreenSnapshot s;
  keeper.snapshot(s);
  EXPECT_EQ(s.cells[0].chars[0], U'\x4e2d');
  EXPECT_EQ(s.cells[2].chars[0], U'b');
  EXPECT_EQ(s.cells[3].chars[0], U'x');
}

void give(VtermKeeper& k, const Piece& p) {
  if (p.rows) {
    k.resize(p.rows, p.columns);
  } else {
    k.write(p.bytes.data(), p.bytes.size());
  }
}

// A keeper that falls far behind (here: stopped while the output is written, so that it all
// waits in pt's queue) shows at the next snapshot exactly what a keeper shows that parsed
// each piece as it came (a snapshot after every piece), resizes and screen switches in
// their places among the output.
TEST(VtermKeeper, AKeeperFarBehindShowsWhatOneThatParsedEveryPieceShows) {
  (void)kPatientKeepers;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    std::vector<Piece> pieces = fullScreenOutput(seed, 800);
    VtermKeeper eager(25, 80), behind(25, 80);
    ScreenSnapshot parsed;
    for (const Piece& p : pieces) {
      give(eager, p);
      eager.snapshot(parsed);
    }
    kill(behind.process(), SIGSTOP);
    size_t mostQueued = 0;
    for (const Piece& p : pieces) {
      give(behind, p);
      mostQueued = std::max(mostQueued, behind.queued());
    }
    // More than a socket holds waited in the queue.
    EXPECT_GT(mostQueued, size_t(1) << 20) << "seed " << seed;
    kill(behind.process(), SIGCONT);
    ScreenSnapshot late;
    behind.snapshot(late);
    EXPECT_EQ(behind.queued(), 0u);
    ASSERT_EQ(describe(late), describe(parsed)) << "seed " << seed;
    EXPECT_EQ(eager.restarts() + behind.restarts(), 0);
  }
}

// A queue at its limit makes the writer wait for the keeper, and loses nothing meanwhile.
TEST(VtermKeeper, AFullQueueHoldsTheWriterUntilTheKeeperCatchesUp) {
  (void)kPatientKeepers;
  VtermKeeper keeper(3, 20);
  kill(keeper.process(), SIGSTOP);
  std::atomic<bool> written{false};
  std::thread writer([&] {
    std::string line = "\x1b[Hxxxxxxxxxxxxxxxxxx";
    for (size_t n = 0; n < VtermKeeper::kQueueLimit + (4u << 20); n += line.size()) keeper.write(line.data(), line.size());
    std::string last = "\x1b[Hlast";
    keeper.write(last.data(), last.size());
    written = true;
  });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (keeper.queued() < VtermKeeper::kQueueLimit && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  EXPECT_GE(keeper.queued(), VtermKeeper::kQueueLimit);
  EXPECT_FALSE(written);
  kill(keeper.process(), SIGCONT);
  writer.join();
  EXPECT_EQ(row(keeper, 0), U"lastxxxxxxxxxxxxxx");
  EXPECT_EQ(keeper.restarts(), 0);
}

}  // namespace
