#include <gtest/gtest.h>

#include <string>

#include "tests/platform/bios_fixture.h"

namespace {

using bios::Adapter;

const char* nameOf(Adapter a) {
  switch (a) {
    case Adapter::Vga: return "vga";
    case Adapter::Ega: return "ega";
    case Adapter::Cga: return "cga";
    case Adapter::Mda: return "mda";
    // Hercules is the adapter left over for the default.
    default: return "hercules";
  }
}

// What each adapter answers to the display queries, and what the data area says of it.
TEST(BiosVideoTest, AdaptersAnswerTheDisplayQueries) {
  struct Case {
    Adapter adapter;
    uint8_t al1a00;     // AL after AX=1A00h (00h: not answered)
    uint8_t bl1210;     // BL after AH=12h BL=10h (10h: not answered)
    uint8_t dl1130;     // DL after AX=1130h BH=0 with DL=55h (55h: not answered)
    uint16_t cx1130;    // CX after it, with CX=1234h
    uint8_t rowsByte;   // 0040:0084
    uint16_t crtc;      // 0040:0063
    uint16_t segment;
    uint8_t mode;
    uint16_t equipmentVideo;
  } cases[] = {
      {Adapter::Vga, 0x1A, 0x03, 24, 16, 24, 0x3D4, 0xB800, 3, 0x20},
      {Adapter::Ega, 0x00, 0x03, 24, 14, 24, 0x3D4, 0xB800, 3, 0x20},
      {Adapter::Cga, 0x00, 0x10, 0x55, 0x1234, 0, 0x3D4, 0xB800, 3, 0x20},
      {Adapter::Mda, 0x00, 0x10, 0x55, 0x1234, 0, 0x3B4, 0xB000, 7, 0x30},
      {Adapter::Hercules, 0x00, 0x10, 0x55, 0x1234, 0, 0x3B4, 0xB000, 7, 0x30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(nameOf(c.adapter));
    BiosPc m(bios::BiosConfig{c.adapter});
    // An adapter that lacks this function leaves AL as passed in, 00h, while a VGA confirms it
    // with 1Ah.
    Regs r = m.call(0x10, 0x1A00);
    EXPECT_EQ(r.al(), c.al1a00);
    if (c.al1a00 == 0x1A) {
      EXPECT_EQ(r.bl(), 0x08);
    }
    r = m.call(0x10, 0x1200, 0x0010);
    EXPECT_EQ(r.bl(), c.bl1210);
    // CX and DL go in with values that no answer here uses, so an unanswered call shows by leaving
    // them unchanged.
    r = m.call(0x10, 0x1130, 0x0000, 0x1234, 0x0055);
    EXPECT_EQ(r.dl(), c.dl1130);
    EXPECT_EQ(r.cx, c.cx1130);
    EXPECT_EQ(m.data(0x84), c.rowsByte);
    EXPECT_EQ(m.dataWord(0x63), c.crtc);
    EXPECT_EQ(m.bios->videoSegment(), c.segment);
    r = m.call(0x10, 0x0F00);
    EXPECT_EQ(r.al(), c.mode);
    EXPECT_EQ(r.ah(), 80);
    EXPECT_EQ(r.bh(), 0);
    // Bits 4 and 5 of the equipment word hold the initial video mode: 20h is 80-column colour, 30h
    // is monochrome.
    EXPECT_EQ(m.call(0x11, 0).ax & 0x30, c.equipmentVideo);
    EXPECT_EQ(m.bios->rows(), 25);
    EXPECT_EQ(m.pc.mem.rw(uint32_t(c.segment) << 4), 0x0720);  // a cleared screen
    // A multitasker's buffer query leaves ES:DI alone.
    Regs fe;
    // ES:DI is the caller's guess at the screen buffer. Getting it back unchanged tells the
    // program to write straight to video memory.
    fe.ax = 0xFE00;
    fe.es = c.segment;
    fe.di = 0x0123;
    m.pc.Int(0x10, fe);
    EXPECT_EQ(fe.es, c.segment);
    EXPECT_EQ(fe.di, 0x0123);
  }
}

TEST(BiosVideoTest, EightByEightFontGivesMoreRowsUntilTheNextModeSet) {
  struct Case {
    Adapter adapter;
    uint16_t rows;
  } cases[] = {{Adapter::Vga, 50}, {Adapter::Ega, 43}, {Adapter::Cga, 25}, {Adapter::Mda, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(nameOf(c.adapter));
    BiosPc m(bios::BiosConfig{c.adapter});
    m.call(0x10, 0x1112, 0x0000);
    EXPECT_EQ(m.bios->rows(), c.rows);
    if (c.rows != 25) {
      // The data area holds the number of the last row, not the count: 49 for 50 rows.
      EXPECT_EQ(m.data(0x84), c.rows - 1);
      EXPECT_EQ(m.dataWord(0x85), 8);
      Regs r = m.call(0x10, 0x1130, 0x0000);
      EXPECT_EQ(r.dl(), c.rows - 1);
      EXPECT_EQ(r.cx, 8);
    }
    // The current mode number alone in AX is a mode set (AH=00h), which brings back the standard
    // font.
    m.call(0x10, m.bios->mode());
    EXPECT_EQ(m.bios->rows(), 25);
  }
}

class BiosScreenTest : public ::testing::Test {
 protected:
  // Each cell takes two bytes, so row 2, column 3 is at B8000h + 163 * 2 = B8146h. There is no
  // range check, and a row past the visible ones reaches the memory behind them.
  uint16_t cell(int row, int col) { return m.pc.mem.rw(0xB8000u + uint32_t(row * 80 + col) * 2); }
  void setCell(int row, int col, uint16_t v) { m.pc.mem.ww(0xB8000u + uint32_t(row * 80 + col) * 2, v); }
  // DH takes the row and DL the column. BX is 0, so this moves the cursor of page 0 only.
  void gotoRc(int row, int col) { m.call(0x10, 0x0200, 0, 0, uint16_t(row << 8 | col)); }
  uint8_t crtc(uint16_t base, uint8_t index) {
    // The index must be written first, because it selects the register that shows up at the next
    // port.
    m.pc.out(base, index);
    return m.pc.in(uint16_t(base + 1));
  }
  // The CRTC keeps the cursor as a count of cells from the start of video memory, high byte in 0Eh
  // and low byte in 0Fh.
  uint16_t crtcCursor(uint16_t base = 0x3D4) { return uint16_t(crtc(base, 0x0E) << 8 | crtc(base, 0x0F)); }

  BiosPc m;
};

TEST_F(BiosScreenTest, TeletypeMovesTheCursorAndScrollsAtTheBottom) {
  struct Case {
    int row, col;
    std::string text;
    int endRow, endCol;
    bool scrolled;
  } cases[] = {
      {3, 5, "ab", 3, 7, false},
      {3, 5, "\r", 3, 0, false},
      {3, 0, "\b", 3, 0, false},
      {3, 5, "\b\bx", 3, 4, false},
      {3, 5, "\n", 4, 5, false},
      {24, 5, "\n", 24, 5, true},
      {24, 79, "z", 24, 0, true},
      {23, 79, "z", 24, 0, false},
      {24, 0, "\a", 24, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col) + " " + c.text);
    // The mode set clears the screen and homes the cursor, so a scroll in one case can't affect
    // the next.
    m.call(0x10, 0x0003);
    setCell(0, 0, 0x0741);       // "A" on the top row
    setCell(1, 0, 0x0742);       // "B" below it
    // The new line takes its attribute from the cell where the cursor ends up. For "z" at 24,79
    // that is column 0, after the wrap, and not the column written to.
    setCell(24, c.endCol, 0x1E20);  // the attribute under the cursor on the last row
    gotoRc(c.row, c.col);
    // The cast keeps a negative char from spreading its sign bits into AH and changing the
    // function number.
    for (char ch : c.text) m.call(0x10, uint16_t(0x0E00 | uint8_t(ch)));
    EXPECT_EQ(m.bios->cursorRow(), c.endRow);
    EXPECT_EQ(m.bios->cursorColumn(), c.endCol);
    // One scroll brings the "B" of row 1 up to row 0.
    EXPECT_EQ(cell(0, 0), c.scrolled ? 0x0742 : 0x0741);
    if (c.scrolled) {
      EXPECT_EQ(cell(24, 40), 0x1E20);  // the new line has that attribute
    }
    Regs r = m.call(0x10, 0x0300);
    EXPECT_EQ(r.dh(), c.endRow);
    EXPECT_EQ(r.dl(), c.endCol);
    EXPECT_EQ(crtcCursor(), c.endRow * 80 + c.endCol);
  }
  EXPECT_FALSE(m.host.tones().empty());  // the bell
}

TEST_F(BiosScreenTest, TeletypeWritesKeepTheAttribute) {
  setCell(2, 3, 0x4F00);
  gotoRc(2, 3);
  // BL is not the source of the colour here: 51h replaces the character and the 4Fh in the cell
  // stays.
  m.call(0x10, 0x0E51);
  EXPECT_EQ(cell(2, 3), 0x4F51);
}

TEST_F(BiosScreenTest, ScrollWindowsUpAndDown) {
  struct Case {
    uint8_t ah, lines;
    uint16_t topRow;     // first cell of the window's column 10 after the call
    uint16_t bottomRow;
  } cases[] = {
      {0x06, 1, 0x0700 | 'g', 0x1F20},  // up: row 6 moves to 5, the last row blank
      {0x07, 1, 0x1F20, 0x0700 | 'i'},  // down: row 9 shows row 8
      {0x06, 0, 0x1F20, 0x1F20},        // 0 lines clears the window
      {0x07, 9, 0x1F20, 0x1F20},        // more lines than the window clears it too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ah) + " " + std::to_string(c.lines));
    for (int row = 0; row < 25; ++row) {
      // Each row gets its own letter, row 5 "f" and row 9 "j", so a cell tells which row it came
      // from.
      for (int col = 0; col < 80; ++col) setCell(row, col, uint16_t(0x0700 | ('a' + row)));
    }
    // Window rows 5..9, columns 10..20.
    m.call(0x10, uint16_t(c.ah << 8 | c.lines), 0x1F00, 0x050A, 0x0914);
    // Blank cells are 1F20h, a space with the attribute passed in BH.
    EXPECT_EQ(cell(5, 10), c.topRow);
    EXPECT_EQ(cell(9, 20), c.bottomRow);
    // These four cells touch the window on its left, right, upper and lower side, so a bound that
    // is off by one shows up.
    EXPECT_EQ(cell(5, 9), 0x0700 | 'f');   // outside the window
    EXPECT_EQ(cell(9, 21), 0x0700 | 'j');
    EXPECT_EQ(cell(4, 10), 0x0700 | 'e');
    EXPECT_EQ(cell(10, 10), 0x0700 | 'k');
  }
}

TEST_F(BiosScreenTest, WriteAndReadCharactersAtTheCursor) {
  gotoRc(4, 78);
  // Five cells from column 78 are 78 and 79 of row 4, then 0 to 2 of row 5.
  m.call(0x10, 0x0941, 0x0071, 5);  // runs on into the next row; the cursor stays
  EXPECT_EQ(cell(4, 78), 0x7141);
  EXPECT_EQ(cell(5, 2), 0x7141);
  EXPECT_EQ(cell(5, 3), 0x0720);
  EXPECT_EQ(m.bios->cursorColumn(), 78);
  // Function 0Ah ignores the attribute in BL, so 71h survives.
  m.call(0x10, 0x0A42, 0x0000, 1);
  EXPECT_EQ(cell(4, 78), 0x7142);
  EXPECT_EQ(m.call(0x10, 0x0800).ax, 0x7142);
  gotoRc(24, 79);
  m.call(0x10, 0x0943, 0x0007, 100);  // stops at the end of the page
  EXPECT_EQ(cell(24, 79), 0x0743);
  // A page takes 4096 bytes though 25 rows use only 4000, so this is the first cell of page 1.
  EXPECT_EQ(m.pc.mem.rw(0xB8000u + 4096), 0x0720);
}

TEST(BiosCursorTest, ShapeGoesToTheDataAreaAndTheCrtc) {
  struct Case {
    Adapter adapter;
    uint16_t shape;
    bool emulationOff;
    uint8_t start, end;  // in the CRTC
  } cases[] = {
      {Adapter::Vga, 0x0607, false, 0x0D, 0x0E},  // 8-line shapes moved into 16 lines
      {Adapter::Vga, 0x0007, false, 0x00, 0x0E},
      {Adapter::Vga, 0x0607, true, 0x06, 0x07},
      {Adapter::Vga, 0x2000, false, 0x20, 0x00},
      {Adapter::Ega, 0x0607, false, 0x0B, 0x0C},
      {Adapter::Cga, 0x0607, false, 0x06, 0x07},
      {Adapter::Mda, 0x0B0C, false, 0x0B, 0x0C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(nameOf(c.adapter)) + " " + std::to_string(c.shape));
    BiosPc m(bios::BiosConfig{c.adapter});
    // Bit 0 of 0040:0087 switches the cursor emulation off, and the shape then reaches the CRTC as
    // given.
    if (c.emulationOff) m.pc.mem.wb(0x487, uint8_t(m.data(0x87) | 1));
    m.call(0x10, 0x0100, 0, c.shape);
    // The data area and function 03h keep the shape the program asked for. Only the CRTC gets the
    // converted lines: 6 to 7 becomes 0Dh to 0Eh on a VGA.
    EXPECT_EQ(m.dataWord(0x60), c.shape);
    EXPECT_EQ(m.bios->cursorShape(), c.shape);
    EXPECT_EQ(m.call(0x10, 0x0300).cx, c.shape);
    // The port base comes from the data area, so the same code reaches 3D4h on colour adapters and
    // 3B4h on the MDA.
    uint16_t base = m.dataWord(0x63);
    m.pc.out(base, 0x0A);
    EXPECT_EQ(m.pc.in(uint16_t(base + 1)), c.start);
    m.pc.out(base, 0x0B);
    EXPECT_EQ(m.pc.in(uint16_t(base + 1)), c.end);
  }
}

TEST_F(BiosScreenTest, CrtcCursorFollowsTheActivePage) {
  gotoRc(10, 5);
  EXPECT_EQ(crtcCursor(), 10 * 80 + 5);
  // Each page has its own cursor, and this one is remembered until page 1 is shown.
  m.call(0x10, 0x0200, 0x0100, 0, 0x0203);  // page 1: not shown, the CRTC stays
  EXPECT_EQ(crtcCursor(), 10 * 80 + 5);
  m.call(0x10, 0x0501);
  EXPECT_EQ(m.bios->activePage(), 1);
  // The data area counts the page start in bytes, the CRTC in cells, hence 4096 here and 2048
  // below.
  EXPECT_EQ(m.dataWord(0x4E), 4096);
  EXPECT_EQ(crtcCursor(), 2048 + 2 * 80 + 3);
  EXPECT_EQ(crtc(0x3D4, 0x0C) << 8 | crtc(0x3D4, 0x0D), 2048);  // start address
  m.call(0x10, 0x0E41);  // teletype writes on the active page
  EXPECT_EQ(m.pc.mem.rw(0xB8000u + 4096 + (2 * 80 + 3) * 2), 0x0741);
  // The pages run from 0 to 7, and a number beyond them leaves the active page as it was.
  m.call(0x10, 0x0508);  // no such page
  EXPECT_EQ(m.bios->activePage(), 1);
  m.call(0x10, 0x0003);
  EXPECT_EQ(m.bios->activePage(), 0);
  EXPECT_EQ(crtcCursor(), 0);
}

TEST_F(BiosScreenTest, HostResizesTheScreen) {
  gotoRc(24, 7);
  m.call(0x10, 0x0100, 0, 0x2000);  // a hidden cursor stays hidden
  setCell(30, 0, 0x0741);           // left over behind the visible rows
  m.bios->setDisplaySize(40, 80);
  EXPECT_EQ(m.bios->rows(), 40);
  EXPECT_EQ(m.data(0x84), 39);
  EXPECT_EQ(m.call(0x10, 0x1130, 0).dl(), 39);
  EXPECT_EQ(m.bios->cursorShape(), 0x2000);
  EXPECT_EQ(cell(30, 0), 0x0720);  // the rows that came in are blank
  gotoRc(39, 0);
  m.call(0x10, 0x0E0A);
  EXPECT_EQ(m.bios->cursorRow(), 39);
  gotoRc(30, 3);
  m.bios->setDisplaySize(24, 80);
  EXPECT_EQ(m.bios->rows(), 24);
  EXPECT_EQ(m.data(0x84), 23);
  EXPECT_EQ(m.bios->cursorRow(), 23);
  EXPECT_EQ(crtcCursor(), 23 * 80 + 3);
  // Adapters without the rows byte see the resize as well.
  BiosPc cga(bios::BiosConfig{Adapter::Cga});
  cga.bios->setDisplaySize(30, 80);
  EXPECT_EQ(cga.bios->rows(), 30);
  EXPECT_EQ(cga.data(0x84), 29);
}

// The screen a terminal gets: at least 80x24, at most one page of video memory, the widest
// such screen in the terminal's top left.
TEST(BiosVideoTest, TerminalGetsTheLargestScreenOnePageHolds) {
  struct Case {
    int rows, columns;
    uint32_t cells;
    uint16_t fitRows, fitColumns;
  } cases[] = {
      {24, 80, 16384, 24, 80},    {25, 80, 16384, 25, 80},   {43, 132, 16384, 43, 132},
      {60, 200, 16384, 60, 200},  {80, 200, 16384, 80, 200}, {100, 200, 16384, 81, 200},
      {64, 255, 16384, 64, 255},  {100, 300, 16384, 64, 255}, {300, 1000, 16384, 64, 255},
      {20, 70, 16384, 24, 80},    {1, 1, 16384, 24, 80},     {250, 80, 16384, 204, 80},
      {60, 200, 2048, 24, 85},    {60, 80, 2048, 25, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + " in " + std::to_string(c.cells));
    bios::ScreenSize fit = bios::FitScreen(c.rows, c.columns, c.cells);
    EXPECT_EQ(fit.rows, c.fitRows);
    EXPECT_EQ(fit.columns, c.fitColumns);
    EXPECT_LE(uint32_t(fit.rows) * fit.columns, c.cells);
  }
}

// On a terminal the data area, the mode queries and the video memory all take its screen;
// a mode set keeps it, and a font is loaded only when the terminal shows its rows.
TEST(BiosVideoTest, TerminalScreenIsTheTextMode) {
  struct Case {
    int rows, columns;
    uint16_t fitRows, fitColumns;
    uint16_t fontRows;  // after the 8x8 font: 50, or the screen's rows when refused
  } cases[] = {
      {24, 80, 24, 80, 24}, {43, 132, 43, 132, 43}, {60, 200, 60, 200, 50},
      {64, 255, 64, 255, 50}, {90, 400, 64, 255, 50}, {50, 80, 50, 80, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    BiosPc m;
    m.bios->setDisplaySize(c.rows, c.columns);
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(m.bios->rows(), c.fitRows);
      EXPECT_EQ(m.bios->columns(), c.fitColumns);
      EXPECT_EQ(m.data(0x84), c.fitRows - 1);
      EXPECT_EQ(m.dataWord(0x4A), c.fitColumns);
      EXPECT_GE(m.dataWord(0x4C), c.fitRows * c.fitColumns * 2);
      EXPECT_EQ(m.call(0x10, 0x0F00).ah(), c.fitColumns);
      // The last cell of the screen is where the rows and columns say.
      m.call(0x10, 0x0200, 0, 0, uint16_t((c.fitRows - 1) << 8 | (c.fitColumns - 1)));
      m.call(0x10, 0x0A5A, 0, 1);
      EXPECT_EQ(m.pc.mem.rb(0xB8000u + (uint32_t(c.fitRows) * c.fitColumns - 1) * 2), 0x5A);
      m.call(0x10, 0x0003);  // the mode set gives the terminal's screen again
    }
    m.call(0x10, 0x1112, 0x0000);
    EXPECT_EQ(m.bios->rows(), c.fontRows);
    EXPECT_EQ(m.bios->columns(), c.fitColumns);
    m.call(0x10, 0x0003);
    EXPECT_EQ(m.bios->rows(), c.fitRows);
  }
}

// A resize to other columns: the screen on show keeps its cells in its top left, as a
// terminal does (a menu open meanwhile stays in view), what no longer fits goes, and nothing
// of the old rows shows in the wrong places.
TEST(BiosVideoTest, NewColumnsKeepTheScreenInItsTopLeft) {
  BiosPc m;
  auto at = [&](int row, int col) { return 0xB8000u + uint32_t(row * m.bios->columns() + col) * 2; };
  m.pc.mem.ww(at(3, 5), 0x0741);
  m.pc.mem.ww(at(23, 79), 0x1F42);
  m.call(0x10, 0x0200, 0, 0, uint16_t(10 << 8 | 79));
  m.bios->setDisplaySize(60, 200);
  for (int row = 0; row < 60; ++row) {
    for (int col = 0; col < 200; ++col) {
      uint16_t want = row == 3 && col == 5 ? 0x0741 : row == 23 && col == 79 ? 0x1F42 : 0x0720;
      ASSERT_EQ(m.pc.mem.rw(at(row, col)), want) << row << "," << col;
    }
  }
  EXPECT_EQ(m.bios->cursorRow(), 10);
  EXPECT_EQ(m.bios->cursorColumn(), 79);
  m.pc.mem.ww(at(50, 150), 0x0743);  // out of the smaller screen
  m.pc.mem.ww(at(2, 100), 0x0744);
  m.call(0x10, 0x0200, 0, 0, uint16_t(50 << 8 | 150));
  m.bios->setDisplaySize(24, 80);
  for (int row = 0; row < 24; ++row) {
    for (int col = 0; col < 80; ++col) {
      uint16_t want = row == 3 && col == 5 ? 0x0741 : row == 23 && col == 79 ? 0x1F42 : 0x0720;
      ASSERT_EQ(m.pc.mem.rw(at(row, col)), want) << row << "," << col;
    }
  }
  EXPECT_EQ(m.bios->cursorRow(), 23);
  EXPECT_EQ(m.bios->cursorColumn(), 79);
}

TEST(BiosPortsTest, ColourStatusTogglesSoWaitLoopsEnd) {
  BiosPc m(bios::BiosConfig{Adapter::Cga});
  int enable = 0, retrace = 0;
  uint8_t last = m.pc.in(0x3DA);
  for (int i = 0; i < 64; ++i) {
    uint8_t v = m.pc.in(0x3DA);
    // Bit 0 flips on every read, so a program that waits for either state gets it within two
    // reads. Over 64 reads it is set 32 times.
    EXPECT_NE(v & 1, last & 1);
    enable += v & 1;
    retrace += (v >> 3) & 1;
    last = v;
  }
  EXPECT_EQ(enable, 32);
  // Bit 3 has to come on at times, but less often than bit 0.
  EXPECT_GT(retrace, 0);
  EXPECT_LT(retrace, 32);
}

TEST(BiosPortsTest, OnlyHerculesReportsVerticalSync) {
  struct Case {
    Adapter adapter;
    bool toggles;
  } cases[] = {{Adapter::Hercules, true}, {Adapter::Mda, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(nameOf(c.adapter));
    BiosPc m(bios::BiosConfig{c.adapter});
    uint8_t first = m.pc.in(0x3BA) & 0x80;
    int changes = 0;
    // This counts the reads that differ from the first one, and 1000 reads bound the loop for an
    // adapter whose bit stays put.
    for (int i = 0; i < 1000 && changes < 10; ++i) changes += (m.pc.in(0x3BA) & 0x80) != first;
    EXPECT_EQ(changes >= 10, c.toggles);
    // The light pen latch.
    m.pc.out(0x3B9, 0);
    EXPECT_EQ(m.pc.in(0x3BA) & 0x02, 0x02);
    m.pc.out(0x3BB, 0);
    EXPECT_EQ(m.pc.in(0x3BA) & 0x02, 0);
  }
}

TEST(BiosPortsTest, HerculesGraphicsModeCanBeTested) {
  BiosPc m(bios::BiosConfig{Adapter::Hercules});
  auto lightPenHigh = [&] {
    m.pc.out(0x3B4, 0x10);
    return m.pc.in(0x3B5);
  };
  // Programs can tell text from graphics by the light pen's high byte, and 13 is the dividing
  // value in this test.
  EXPECT_LT(lightPenHigh(), 13);
  m.pc.out(0x3B8, 0x0A);  // graphics refused while the configuration switch is off
  EXPECT_FALSE(m.bios->herculesGraphics());
  // Bit 0 of the configuration switch permits graphics. It has to come before the mode write, as
  // the same 0Ah was refused above.
  m.pc.out(0x3BF, 0x01);
  m.pc.out(0x3B8, 0x0A);
  // The CRTC programmed for 720x348 graphics: 45 characters by 87 rows.
  const uint8_t graphics[] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57, 0x57, 0x02, 0x03};
  // The position in the table is the CRTC register number, so 2Dh = 45 goes to register 1.
  for (uint8_t i = 0; i < sizeof graphics; ++i) {
    m.pc.out(0x3B4, i);
    m.pc.out(0x3B5, graphics[i]);
  }
  EXPECT_TRUE(m.bios->herculesGraphics());
  EXPECT_EQ(m.pc.in(0x3B8) & 0x02, 0x02);
  EXPECT_GE(lightPenHigh(), 13);
  // A BIOS mode set must undo the graphics state that was entered through the ports alone.
  m.call(0x10, 0x0007);
  EXPECT_FALSE(m.bios->herculesGraphics());
  EXPECT_LT(lightPenHigh(), 13);
}

}  // namespace
