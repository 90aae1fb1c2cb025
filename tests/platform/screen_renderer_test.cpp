#include "platform/host/screen_renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "platform/cp437.h"
#include "tests/platform/vterm_reference.h"

namespace {

constexpr uint32_t kBda = 0x400;

// A PC screen as the BIOS leaves it after a mode set: blanks in attribute 07h, the cursor
// a two-line underline at the top left.
struct Screen {
  Memory mem;
  uint8_t mode;
  uint32_t video;
  explicit Screen(uint8_t m = 3, int rows = 25, int cols = 80) : mode(m) {
    video = (m == 7 ? 0xB0000u : 0xB8000u);
    mem.wb(kBda + 0x49, m);
    mem.ww(kBda + 0x4A, uint16_t(cols));
    mem.wb(kBda + 0x84, uint8_t(rows - 1));
    mem.wb(kBda + 0x65, 0x29);  // blink enabled
    mem.ww(kBda + 0x60, m == 7 ? 0x0B0C : 0x0607);
    for (int i = 0; i < rows * cols; ++i) {
      mem.wb(video + uint32_t(i) * 2, ' ');
      mem.wb(video + uint32_t(i) * 2 + 1, 0x07);
    }
  }
  void put(int row, int col, uint8_t ch, uint8_t attr) {
    int cols = mem.rw(kBda + 0x4A);
    mem.wb(video + uint32_t(row * cols + col) * 2, ch);
    mem.wb(video + uint32_t(row * cols + col) * 2 + 1, attr);
  }
  void cursor(int row, int col) { mem.ww(kBda + 0x50, uint16_t(row << 8 | col)); }
  void shape(uint8_t start, uint8_t end) { mem.ww(kBda + 0x60, uint16_t(start << 8 | end)); }
};

std::string frame(ScreenRenderer& r, const Screen& s) {
  std::string out;
  r.render(s.mem, out);
  return out;
}

struct ChangeCase {
  const char* what;
  std::function<void(Screen&)> change;
  const char* bytes;  // what the next frame sends
};

const ChangeCase kChanges[] = {
    {"nothing", [](Screen&) {}, ""},
    {"one character", [](Screen& s) { s.put(10, 5, 'X', 0x07); }, "\x1b[11;6HX\x1b[H"},
    {"same character again", [](Screen& s) { s.put(10, 5, ' ', 0x07); }, ""},
    {"two neighbours", [](Screen& s) { s.put(10, 5, 'X', 0x07); s.put(10, 6, 'Y', 0x07); },
     "\x1b[11;6HXY\x1b[H"},
    {"a short gap is rewritten",
     [](Screen& s) { s.put(10, 5, 'X', 0x07); s.put(10, 8, 'Y', 0x07); }, "\x1b[11;6HX  Y\x1b[H"},
    {"a long gap is skipped",
     [](Screen& s) { s.put(10, 5, 'X', 0x07); s.put(10, 20, 'Y', 0x07); }, "\x1b[11;6HX\x1b[14CY\x1b[H"},
    {"next row", [](Screen& s) { s.put(10, 5, 'X', 0x07); s.put(11, 6, 'Y', 0x07); },
     "\x1b[11;6HX\nY\x1b[H"},
    {"attribute only", [](Screen& s) { s.put(10, 5, ' ', 0x1F); }, "\x1b[11;6H\x1b[97;44m \x1b[H"},
    {"the foreground of a blank is not seen", [](Screen& s) { s.put(10, 5, ' ', 0x0F); }, ""},
    {"the background of a blank is", [](Screen& s) { s.put(10, 5, ' ', 0x7F); },
     "\x1b[11;6H\x1b[97;47m \x1b[H"},
    {"foreground only", [](Screen& s) { s.put(0, 1, 'a', 0x04); s.put(0, 2, 'b', 0x0E); },
     " \x1b[31ma\x1b[93mb\r"},
    {"blink bit ignored while blinking", [](Screen& s) { s.put(10, 5, 'X', 0x87); }, "\x1b[11;6HX\x1b[H"},
    {"box drawing", [](Screen& s) { s.put(10, 5, 0xC9, 0x07); s.put(10, 6, 0xCD, 0x07); },
     "\x1b[11;6H\xe2\x95\x94\xe2\x95\x90\x1b[H"},
    {"control-range glyphs", [](Screen& s) { s.put(10, 5, 0x01, 0x07); s.put(10, 6, 0x1A, 0x07); },
     "\x1b[11;6H\xe2\x98\xba\xe2\x86\x92\x1b[H"},
    {"last column", [](Screen& s) { s.put(3, 79, 'Z', 0x07); s.put(3, 78, 'Y', 0x07); },
     "\x1b[4;79HYZ\x1b[H"},
    {"cursor moves", [](Screen& s) { s.cursor(3, 4); }, "\x1b[4;5H"},
    // The cursor takes the shortest way: up, down or to a row in the same column, to a
    // column from the margin, where only the row is known.
    {"up the column", [](Screen& s) { s.put(3, 40, 'X', 0x07); s.cursor(2, 41); }, "\x1b[4;41HX\x1b[A"},
    {"down the column", [](Screen& s) { s.put(5, 10, 'X', 0x07); s.cursor(15, 11); }, "\x1b[6;11HX\x1b[10B"},
    {"to the top row in the column", [](Screen& s) { s.put(20, 5, 'X', 0x07); s.cursor(0, 6); },
     "\x1b[21;6HX\x1b[d"},
    {"to a column from the margin", [](Screen& s) { s.put(3, 79, 'Z', 0x07); s.cursor(3, 40); },
     "\x1b[4;80HZ\x1b[41G"},
    {"along the row, then down and one back",
     [](Screen& s) { s.put(0, 40, 'X', 0x07); s.cursor(12, 40); }, "\x1b[40CX\x1b[12B\b"},
    // The status line's black on white is the text's white on black in reverse video.
    {"status colours from text colours", [](Screen& s) { s.put(10, 5, 'S', 0x70); }, "\x1b[11;6H\x1b[7mS\x1b[H"},
    {"cursor hidden by bit 5", [](Screen& s) { s.shape(0x20, 0x00); }, "\x1b[?25l"},
    {"cursor hidden by start below end", [](Screen& s) { s.shape(0x07, 0x06); }, "\x1b[?25l"},
    {"cursor hidden off the screen", [](Screen& s) { s.cursor(25, 0); }, "\x1b[?25l"},
    {"block cursor", [](Screen& s) { s.shape(0x00, 0x07); }, "\x1b[1 q"},
    {"insert cursor of five lines", [](Screen& s) { s.shape(0x03, 0x07); }, "\x1b[1 q"},
    {"underline cursor stays", [](Screen& s) { s.shape(0x06, 0x07); }, ""},
    // Blanks at the end of a row are erased in their background colour.
    {"blank row in a new background", [](Screen& s) { for (int c = 0; c < 80; ++c) s.put(10, c, ' ', 0x17); },
     "\x1b[11H\x1b[44m\x1b[K\x1b[H"},
    {"text and blanks behind it",
     [](Screen& s) { for (int c = 0; c < 80; ++c) s.put(5, c, c == 0 ? 'a' : ' ', 0x1E); },
     "\x1b[6H\x1b[93;44ma\x1b[K\x1b[H"},
    {"a few blanks are cheaper written",
     [](Screen& s) { for (int c = 77; c < 80; ++c) s.put(10, c, ' ', 0x17); }, "\x1b[11;78H\x1b[44m   \x1b[H"},
    {"blanks in two backgrounds",
     [](Screen& s) { for (int c = 0; c < 80; ++c) s.put(10, c, ' ', c < 40 ? 0x17 : 0x27); },
     "\x1b[11H\x1b[44m" "                                        " "\x1b[42m\x1b[K\x1b[H"},
};

class ScreenRendererChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ScreenRendererChange, SendsOnlyWhatChanged) {
  const ChangeCase& c = GetParam();
  Screen s;
  ScreenRenderer r;
  r.setTerminalSize(25, 80);
  std::string first = frame(r, s);
  ASSERT_EQ(first.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << "the first frame repaints";
  c.change(s);
  EXPECT_EQ(frame(r, s), c.bytes) << c.what;
  // The shadow now holds the screen: another frame sends nothing.
  EXPECT_EQ(frame(r, s), "") << c.what;
}

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }

INSTANTIATE_TEST_SUITE_P(Frames, ScreenRendererChange, ::testing::ValuesIn(kChanges),
                         [](const auto& info) {
                           std::string n;
                           for (const char* p = info.param.what; *p; ++p) {
                             n.push_back(isalnum(uint8_t(*p)) ? *p : '_');
                           }
                           return n;
                         });

// A keystroke changes the status line and the cursor's row: the row whose pen and place the
// terminal already has is painted first, the other one is reached from it.
TEST(ScreenRendererTest, ChangedRowsArePaintedInTheirCheapestOrder) {
  Screen s;
  for (int c = 0; c < 20; ++c) s.put(0, c, ' ', 0x70);
  ScreenRenderer r;
  r.setTerminalSize(25, 80);
  frame(r, s);
  s.put(12, 39, 'a', 0x0F);
  s.cursor(12, 40);
  EXPECT_EQ(frame(r, s), "\x1b[13;40H\x1b[97ma");
  // Typed at the cursor in the pen the terminal has, then the column field, then back.
  s.put(12, 40, 'x', 0x0F);
  s.put(0, 13, '1', 0x70);
  s.cursor(12, 41);
  EXPECT_EQ(frame(r, s), "x\x1b[;14H\x1b[7;37m1\x1b[13;42H");
  // Now the status line's pen is the terminal's: the column field first, then the row.
  s.put(12, 41, 'y', 0x0F);
  s.put(0, 13, '2', 0x70);
  s.cursor(12, 42);
  EXPECT_EQ(frame(r, s), "\x1b[;14H2\x1b[13;42H\x1b[27;97my");
  EXPECT_EQ(frame(r, s), "");
}

// The PC's row ends before the terminal's: its blanks are erased by count, the terminal's
// own columns behind them are left alone.
TEST(ScreenRendererTest, BlanksOfANarrowerScreenAreErasedByCount) {
  Screen s;
  ScreenRenderer r;
  r.setTerminalSize(25, 100);
  frame(r, s);
  for (int c = 0; c < 80; ++c) s.put(10, c, ' ', 0x17);
  EXPECT_EQ(frame(r, s), "\x1b[11H\x1b[44m\x1b[80X\x1b[H");
  EXPECT_EQ(r.shadowCell(10, 79), ' ' | 0x17 << 8);
  EXPECT_EQ(r.shadowCell(10, 80), -1);
  EXPECT_EQ(frame(r, s), "");
}

// A full frame of an empty screen erases its rows instead of writing their blanks.
TEST(ScreenRendererTest, AFullFrameOfBlanksIsErased) {
  Screen s;
  ScreenRenderer r;
  r.setTerminalSize(25, 80);
  std::string out = frame(r, s);
  EXPECT_EQ(out.find("    "), std::string::npos);
  EXPECT_LT(out.size(), 25u * 8u);
  EXPECT_EQ(r.shadowCell(24, 79), ' ' | 0x07 << 8);
}

TEST(ScreenRendererTest, FullFrameShowsEveryCellInItsColours) {
  Screen s;
  s.put(0, 0, 'H', 0x1E);  // yellow on blue
  s.put(0, 1, 'i', 0x1E);
  s.put(24, 79, 0xDB, 0x4F);
  ScreenRenderer r;
  r.setTerminalSize(25, 80);
  std::string out = frame(r, s);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[93;44mHi\x1b[37;40m", 0), 0u);
  EXPECT_NE(out.find("\x1b[97;41m\xe2\x96\x88"), std::string::npos);
  EXPECT_EQ(r.shadowCell(0, 0), 'H' | 0x1E << 8);
  EXPECT_EQ(r.shadowCell(24, 79), 0xDB | 0x4F << 8);
}

TEST(ScreenRendererTest, BrightBackgroundWhenBlinkIsOff) {
  Screen s;
  s.mem.wb(kBda + 0x65, 0x09);
  s.put(0, 0, 'X', 0x9F);
  ScreenRenderer r;
  r.setTerminalSize(25, 80);
  EXPECT_NE(frame(r, s).find("\x1b[97;104mX"), std::string::npos);
}

TEST(ScreenRendererTest, ResizeRepaintsAndBlanksOrCutsTheRest) {
  Screen s;
  s.put(24, 79, 'E', 0x07);
  ScreenRenderer r;
  r.setTerminalSize(25, 80);
  frame(r, s);
  EXPECT_EQ(frame(r, s), "");

  // Larger terminal: the PC's screen at the top left, the rest blank in the terminal's colours.
  r.setTerminalSize(30, 100);
  std::string big = frame(r, s);
  EXPECT_EQ(big.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_NE(big.find('E'), std::string::npos);
  EXPECT_EQ(r.shadowCell(24, 79), 'E' | 0x07 << 8);
  EXPECT_EQ(r.shadowCell(25, 0), -1);
  EXPECT_EQ(r.shadowCell(0, 80), -1);

  // Smaller: cut; cells outside are never sent, and a cursor there is hidden.
  r.setTerminalSize(20, 40);
  std::string small = frame(r, s);
  EXPECT_EQ(small.find('E'), std::string::npos);
  s.put(22, 10, 'Q', 0x07);
  s.put(5, 50, 'Q', 0x07);
  s.cursor(22, 10);
  EXPECT_EQ(frame(r, s), "\x1b[?25l");

  // Asked for: everything again.
  r.invalidate();
  EXPECT_EQ(frame(r, s).rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
}

TEST(ScreenRendererTest, ModeChangeRepaintsFromTheNewSegment) {
  Screen colour;
  ScreenRenderer r;
  r.setTerminalSize(25, 80);
  frame(r, colour);
  Screen mono(7);
  mono.put(0, 0, 'M', 0x07);
  colour.put(0, 0, 'C', 0x07);  // at B800h: not shown in mode 7
  std::string out = frame(r, mono);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_EQ(r.shadowCell(0, 0), 'M' | 0x07 << 8);
}

struct MonoCase {
  uint8_t attr;
  const char* bytes;
};

void PrintTo(const MonoCase& c, std::ostream* os) { *os << "attribute " << int(c.attr); }

class ScreenRendererMono : public ::testing::TestWithParam<MonoCase> {};

TEST_P(ScreenRendererMono, MonochromeAttributes) {
  Screen s(7);
  ScreenRenderer r;
  r.setTerminalSize(25, 80);
  frame(r, s);
  s.put(2, 3, 'X', GetParam().attr);
  EXPECT_EQ(frame(r, s), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Frames, ScreenRendererMono, ::testing::Values(
    MonoCase{0x07, "\x1b[3;4HX\x1b[H"},
    MonoCase{0x01, "\x1b[3;4H\x1b[4mX\x1b[H"},
    MonoCase{0x0F, "\x1b[3;4H\x1b[1mX\x1b[H"},
    MonoCase{0x09, "\x1b[3;4H\x1b[1;4mX\x1b[H"},
    MonoCase{0x70, "\x1b[3;4H\x1b[7mX\x1b[H"},
    MonoCase{0xF0, "\x1b[3;4H\x1b[7mX\x1b[H"},
    MonoCase{0x00, ""},               // invisible: shows the blank that was there
    MonoCase{0x88, ""}),
    [](const auto& info) {
      char name[16];
      std::snprintf(name, sizeof name, "Attribute%02X", info.param.attr);
      return std::string(name);
    });

TEST(ScreenRendererTest, MonochromeIntensityIsSwitchedOffAgain) {
  Screen s(7);
  ScreenRenderer r;
  r.setTerminalSize(25, 80);
  frame(r, s);
  s.put(0, 1, 'A', 0x0F);
  s.put(0, 2, 'B', 0x07);
  s.put(0, 3, 'C', 0x00);
  EXPECT_EQ(frame(r, s), " \x1b[1mA\x1b[mB\r");
}

TEST(ScreenRendererTest, MonochromeCursorHasFourteenLines) {
  Screen s(7);
  ScreenRenderer r;
  r.setTerminalSize(25, 80);
  EXPECT_NE(frame(r, s).find("\x1b[3 q"), std::string::npos) << "0B0Ch is an underline";
  s.shape(0x06, 0x0D);
  EXPECT_EQ(frame(r, s), "\x1b[1 q");
}

// A character typed or deleted in front of a long run: the terminal shifts the row, and it
// ends up showing exactly what a full frame of the same screen shows.
TEST(ScreenRendererTest, ARowShiftedByOneCharacterIsShiftedByTheTerminal) {
  auto text = [](Screen& s, int row, int from, int to, uint8_t attr) {
    for (int c = from; c <= to; ++c) s.put(row, c, uint8_t('a' + c % 26), attr);
  };
  auto shift = [](Screen& s, int row, int at, int by, uint8_t attr) {
    int cols = 80;
    std::vector<std::pair<uint8_t, uint8_t>> cells;
    for (int c = 0; c < cols; ++c) {
      uint32_t off = s.video + uint32_t(row * cols + c) * 2;
      cells.emplace_back(s.mem.rb(off), s.mem.rb(off + 1));
    }
    for (int c = at; c < cols; ++c) {
      int from = c - by;
      auto cell = from >= at && from < cols ? cells[size_t(from)] : std::make_pair<uint8_t, uint8_t>(' ', uint8_t(attr));
      if (by > 0 && c == at) cell = {'X', attr};
      s.put(row, c, cell.first, cell.second);
    }
  };
  struct Case {
    const char* what;
    std::function<void(Screen&)> before, change;
    const char* shiftBytes;  // the shift the frame holds, nullptr: none
  };
  const Case cases[] = {
      {"insert into a full row", [&](Screen& s) { text(s, 3, 0, 79, 0x07); },
       [&](Screen& s) { shift(s, 3, 10, 1, 0x07); }, "\x1b[@"},
      {"delete from a full row", [&](Screen& s) { text(s, 3, 0, 79, 0x07); },
       [&](Screen& s) { shift(s, 3, 10, -1, 0x07); }, "\x1b[P"},
      {"insert at column 1", [&](Screen& s) { text(s, 3, 0, 79, 0x0F); },
       [&](Screen& s) { shift(s, 3, 0, 1, 0x0F); }, "\x1b[@"},
      {"delete on a coloured row", [&](Screen& s) { text(s, 3, 0, 79, 0x1E); },
       [&](Screen& s) { shift(s, 3, 5, -1, 0x1E); }, "\x1b[P"},
      {"insert in front of text and blanks", [&](Screen& s) { text(s, 3, 4, 50, 0x07); },
       [&](Screen& s) { shift(s, 3, 20, 1, 0x07); }, "\x1b[@"},
      {"insert on a coloured row ending in blanks",
       [&](Screen& s) {
         for (int c = 0; c < 80; ++c) s.put(3, c, ' ', 0x1E);
         text(s, 3, 4, 50, 0x1E);
       },
       [&](Screen& s) { shift(s, 3, 20, 1, 0x1E); }, "\x1b[@"},
      {"a change near the margin is written", [&](Screen& s) { text(s, 3, 0, 79, 0x07); },
       [&](Screen& s) { shift(s, 3, 75, 1, 0x07); }, nullptr},
      {"typing over blanks is written", [&](Screen& s) { text(s, 3, 0, 9, 0x07); },
       [&](Screen& s) { s.put(3, 10, 'X', 0x07); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s;
    c.before(s);
    ScreenRenderer r;
    r.setTerminalSize(25, 80);
    VtermReference shown(25, 80);
    shown.feed(frame(r, s));
    c.change(s);
    std::string bytes = frame(r, s);
    shown.feed(bytes);
    if (c.shiftBytes) {
      EXPECT_NE(bytes.find(c.shiftBytes), std::string::npos) << bytes;
    } else {
      EXPECT_EQ(bytes.find("\x1b[@"), std::string::npos) << bytes;
      EXPECT_EQ(bytes.find("\x1b[P"), std::string::npos) << bytes;
    }
    EXPECT_EQ(frame(r, s), "") << "the shadow follows the shift";
    ScreenRenderer fresh;
    fresh.setTerminalSize(25, 80);
    VtermReference expected(25, 80);
    expected.feed(frame(fresh, s));
    for (int col = 0; col < 80; ++col) {
      ScreenCell a = shown.cell(3, col), b = expected.cell(3, col);
      std::u32string seen = shown.text(3, col);
      if (seen.empty()) seen = U" ";  // erased
      EXPECT_EQ(seen, std::u32string(1, char32_t(s.mem.rb(s.video + uint32_t(3 * 80 + col) * 2))))
          << col;
      EXPECT_EQ(a.bg, (s.mem.rb(s.video + uint32_t(3 * 80 + col) * 2 + 1) >> 4) == 1 ? 4 : 0)
          << col;
      EXPECT_EQ(shown.text(3, col), expected.text(3, col)) << col;
      EXPECT_EQ(a.fg, b.fg) << col;
      EXPECT_EQ(a.bg, b.bg) << col;
    }
  }
}

// A line deleted or inserted above a run of rows: the terminal moves the rows (in a scroll
// region when rows below stay) and shows what a full frame of the same screen shows.
TEST(ScreenRendererTest, RowsMovedByOneLineAreMovedByTheTerminal) {
  auto line = [](Screen& s, int row, int n, uint8_t attr) {
    std::string t = "line " + std::to_string(n) + " of the text in the window";
    for (int c = 0; c < 80; ++c) s.put(row, c, c < int(t.size()) ? uint8_t(t[size_t(c)]) : ' ', attr);
  };
  // Rows 1..23 show lines first.., the rows from `gone` on one line further; row 24 stays.
  auto window = [&](int first, int gone, int shift) {
    return [=](Screen& s) {
      for (int r = 1; r < 24; ++r) line(s, r, first + r + (r >= gone ? shift : 0), 0x07);
      std::string status = "status";
      for (int c = 0; c < 6; ++c) s.put(24, c, uint8_t(status[size_t(c)]), 0x70);
    };
  };
  struct Case {
    const char* what;
    std::function<void(Screen&)> before, change;
    std::vector<std::string> pieces;  // what the frame holds
  };
  const Case cases[] = {
      {"a line deleted", window(0, 30, 0), window(0, 8, 1), {"\x1b[9;24r", "\x1b[M", "\x1b[r"}},
      {"a line inserted", window(0, 30, 0), window(0, 8, -1), {"\x1b[8;24r", "\x1b[L", "\x1b[r"}},
      {"the view scrolled by one line", window(0, 30, 0), window(1, 30, 0), {"\x1b[2;24r", "\x1b[M"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s;
    c.before(s);
    ScreenRenderer r;
    r.setTerminalSize(25, 80);
    VtermReference shown(25, 80);
    shown.feed(frame(r, s));
    c.change(s);
    std::string bytes = frame(r, s);
    shown.feed(bytes);
    for (const std::string& piece : c.pieces) EXPECT_NE(bytes.find(piece), std::string::npos) << piece;
    EXPECT_LT(bytes.size(), 200u);
    EXPECT_EQ(frame(r, s), "") << "the shadow follows the move";
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < 80; ++col) {
        std::u32string seen = shown.text(row, col);
        if (seen.empty()) seen = U" ";
        char32_t want = s.mem.rb(s.video + uint32_t(row * 80 + col) * 2);
        ASSERT_EQ(seen, std::u32string(1, want)) << row << "," << col;
      }
    }
  }
}

// What a terminal shows for one PC cell, told apart as a user sees it: the glyph, and the
// colours as they come out (a pair in reverse video is the pair swapped); a blank shows
// only its background, a monochrome cell its intensity, underline and reverse.
std::string lookMismatch(const Screen& s, VtermReference& shown, int row, int col) {
  int cols = s.mem.rw(kBda + 0x4A);
  uint8_t ch = s.mem.rb(s.video + uint32_t(row * cols + col) * 2);
  uint8_t at = s.mem.rb(s.video + uint32_t(row * cols + col) * 2 + 1);
  const ScreenCell& c = shown.cell(row, col);
  std::u32string text = shown.text(row, col);
  char32_t glyph = cp437::toUnicode(ch);
  bool blank = glyph == U' ';
  bool mono = s.mode == 7;
  if (mono && (at & 0x77) == 0) blank = true;  // invisible
  std::string why;
  if (blank ? !(text.empty() || text == U" ") : text != std::u32string(1, glyph)) why += " glyph";
  if (mono) {
    bool reverse = (at & 0x77) == 0x70;
    bool underline = !reverse && (at & 0x07) == 0x01;
    if (c.reverse != reverse) why += " reverse";
    if ((c.underline != 0) != underline) why += " underline";
    if (!blank && c.bold != ((at & 0x08) != 0)) why += " intensity";
    if (c.fg != -1 || c.bg != -1) why += " colour";
  } else {
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    bool blink = (s.mem.rb(kBda + 0x65) & 0x20) != 0;
    int fg = kAnsi[at & 7] + (at & 8 ? 8 : 0);
    int bgPc = blink ? (at >> 4) & 7 : at >> 4;
    int bg = kAnsi[bgPc & 7] + (bgPc & 8 ? 8 : 0);
    int shownFg = c.reverse ? c.bg : c.fg, shownBg = c.reverse ? c.fg : c.bg;
    if (shownBg != bg) why += " background";
    if (!blank && shownFg != fg) why += " foreground";
    if (c.bold || c.underline) why += " intensity";
  }
  if (why.empty()) return why;
  char where[96];
  std::snprintf(where, sizeof where, "cell %d,%d (%02X %02X):", row, col, ch, at);
  return where + why;
}

// Editor-like changes at random (text typed and deleted, rows recoloured, lines deleted
// and inserted, the status line rewritten, the cursor moved and reshaped), one frame after
// each few: on libvterm fed every byte, every cell shows what video memory holds and the
// cursor stands where the BIOS has it, whatever the pen and the cursor each frame starts
// with.
TEST(ScreenRendererTest, EveryFrameShowsVideoMemory) {
  struct Kind {
    const char* what;
    uint8_t mode;
    uint8_t modeControl;  // 0040:0065, bit 5 blink
  };
  const Kind kinds[] = {{"colour, blinking", 3, 0x29}, {"colour, bright backgrounds", 3, 0x09},
                        {"monochrome", 7, 0x29}};
  const uint8_t attrs[] = {0x07, 0x0F, 0x70, 0x1E, 0x4F, 0x8F, 0x9F, 0xF0, 0x01, 0x09, 0x00, 0x78};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    std::mt19937 random(20261224);
    auto pick = [&](int n) { return int(random() % uint32_t(n)); };
    auto attr = [&] { return attrs[pick(int(sizeof attrs))]; };
    auto glyph = [&]() -> uint8_t {
      int k = pick(10);
      return k < 6 ? uint8_t('a' + pick(26)) : k < 8 ? ' ' : uint8_t(pick(256));
    };
    Screen s(kind.mode);
    s.mem.wb(kBda + 0x65, kind.modeControl);
    auto cell = [&](int r, int c) {
      uint32_t at = s.video + uint32_t(r * 80 + c) * 2;
      return std::make_pair(s.mem.rb(at), s.mem.rb(at + 1));
    };
    ScreenRenderer r;
    r.setTerminalSize(25, 80);
    VtermReference shown(25, 80);
    for (int step = 0; step < 150; ++step) {
      for (int edits = 1 + pick(3); edits > 0; --edits) {
        uint16_t pos = s.mem.rw(kBda + 0x50);
        int cursorRow = pos >> 8, cursorCol = pos & 0xFF;
        int row = pick(25), col = pick(80);
        if (pick(2) == 0 && cursorRow < 25) row = cursorRow, col = cursorCol;  // where the user works
        switch (pick(7)) {
          case 0: {  // text typed over
            uint8_t a = attr();
            for (int n = 1 + pick(30); n > 0 && col < 80; --n, ++col) s.put(row, col, glyph(), a);
            break;
          }
          case 1: {  // a row recoloured, its characters kept
            uint8_t a = attr();
            for (int c = 0; c < 80; ++c) s.put(row, c, cell(row, c).first, a);
            break;
          }
          case 2: {  // a character inserted or deleted
            bool insert = pick(2) == 0;
            uint8_t a = cell(row, col).second;
            if (insert) {
              for (int c = 79; c > col; --c) s.put(row, c, cell(row, c - 1).first, cell(row, c - 1).second);
              s.put(row, col, glyph(), a);
            } else {
              for (int c = col; c < 79; ++c) s.put(row, c, cell(row, c + 1).first, cell(row, c + 1).second);
              s.put(row, 79, ' ', a);
            }
            break;
          }
          case 3: {  // a line deleted or inserted: the rows up to the last one move
            int last = row + pick(25 - row);
            bool deleted = pick(2) == 0;
            for (int k = 0; k < 80 * (last - row); ++k) {
              int r2 = deleted ? row + k / 80 : last - k / 80, c = k % 80;
              auto from = cell(deleted ? r2 + 1 : r2 - 1, c);
              s.put(r2, c, from.first, from.second);
            }
            uint8_t a = attr();
            for (int c = 0; c < 80; ++c) s.put(deleted ? last : row, c, c < 20 ? glyph() : ' ', a);
            break;
          }
          case 4: {  // the rest of a row blank
            uint8_t a = attr();
            for (int c = col; c < 80; ++c) s.put(row, c, ' ', a);
            break;
          }
          case 5:  // a status field
            for (int c = 2; c < 9; ++c) s.put(0, c, uint8_t('0' + pick(10)), 0x70);
            break;
          default:
            // Up or down in the column, along the row, or anywhere (row 25 is off the screen).
            s.cursor(pick(3) ? pick(26) : cursorRow, pick(3) ? cursorCol : pick(80));
            if (pick(4) == 0) s.shape(uint8_t(pick(8)), 7);
            break;
        }
      }
      std::string bytes = frame(r, s);
      shown.feed(bytes);
      std::string wrong;
      for (int row = 0; row < 25 && wrong.empty(); ++row) {
        for (int col = 0; col < 80 && wrong.empty(); ++col) wrong = lookMismatch(s, shown, row, col);
      }
      ASSERT_EQ(wrong, "") << "after step " << step;
      uint16_t pos = s.mem.rw(kBda + 0x50);
      if ((pos >> 8) < 25) {
        ASSERT_EQ(shown.screen().cursorRow, pos >> 8) << "after step " << step;
        ASSERT_EQ(shown.screen().cursorColumn, pos & 0xFF) << "after step " << step;
      }
      ASSERT_EQ(frame(r, s), "") << "after step " << step;
    }
  }
}

}  // namespace
