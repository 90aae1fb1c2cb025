#include "platform/host/screen_shadow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/host/pc_cell.h"
#include "tests/platform/full_screen_output.h"
#include "tests/platform/vterm_reference.h"

namespace {

// Printing stops at the first zero code point, so a blank cell shows no characters. The repaint
// check compares these strings instead of the cells, so an attribute left out here would go
// unchecked there.
std::string describe(const ScreenShadow::Cell& c) {
  std::string s = "[";
  for (char32_t u : c.chars) {
    if (!u) break;
    s += std::to_string(uint32_t(u)) + " ";
  }
  s += "fg " + std::to_string(c.fg) + " bg " + std::to_string(c.bg) + (c.bold ? " bold" : "") +
       (c.reverse ? " rev" : "") + (c.underline ? " ul" : "") + " w" + std::to_string(c.width) + "]";
  return s;
}

// The first cell where the shadow and the reference differ, or "" when none does.
std::string difference(ScreenShadow& shadow, VtermReference& ref) {
  // Sizes come first because the loops below use the reference's bounds to index the shadow as
  // well.
  if (shadow.rows() != ref.rows || shadow.columns() != ref.cols) return "size";
  for (int r = 0; r < ref.rows; ++r) {
    for (int c = 0; c < ref.cols; ++c) {
      ScreenShadow::Cell got = shadow.cell(r, c);
      const ScreenCell& want = ref.cell(r, c);
      if (!(got == want)) {
        return "cell " + std::to_string(r) + "," + std::to_string(c) + " got " + describe(got) + " want " +
               describe(want);
      }
    }
  }
  const ScreenSnapshot& s = ref.screen();
  // Position is all that is compared here; visibility, blinking, shape and the wait to wrap are
  // covered by the cursor table and the repaint check.
  ScreenShadow::Cursor k = shadow.cursor();
  if (k.row != s.cursorRow || k.column != s.cursorColumn) {
    return "cursor " + std::to_string(k.row) + "," + std::to_string(k.column) + " want " +
           std::to_string(s.cursorRow) + "," + std::to_string(s.cursorColumn);
  }
  return "";
}

// Terminal output the way programs write it, with much plain scrolling text between the
// other sequences, so that the shadow skips text often.
struct Generator {
  // One engine drives every choice, so an added or removed pick changes all the output after it
  // for the same seed.
  std::mt19937 rng;
  explicit Generator(unsigned seed) : rng(seed) {}
  // Gives 0 to n - 1; n must be above zero, since it is the divisor.
  int pick(int n) { return int(rng() % unsigned(n)); }

  std::string word() {
    // Besides plain ASCII there are two-byte, double-width, combining and four-byte characters,
    // and a tab and a backspace that move the cursor in mid-word.
    static const char* kWords[] = {"alpha", "beta", "x", "long-word-here", "\xc3\xa9t\xc3\xa9", "\xe4\xb8\xad\xe6\x96\x87",
                                   "e\xcc\x81", "tab\there", "back\bspace", "\xf0\x9f\x98\x80", "0123456789"};
    return kWords[pick(int(sizeof kWords / sizeof *kWords))];
  }
  std::string sgr() {
    // The reset comes in several spellings, among them an empty and a doubled zero, and also as
    // the first parameter of a longer sequence: an empty parameter counts as 0, so ";1" resets and
    // then sets bold.
    static const char* kSgr[] = {"\x1b[m", "\x1b[0m", "\x1b[1m", "\x1b[31m", "\x1b[1;32;44m", "\x1b[38;5;208m",
                                 "\x1b[48;2;10;20;30m", "\x1b[7m", "\x1b[4m", "\x1b[22;27m", "\x1b[0;93m", "\x1b[;1m",
                                 "\x1b[39;49m", "\x1b[3m", "\x1b[00m"};
    return kSgr[pick(int(sizeof kSgr / sizeof *kSgr))];
  }
  // Positions reach two past each edge: with 24 rows the row runs from 1 to 26, so clamping is
  // exercised. The two scroll margins are picked independently and may come out equal or reversed.
  std::string other(int rows, int cols) {
    switch (pick(14)) {
      case 0: return "\x1b[" + std::to_string(1 + pick(rows + 2)) + ";" + std::to_string(1 + pick(cols + 2)) + "H";
      case 1: return "\x1b[" + std::to_string(1 + pick(rows)) + ";" + std::to_string(1 + pick(rows)) + "r";
      case 2: {
        // Margins left out, zero, past the bottom or in the wrong order.
        static const char* kEdges[] = {"\x1b[r", "\x1b[0;0r", "\x1b[5r", "\x1b[;5r", "\x1b[3;100r", "\x1b[4;2r"};
        return kEdges[pick(6)];
      }
      case 3: return pick(2) ? "\x1b[?1049h" : "\x1b[?1049l";
      case 4: return "\x1b[2J";
      case 5: return "\x1b[J";
      case 6: return "\x1b]0;title \xc3\xa9\x07";
      case 7: return "\x1b[" + std::to_string(pick(5)) + "A";
      case 8: return "\x1b[L";
      case 9: return "\x1b[M";
      case 10: return "\x1b[?6h";
      case 11: return "\x1b[?6l";
      // The literals are split because a hex escape takes in every hex digit that follows, so
      // "\x1b7" would be one character.
      case 12: return "\x1b" "7" "x" "\x1b" "8";
      default: return "\x1b[?7l";
    }
  }
  // In 100 tokens about 40 are words, 20 line ends, 10 colour changes and 8 bursts of lines; the
  // rest move, erase or change modes.
  std::string stream(int rows, int cols, int tokens) {
    std::string s;
    for (int i = 0; i < tokens; ++i) {
      int k = pick(100);
      if (k < 40) {
        s += word() + " ";
      } else if (k < 60) {
        s += "\r\n";
      } else if (k < 62) {
        s += "\n";
      } else if (k < 64) {
        s += "\r";
      } else if (k < 74) {
        s += sgr();
      } else if (k < 77) {
        s += pick(2) ? "\x1b[K" : "\x1b[2K";
      } else if (k < 85) {
        // A burst may be far taller than the screen: 24 rows give 0 to 95 lines, so most of a long
        // one scrolls away.
        int n = pick(4 * rows);
        for (int j = 0; j < n; ++j) {
          if (pick(3) == 0) s += sgr();
          s += "line " + std::to_string(j) + " " + word();
          if (pick(5) == 0) s += std::string(size_t(cols + pick(cols)), 'w');  // wraps
          s += "\r\n";
        }
      } else if (k < 87) {
        // Autowrap comes on in 2 tokens of 100 and goes off in about 1, so streams don't drift
        // into staying unwrapped.
        s += "\x1b[?7h";
      } else {
        s += other(rows, cols);
      }
    }
    return s;
  }
};

// Chunks of 1 to 700 bytes can cut an escape sequence or a UTF-8 character in two, so the shadow
// has to carry its parser state from one feed to the next. The caller passes a separate engine,
// which keeps chunking from disturbing the generated stream.
void feedInChunks(ScreenShadow& shadow, const std::string& s, std::mt19937& rng) {
  size_t at = 0;
  while (at < s.size()) {
    size_t n = std::min(s.size() - at, size_t(1 + rng() % 700));
    shadow.feed(reinterpret_cast<const uint8_t*>(s.data() + at), n);
    at += n;
  }
}

TEST(ScreenShadow, ShowsWhatLibvtermShowsWhenFedEveryByte) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    Generator g(seed);
    int rows = 5 + g.pick(25), cols = 10 + g.pick(90);
    ScreenShadow shadow(rows, cols);
    VtermReference ref(rows, cols);
    std::mt19937 chunks(seed * 7);
    for (int round = 0; round < 4; ++round) {
      std::string s = g.stream(rows, cols, 150);
      feedInChunks(shadow, s, chunks);
      ref.feed(s);
      // Looking in about one round of three lets several feeds and resizes pile up with no read
      // between them.
      if (g.pick(3) == 0) {
        ASSERT_EQ(difference(shadow, ref), "") << "seed " << seed << " round " << round;
      }
      // Modes, margins and pen live on across the resize. Both sides must take the same size, and
      // the next stream is generated for it too.
      if (g.pick(4) == 0) {
        rows = 5 + g.pick(25);
        cols = 10 + g.pick(90);
        shadow.resize(rows, cols);
        ref.resize(rows, cols);
      }
    }
    ASSERT_EQ(difference(shadow, ref), "") << "seed " << seed;
  }
}

TEST(ScreenShadow, KeepsTheLastScreenOfALongRunOfText) {
  // 100000 lines through a 24-line screen: only the end is drawn.
  ScreenShadow shadow(24, 80);
  VtermReference ref(24, 80);
  std::string s = "\x1b[1;31mred start\x1b[0m\r\n";
  for (int i = 0; i < 100000; ++i) {
    s += (i % 7 == 0 ? "\x1b[32m" : "") + std::string("line ") + std::to_string(i) + (i % 7 == 0 ? "\x1b[m" : "") + "\r\n";
  }
  s += "\x1b[44mtail";
  std::mt19937 chunks(3);
  feedInChunks(shadow, s, chunks);
  ref.feed(s);
  EXPECT_EQ(difference(shadow, ref), "");
  EXPECT_EQ(shadow.cell(22, 0).chars[0], U'l');
  EXPECT_EQ(shadow.cell(23, 0).bg, 4);  // the pen of the skipped text is kept
}

TEST(ScreenShadow, ArbitraryBytesNeverLeaveTheScreen) {
  std::mt19937 rng(99);
  for (int run = 0; run < 200; ++run) {
    // Sizes go down to a single cell.
    int rows = 1 + int(rng() % 30), cols = 1 + int(rng() % 100);
    ScreenShadow shadow(rows, cols);
    std::string s;
    size_t n = rng() % 3000;
    for (size_t i = 0; i < n; ++i) {
      // Mostly bytes that matter to a terminal parser.
      static const char kBytes[] = "\x1b[]P;?0123456789:>=<!$ mhlrHJKtuq\r\n\x07\x18\x1a\x9b\xc3\xa9\xe4\xb8";
      // Three bytes in four come from the list, less its closing zero byte; the fourth may be
      // anything.
      s += rng() % 4 ? kBytes[rng() % (sizeof kBytes - 1)] : char(rng() % 256);
    }
    std::mt19937 chunks{unsigned(run)};
    feedInChunks(shadow, s, chunks);
    if (run % 5 == 0) shadow.resize(1 + int(rng() % 30), 1 + int(rng() % 100));
    ScreenShadow::Cursor c = shadow.cursor();
    EXPECT_GE(c.row, 0);
    EXPECT_LT(c.row, shadow.rows());
    EXPECT_GE(c.column, 0);
    EXPECT_LT(c.column, shadow.columns());
    std::vector<uint16_t> cells;
    shadow.pcCells(cells);
    EXPECT_EQ(cells.size(), size_t(shadow.rows()) * size_t(shadow.columns()));
    std::string repaint;
    shadow.repaint(repaint);
    // No result is compared here: the repaint of a random state just has to be produced and taken
    // in.
    ScreenShadow copy(shadow.rows(), shadow.columns());
    copy.feed(repaint);
    // Whatever became of libvterm on the way, the shadow goes on.
    shadow.feed("\x1b" "cafter");
    // The ESC c just fed is a full reset, so whatever margins, modes or half-read sequence the
    // random bytes left, the text begins at the top left.
    std::u32string start;
    for (int c = 0; c < 5 && c < shadow.columns(); ++c) start += shadow.cell(0, c).chars[0];
    EXPECT_EQ(start, std::u32string(U"after").substr(0, start.size())) << "run " << run;
  }
}

// The modes in force, a mode never set counting as its default.
std::string effectiveModes(const TerminalModes& m, int rows) {
  std::string s;
  for (int mode : {1, 6, 7, 12, 25, 69, 1000, 1002, 1003, 1006, 2004}) {
    int v = m.privateMode(mode);
    // A negative value means never set. Modes 7, 12 and 25 start on and the others off, so a
    // shadow told to turn mode 1 off and a copy never told about it both print "?1=0".
    if (v < 0) v = (mode == 7 || mode == 25 || mode == 12) ? 1 : 0;
    s += "?" + std::to_string(mode) + "=" + std::to_string(v) + " ";
  }
  for (int mode : {4, 20}) s += std::to_string(mode) + "=" + std::to_string(std::max(0, m.ansiMode(mode))) + " ";
  s += "keypad=" + std::to_string(m.applicationKeypad()) + " alt=" + std::to_string(m.alternateScreen());
  if (m.alternateScreen()) s += "/" + std::to_string(m.alternateMode());
  // Both screens' stacks are listed, whichever screen is showing.
  for (bool alt : {false, true}) {
    s += " kitty" + std::to_string(alt) + "=";
    for (int f : m.kittyStack(alt)) s += std::to_string(f) + ",";
  }
  s += " mok=" + std::to_string(std::max(0, m.modifyOtherKeys())) + " style=" + std::to_string(m.cursorStyle());
  if (m.regionSet(rows)) s += " region=" + std::to_string(m.regionTop()) + ";" + std::to_string(m.regionBottom());
  return s;
}

// Both show the same cells and cursor.
void expectSameScreen(ScreenShadow& got, ScreenShadow& want, const std::string& label) {
  for (int r = 0; r < want.rows(); ++r) {
    for (int c = 0; c < want.columns(); ++c) {
      ASSERT_EQ(describe(got.cell(r, c)), describe(want.cell(r, c))) << label << " at " << r << "," << c;
    }
  }
  EXPECT_EQ(got.cursor(), want.cursor()) << label;
}

// The repaint, played on a fresh terminal, shows the same screen, cursor and modes.
void expectRepaintShowsTheSame(ScreenShadow& shadow, const std::string& label) {
  std::string bytes;
  shadow.repaint(bytes);
  ScreenShadow copy(shadow.rows(), shadow.columns());
  copy.feed(bytes);
  expectSameScreen(copy, shadow, label);
  EXPECT_EQ(effectiveModes(copy.modes(), copy.rows()), effectiveModes(shadow.modes(), shadow.rows())) << label;
}

// A program's output, named.
struct Output {
  const char* label;
  std::string bytes;
};

TEST(ScreenShadow, TheRepaintShowsTheSameScreen) {
  const Output cases[] = {
      {"prompt", "user@host:~$ ls\r\nfile1  \x1b[1;34mdir\x1b[0m\r\nuser@host:~$ "},
      {"colours", "\x1b[31mred\x1b[42mon green\x1b[0m \x1b[38;5;200mx\x1b[48;2;1;2;3my\x1b[7mrev\x1b[m\x1b[44m\x1b[K"},
      {"full-screen program",
       "\x1b[?1049h\x1b[?1h\x1b=\x1b[2;23r\x1b[H\x1b[2Jtitle\x1b[24;1Hstatus\x1b[5;10Hcursor\x1b[?25l\x1b[3 q"},
      {"wide and combining", "\xe4\xb8\xad\xe6\x96\x87 e\xcc\x81 \xf0\x9f\x98\x80!"},
      {"last column", std::string(79, 'a') + "Z" + "\x1b[24;80HQ"},
      {"waiting to wrap", "\x1b[5;79H\xe4\xb8\xad"},
      {"modes", "\x1b[?2004h\x1b[?1000h\x1b[?1006h\x1b[>1u\x1b[>4;2m\x1b[4h\x1b(0qqq\x1b(B"},
      {"origin", "\x1b[5;10r\x1b[?6h\x1b[3;4Hin region"},
  };
  for (const Output& c : cases) {
    ScreenShadow shadow(24, 80);
    shadow.feed(c.bytes);
    expectRepaintShowsTheSame(shadow, c.label);
  }
  for (unsigned seed = 1; seed <= 40; ++seed) {
    Generator g(seed);
    ScreenShadow shadow(20, 60);
    shadow.feed(g.stream(20, 60, 200));
    expectRepaintShowsTheSame(shadow, "seed " + std::to_string(seed));
  }
}

// After the editor used the terminal, giveBack gives the program its screen where the
// terminal kept the rest: the alternate screen the editor drew over is drawn again with
// no switch of screens, so the main screen and the cursor the switch saved stay the
// terminal's; on the main screen, kept behind the editor's alternate one, the modes come
// back and the cursor stays where the program had it.
TEST(ScreenShadow, TheGiveBackLeavesTheRestToTheTerminal) {
  const std::string editor = "\x1b[r\x1b[?6l\x1b[?7l\x1b[0m\x1b[H\x1b[2Jthe editor\x1b[>13u\x1b[5;5H\x1b[<u\x1b[?7h";
  const Output cases[] = {
      {"alternate", "above\r\ntext\r\n\x1b[?1049h\x1b[>1u\x1b[?1h\x1b=\x1b[H\x1b[2Jprogram\x1b[3;20r\x1b[7;9H"},
      {"older switch", "above\r\n\x1b" "7\x1b[?47h\x1b[2J\x1b[4;1Hon 47"},
      {"waiting to wrap", "\x1b[?1049h\x1b[24;75H\x1b[1mwraps"},
      {"main with a region", "one\r\ntwo\r\n\x1b[2;20r\x1b[6;7Hhere\x1b[?2004h"},
      {"main in origin mode", "\x1b[4;10r\x1b[?6h\x1b[2;3Hinside"},
  };
  for (const Output& c : cases) {
    ScreenShadow shadow(24, 80);
    shadow.feed(c.bytes);
    std::string back;
    shadow.giveBack(back);
    bool alternate = shadow.modes().alternateScreen();
    EXPECT_EQ(back.find("\x1b[?1049"), std::string::npos) << c.label;
    EXPECT_EQ(back.find("\x1b[>"), std::string::npos) << c.label << ": a keyboard stack pushed again";
    ScreenShadow terminal(24, 80);
    terminal.feed(c.bytes);
    terminal.feed(alternate ? editor : "\x1b[?1049h" + editor + "\x1b[?1049l");
    terminal.feed(back);
    expectSameScreen(terminal, shadow, c.label);
    EXPECT_EQ(effectiveModes(terminal.modes(), 24), effectiveModes(shadow.modes(), 24)) << c.label;
    // The program leaves its screen (and takes the cursor it saved): the terminal shows
    // what it would have without the editor.
    const std::string leave = alternate ? "\x1b[?1049l\x1b[?47l\x1b" "8after" : "after";
    terminal.feed(leave);
    shadow.feed(leave);
    expectSameScreen(terminal, shadow, std::string(c.label) + " left");
  }
}

TEST(ScreenShadow, PcCellsTakeCodePage437AndTheAttribute) {
  ScreenShadow shadow(3, 10);
  shadow.feed("A\x1b[1;31m\xc3\xa9\x1b[0;44;33m\xe2\x94\x80\x1b[0;7m\xe4\xb8\xad\x1b[0m\xe2\x80\x9c" "e\xcc\x81");
  std::vector<uint16_t> cells;
  shadow.pcCells(cells);
  ASSERT_EQ(cells.size(), 30u);
  // The high byte is background times 16 plus foreground, the low byte the character. PC colours
  // swap the red and blue bits of the terminal's: red 1 becomes 4, and bold adds 8, giving 0x0C.
  // Yellow 3 on blue 4 becomes 6 on 1, giving 0x16. Reverse turns 0x07 into 0x70. All of it is in
  // row 0, so the column is the index.
  struct Want {
    int col;
    uint16_t cell;
  } want[] = {
      {0, 0x0741},  // default colours: light grey on black
      {1, 0x0C82},  // bold red: bright red, é
      {2, 0x16C4},  // yellow (brown) on blue, a box line
      {3, 0x703F},  // reverse; a wide character cp437 lacks
      {4, 0x7020},  // its right half
      {5, 0x0722},  // a typographic quote stands as a plain one
      {6, 0x0782},  // e with a combining acute: é
      {7, 0x0720},
  };
  for (const Want& w : want) EXPECT_EQ(cells[size_t(w.col)], w.cell) << "column " << w.col;
}

TEST(ScreenShadow, ColoursGoToTheNearestPcColour) {
  // Below 16 the red and blue bits change places, as in 9 to 12 and 14 to 11; -1 is the default
  // colour. 196 and 21 are pure red and blue of the 256-colour cube, 232 and 255 the ends of its
  // grey ramp. Bit 0x1000000 marks a direct RGB value.
  struct Case {
    int colour;
    uint8_t pc;
  } cases[] = {{-1, 7}, {0, 0}, {1, 4}, {3, 6}, {4, 1}, {9, 12}, {14, 11}, {15, 15},
               {196, 4}, {21, 1}, {232, 0}, {255, 15}, {0x1000000 | 0x0000A0, 1}, {0x1000000 | 0xFFFF50, 14}};
  for (const Case& c : cases) EXPECT_EQ(pcColour(c.colour), c.pc) << c.colour;
}

TEST(ScreenShadow, TheCursorFollowsTheProgram) {
  // Cursor rows and columns count from 0, so "3;5H" gives 2,4, and 99;99 is clamped to 9,19 on
  // this 10 by 20 screen. Styles 4 and 5 give shapes 2 and 3, the even one steady and the odd one
  // blinking; style 0 brings back the default. A character in the last column leaves the cursor on
  // it, waiting, until a carriage return ends the wait.
  struct Case {
    const char* bytes;
    ScreenShadow::Cursor cursor;  // row, column, waiting to wrap, visible, blinking, shape
  } cases[] = {
      {"", {0, 0, false, true, true, 0}},
      {"ab\x1b[?25l", {0, 2, false, false, true, 0}},
      {"\x1b[4 q\x1b[3;5H", {2, 4, false, true, false, 2}},
      {"\x1b[5 q", {0, 0, false, true, true, 3}},
      {"\x1b[?12l\x1b[99;99H", {9, 19, false, true, false, 0}},
      {"\x1b[1 q\x1b[0 q", {0, 0, false, true, true, 0}},
      {"\x1b[3;20Hx", {2, 19, true, true, true, 0}},      // the next character wraps
      {"\x1b[?7l\x1b[3;20Hx", {2, 19, false, true, true, 0}},  // no autowrap: it overwrites
      {"\x1b[3;20Hx\r", {2, 0, false, true, true, 0}},
  };
  for (const Case& c : cases) {
    ScreenShadow shadow(10, 20);
    shadow.feed(c.bytes);
    EXPECT_EQ(shadow.cursor(), c.cursor) << c.bytes;
  }
}

// The shadow's screen as a snapshot, for a comparison that names the first difference.
ScreenSnapshot screenOf(ScreenShadow& shadow) {
  ScreenSnapshot s;
  s.rows = shadow.rows();
  s.columns = shadow.columns();
  ScreenShadow::Cursor k = shadow.cursor();
  s.cursorRow = k.row;
  s.cursorColumn = k.column;
  s.pendingWrap = k.pendingWrap;
  for (int r = 0; r < s.rows; ++r) {
    for (int c = 0; c < s.columns; ++c) s.cells.push_back(shadow.cell(r, c));
  }
  return s;
}

// At a pop-up the shadow shows the same whether its screen was asked for after every piece
// of a full-screen program's output (so that each was parsed as it came) or only then (the
// keeper behind, the output waiting for it), resizes and screen switches among the output:
// the same cells and cursor, and the same repaint (modes and pen too).
TEST(ScreenShadow, AtTheEndItShowsWhatItShowsAskedAfterEveryPiece) {
  for (unsigned seed = 11; seed <= 13; ++seed) {
    ScreenShadow eager(25, 80), late(25, 80);
    for (const Piece& p : fullScreenOutput(seed, 300)) {
      for (ScreenShadow* s : {&eager, &late}) {
        if (p.rows) {
          s->resize(p.rows, p.columns);
        } else {
          s->feed(p.bytes);
        }
      }
      eager.cursor();
    }
    ASSERT_EQ(describe(screenOf(late)), describe(screenOf(eager))) << "seed " << seed;
    std::string lateRepaint, eagerRepaint;
    late.repaint(lateRepaint);
    eager.repaint(eagerRepaint);
    EXPECT_EQ(lateRepaint, eagerRepaint) << "seed " << seed;
  }
}

}  // namespace
