/*
 * Runs the screen layer against an emulated PC and checks video memory, the BIOS data area and the
 * controller's registers. DetectDisplay comes first in most paths, called directly or left to the
 * pop-up, because writing relies on the video base, size and snow flag it finds. On top of that
 * come an output area with its own coordinates, then frames, boxes that save what they cover, the
 * pop-up and the line modes. Boxes and the saved program screen form a stack, so they are closed
 * in reverse order. Fixtures override adapter() to choose the emulated display card.
 */
#include <functional>

#include "screen_fixture.h"
#include "tests/case_name.h"

namespace {

using Video = ScreenFixture;

// ---- Display detection and cursors on each adapter.

struct AdapterCase {
  const char* name;
  bios::Adapter adapter;
  uint16_t base;
  uint8_t mode;
  // At most one of ega and vga is set for an adapter, and egaOrVga is checked as their
  // combination. The snow flag is expected on the CGA and the MDA.
  bool ega, vga, snow;
  // The insert, overwrite, underline and hidden shapes.
  uint16_t insert, overwrite, underline;
};

void PrintTo(const AdapterCase& c, std::ostream* o) { *o << c.name; }

class OnAdapter : public ScreenFixture, public ::testing::WithParamInterface<AdapterCase> {
 protected:
  bios::Adapter adapter() const override { return GetParam().adapter; }
  // The BIOS keeps the cursor shape in its data area at 40:60, the first scan line in the high
  // byte and the last in the low byte.
  uint16_t biosShape() { return pc.mem.rw(FarPtr(0x40, 0x60)); }
  // BIOS video function 01h, with the first scan line in CH and the last in CL.
  void shape(uint16_t cx) {
    Regs r;
    r.ax = 0x0100;
    r.cx = cx;
    pc.Int(0x10, r);
  }
  // BIOS video function 02h counts row and column from 0, while CursorRow() and CursorColumn()
  // count from 1.
  void cursorTo(uint8_t page, uint8_t row, uint8_t column) {
    Regs r;
    r.ax = 0x0200;
    r.bx = uint16_t(page << 8);
    r.dx = uint16_t(row << 8 | column);
    pc.Int(0x10, r);
  }
};

TEST_P(OnAdapter, DetectsTheDisplayAndShapesTheCursor) {
  const AdapterCase& c = GetParam();
  DetectDisplay();
  const ScreenState& s = D().display.screen;
  EXPECT_EQ(s.videoBase, FarPtr(c.base, 0));
  EXPECT_EQ(s.mode, c.mode);
  EXPECT_EQ(s.rows, 25);
  EXPECT_EQ(s.columns, 80);
  EXPECT_EQ(s.ega, c.ega);
  EXPECT_EQ(s.vga, c.vga);
  EXPECT_EQ(s.egaOrVga, c.ega || c.vga);
  EXPECT_EQ(s.snow, c.snow);
  EXPECT_EQ(s.recordedRows, 25);

  // Kind 1 follows the insert mode, kind 2 is the underline and kind 0 hides the cursor.
  cfg().InsertMode = 1;
  SetCursorShape(1);
  EXPECT_EQ(biosShape(), c.insert);
  cfg().InsertMode = 0;
  SetCursorShape(1);
  EXPECT_EQ(biosShape(), c.overwrite);
  SetCursorShape(2);
  EXPECT_EQ(biosShape(), c.underline);
  cfg().BlockCursor = 1;
  SetCursorShape(1);
  EXPECT_EQ(biosShape(), c.insert & 0x00FF);
  SetCursorShape(0);
  EXPECT_EQ(biosShape(), 0x2000);
  // With shape control off, the call must leave the cursor alone. That can be seen because the
  // cursor was hidden just before and stays at 2000h.
  cfg().CursorShapeControl = 0;
  SetCursorShape(1);
  EXPECT_EQ(biosShape(), 0x2000);
}

// The program's cursor comes back as it was; its position is read from the controller, so a
// data area that says otherwise does not matter. A mono 0607h is the BIOS's colour default.
TEST_P(OnAdapter, SavesAndRestoresTheProgramsCursor) {
  const AdapterCase& c = GetParam();
  DetectDisplay();
  shape(0x0607);
  cursorTo(0, 5, 7);
  // The word at 40:50 is the BIOS's record of the cursor on page 0. Zeroed, it would give row 0,
  // column 0 if it were used, not 5 and 7.
  pc.mem.ww(FarPtr(0x40, 0x50), 0);
  SaveUserCursor();
  EXPECT_EQ(D().display.screen.userRow, 5);
  EXPECT_EQ(D().display.screen.userColumn, 7);
  // Hidden and moved away, so that the restore has both shape and position to bring back.
  SetCursorShape(0);
  cursorTo(0, 20, 1);
  RestoreUserCursor();
  EXPECT_EQ(CursorRow(), 6);
  EXPECT_EQ(CursorColumn(), 8);
  // 0607h fits the 8-line colour cell; on the monochrome adapter the same underline is 0C0Dh.
  EXPECT_EQ(biosShape(), c.mode == 7 ? 0x0C0D : 0x0607);
}

INSTANTIATE_TEST_SUITE_P(Adapters, OnAdapter,
                         ::testing::Values(AdapterCase{"vga", bios::Adapter::Vga, 0xB800, 3, false,
                                                       true, false, 0x0307, 0x0607, 0x0607},
                                           AdapterCase{"ega", bios::Adapter::Ega, 0xB800, 3, true,
                                                       false, false, 0x0307, 0x0607, 0x0607},
                                           AdapterCase{"cga", bios::Adapter::Cga, 0xB800, 3, false,
                                                       false, true, 0x0307, 0x0607, 0x0607},
                                           AdapterCase{"mda", bios::Adapter::Mda, 0xB000, 7, false,
                                                       false, true, 0x090D, 0x0C0D, 0x0C0D}),
                         [](const auto& info) { return std::string(info.param.name); });

// On a CGA the cursor of another page is found from that page's start.
class OnCga : public ScreenFixture {
 protected:
  bios::Adapter adapter() const override { return bios::Adapter::Cga; }
};

TEST_F(OnCga, ProgramsCursorOnAnotherPage) {
  Regs r;
  // Selects page 1; the next call puts the cursor of that page at row 3, column 4.
  r.ax = 0x0501;
  pc.Int(0x10, r);
  r = Regs();
  r.ax = 0x0200;
  r.bx = 0x0100;
  r.dx = 0x0304;
  pc.Int(0x10, r);
  DetectDisplay();
  // A page of 80x25 text takes 4096 bytes, or 2048 cells. The controller counts from the start of
  // video memory, so this cursor is at 2048 + 3 * 80 + 4 = 2292, and the page's start has to come
  // off before row and column are worked out.
  EXPECT_EQ(D().display.screen.videoBase, FarPtr(0xB800, 4096));
  SaveUserCursor();
  EXPECT_EQ(D().display.screen.userRow, 3);
  EXPECT_EQ(D().display.screen.userColumn, 4);
}

// Snow: with the flag every cell waits for the display to be off, with interrupts off only
// around the access; once retrace is seen the rest goes at once; a multitasker that answers
// the date test turns waiting off.
TEST_F(OnCga, SnowWaitingFollowsTheStatusPortAndTheMultitasker) {
  struct Case {
    const char* what;
    bool multitasker;
    std::function<uint8_t(int)> status;  // by read number
    int minReads, maxReads;
  };
  // Bit 0 of the status port says that the display is off for the moment, bit 3 that vertical
  // retrace is running. Ten characters are written, so waiting for each takes at least ten reads,
  // whereas a retrace seen on the fifth read ends the reading at exactly five.
  const Case cases[] = {
      {"display toggling", false, [](int n) { return uint8_t(n & 1); }, 10, 40},
      {"retrace at once", false, [](int) { return uint8_t(0x08); }, 1, 1},
      {"retrace on the fifth read", false, [](int n) { return uint8_t(n == 4 ? 0x08 : n & 1); }, 5,
       5},
      {"multitasker", true, [](int n) { return uint8_t(n & 1); }, 0, 0},
  };
  // Fetched once before the loop, so that the hook of each case passes calls on to the original
  // handler and not to the hook of the case before, which might answer the date test itself.
  FarPtr dos = pc.vector(0x21);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool answer = c.multitasker;
    hook(0x21, [this, dos, answer](Regs& r) {
      // A DOS set-date call with an impossible date. Plain DOS refuses it with AL = FFh; another
      // answer gives the multitasker away.
      if (answer && r.ax == 0x2B01 && r.cx == 0x4445 && r.dx == 0x5351) {
        r.al() = 0;
        return;
      }
      pc.callFar(dos, r);
    });
    // Detection runs after the hook is in place, so it meets the multitasker, and before the port
    // is mapped, so its own reads are not counted.
    DetectDisplay();
    FullScreenArea();
    int reads = 0;
    pc.mapPort(
        0x3DA, [&] { return c.status(reads++); }, nullptr);
    GotoXY(3, 2);
    WriteString("snow-free!");
    EXPECT_GE(reads, c.minReads);
    EXPECT_LE(reads, c.maxReads);
    EXPECT_TRUE(pc.interruptsEnabled());
    EXPECT_EQ(text(2, 3, 10), "snow-free!");
  }
}

// An environment that keeps a screen buffer for the program gives it through AH=FEh, and
// every write goes there.
TEST_F(OnCga, AScreenBufferGivenByTheEnvironmentTakesTheWrites) {
  FarPtr bios = pc.vector(0x10);
  hook(0x10, [this, bios](Regs& r) {
    if (r.ah() == 0xFE) {
      // The caller passes the address it would use by itself in ES:DI and takes back whatever the
      // environment leaves there.
      EXPECT_EQ(FarPtr(r.es, r.di), FarPtr(0xB800, 0));
      r.es = 0x9000;
      r.di = 0x0100;
      return;
    }
    pc.callFar(bios, r);
  });
  DetectDisplay();
  EXPECT_EQ(D().display.screen.videoBase, FarPtr(0x9000, 0x0100));
  FullScreenArea();
  GotoXY(2, 2);
  WriteString("x");
  // Row 2, column 2 lies one row of 80 cells and one further cell in, at two bytes a cell. The
  // real video memory must still hold a blank at that place.
  EXPECT_EQ(pc.mem.rb(FarPtr(0x9000, 0x0100 + (80 + 1) * 2)), 'x');
  EXPECT_EQ(pc.mem.rb(FarPtr(0xB800, (80 + 1) * 2)), ' ');
}

// With 43 rows on an EGA the cursor is shaped in the 8-line cell with the BIOS's emulation
// off for the call.
class OnEga : public ScreenFixture {
 protected:
  bios::Adapter adapter() const override { return bios::Adapter::Ega; }
};

TEST_F(OnEga, CursorInTheSmallCellGoesPastTheEmulation) {
  struct Case {
    int kind;
    uint8_t insert;
    uint16_t shape;
  };
  const Case cases[] = {{1, 1, 0x0207}, {1, 0, 0x0507}, {2, 0, 0x0507}, {0, 0, 0x2000}};
  addFile("c:\\a.txt", {"x"});
  ASSERT_EQ(PopUpScreen(), 1);
  ASSERT_EQ(CreateWindow(1, 1, 80, 25), 1);
  ASSERT_EQ(SetLineMode43({}), 1);
  ASSERT_EQ(D().display.screen.rows, 43);
  // The BIOS keeps its cursor emulation switch in this byte. It is compared after the call because
  // a switch left changed would alter how later shape calls are scaled.
  uint8_t info = pc.mem.rb(FarPtr(0x40, 0x87));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.insert);
    cfg().InsertMode = c.insert;
    SetCursorShape(c.kind);
    EXPECT_EQ(D().display.screen.egaCursorPath, 1);
    EXPECT_EQ(pc.mem.rw(FarPtr(0x40, 0x60)), c.shape);
    // Register 0Ah holds the first scan line. Reading it from the controller shows that the shape
    // arrived there unscaled, not just in the data area.
    EXPECT_EQ(pc.bios()->crtcRegister(0x0A), uint8_t(c.shape >> 8));
    EXPECT_EQ(pc.mem.rb(FarPtr(0x40, 0x87)), info);
  }
}

// ---- Output area and writing.

TEST_F(Video, WriteFieldCutsAndPads) {
  struct Case {
    const char* text;
    int16_t length, width;
    const char* shown;  // the 8 cells from the output position
  };
  // Text longer than the width is cut, shorter text is padded with blanks, and a length of zero or
  // less gives blanks alone. A width of 0 writes nothing, so the '#' marks stay.
  const Case cases[] = {
      {"abcdef", 6, 4, "abcd####"}, {"ab", 2, 5, "ab   ###"},  {"xyz", 0, 3, "   #####"},
      {"xyz", -2, 2, "  ######"},   {"xyz", 3, 0, "########"}, {"xyz", 3, 3, "xyz#####"},
  };
  DetectDisplay();
  // The arguments are left, top, right and bottom. Position (1, 2) in this area is therefore
  // column 11, row 6 of the screen.
  SetArea(11, 5, 40, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + std::to_string(c.length) + "/" + std::to_string(c.width));
    GotoXY(1, 2);
    WriteRepeat('#', 8);
    GotoXY(1, 2);
    SetAttribute(0x1E);
    WriteField(reinterpret_cast<const uint8_t*>(c.text), c.length, c.width);
    EXPECT_EQ(text(6, 11, 8), c.shown);
    // The position moves on by the width of the field, not by the length of the text.
    EXPECT_EQ(D().display.screen.column, 1 + std::max<int>(c.width, 0));
    if (c.width > 0) {
      EXPECT_EQ(attr(11, 6), 0x1E);
    }
  }
}

TEST_F(Video, AreaPositionAndPrimitives) {
  DetectDisplay();
  SetArea(0, -3, 10, 4);  // values below 1 count as 1
  EXPECT_EQ(D().display.screen.left, 1);
  EXPECT_EQ(D().display.screen.top, 1);
  EXPECT_EQ(D().display.screen.width, 10);
  SetArea(21, 3, 30, 6);
  SetAttribute(0x70);
  ClearArea();
  GotoXY(2, 1);
  WriteChar('a');
  // Area column 2 is screen column 22, so "abbb" covers columns 22 to 25. The count of 0 that
  // follows must add nothing.
  WriteRepeat('b', 3);
  WriteRepeat('c', 0);
  ClearToEndOfRow();
  // The area is 10 wide; after clearing to its end the position is one beyond the last column.
  EXPECT_EQ(D().display.screen.column, 11);
  EXPECT_EQ(text(3, 20, 12), "  abbb      ");
  EXPECT_EQ(attr(20, 3), 0x07);  // outside the area
  EXPECT_EQ(attr(30, 3), 0x70);
  EXPECT_EQ(attr(31, 3), 0x07);
  GotoXY(10, 2);
  // Writes downwards from screen column 30, row 4, and leaves the output position where it was, as
  // PaintAttribute does too.
  WriteColumn('|', 3);
  EXPECT_EQ(D().display.screen.column, 10);
  EXPECT_EQ(D().display.screen.row, 2);
  for (int row = 3; row <= 7; ++row)
    EXPECT_EQ(ch(30, row), row >= 4 && row <= 6 ? '|' : ' ') << row;
  GotoXY(1, 4);
  PaintAttribute(0x4F, 2);
  EXPECT_EQ(D().display.screen.column, 1);
  EXPECT_EQ(attr(21, 6), 0x4F);
  EXPECT_EQ(attr(22, 6), 0x4F);
  EXPECT_EQ(attr(23, 6), 0x70);
  PlaceCursor(5, 2);
  // Cursor positions are relative to the area: 21 + 5 - 1 = 25, and the row is 3 + 2 - 1 = 4.
  EXPECT_EQ(CursorColumn(), 25);
  EXPECT_EQ(CursorRow(), 4);
}

// ---- Frames and boxes.

TEST_F(Video, FramesOfEveryStyle) {
  // The index is the style number given to DrawFrame, so the order counts. Within a string: top
  // left corner, top line, bottom line, top right, bottom left and bottom right corners, left
  // side, right side. The last style differs from the first in its two upper corners alone.
  const char* styles[] = {"\xDA\xC4\xC4\xBF\xC0\xD9\xB3\xB3", "\xC9\xCD\xCD\xBB\xC8\xBC\xBA\xBA",
                          "\xD5\xCD\xCD\xB8\xD4\xBE\xB3\xB3", "\xD6\xC4\xC4\xB7\xD3\xBD\xBA\xBA",
                          "\xDC\xDC\xDF\xDC\xDF\xDF\xDD\xDE", "\xC2\xC4\xC4\xC2\xC0\xD9\xB3\xB3"};
  DetectDisplay();
  for (int style = 0; style < 6; ++style) {
    SCOPED_TRACE(style);
    const char* f = styles[style];
    SetArea(5, 2, 8, 5);
    SetAttribute(0x07);
    DrawFrame(style, true, 0x1F, nullptr);
    EXPECT_EQ(text(2, 5, 4), (std::string{f[0], f[1], f[1], f[3]}));
    EXPECT_EQ(text(5, 5, 4), (std::string{f[4], f[2], f[2], f[5]}));
    for (int row = 3; row <= 4; ++row)
      EXPECT_EQ(text(row, 5, 4), (std::string{f[6], ' ', ' ', f[7]}));
    EXPECT_EQ(attr(5, 2), 0x1F);
    EXPECT_EQ(attr(6, 3), 0x1F);  // cleared in the frame's attribute
    // The frame is drawn in an attribute of its own; the one set for writing must survive it.
    EXPECT_EQ(Attribute(), 0x07);
  }
}

TEST_F(Video, TitlesThatFitAreCentred) {
  struct Case {
    int width;
    const char* title;
    const char* top;  // '-' for the top line, '+' for a corner
  };
  // A title is shown with a blank on both sides, so it fits when its length plus 2 is no more than
  // the width. Eight letters in a width of 10 cover even the corners; nine leave the plain line.
  // In a width of 20, "abc" has 7 cells before it and 8 behind.
  const Case cases[] = {
      {20, "abc", "+------ abc -------+"},
      {10, "12345678", " 12345678 "},
      {10, "123456789", "+--------+"},
      {10, "", "+--------+"},
  };
  DetectDisplay();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SetArea(1, 1, int16_t(c.width), 3);
    DrawFrame(0, true, 0x07, c.title);
    std::string want = c.top;
    for (char& x : want) {
      if (x == '-') x = '\xC4';
    }
    // A corner is put in only where the pattern asks for one, since the eight-letter title has
    // blanks there.
    if (want.front() == '+') want.front() = '\xDA';
    if (want.back() == '+') want.back() = '\xBF';
    EXPECT_EQ(text(1, 1, c.width), want);
  }
}

TEST_F(Video, FourBoxesStackAndTheFifthFailsWithNothingChanged) {
  DetectDisplay();
  FullScreenArea();
  // Every row gets its own letter and attribute, so a saved image put back on the wrong row would
  // show.
  for (int row = 1; row <= 25; ++row) {
    GotoXY(1, row);
    SetAttribute(uint8_t(row));
    WriteRepeat(uint8_t('A' + row % 26), 80);
  }
  std::vector<uint16_t> before = snapshot();
  uint32_t freeBefore = rt::FarTotal(ed::prog());
  // The boxes overlap and alternate between a framed style and style 6, which has no frame.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(OpenBox(int16_t(10 + i), int16_t(3 + i), int16_t(40 + i), int16_t(12 + i),
                      i % 2 ? 6 : 1, "box"),
              1);
    GotoXY(1, 1);
    WriteString("inside");
  }
  // The last box is unframed, its area the whole rectangle; the third is framed.
  EXPECT_EQ(D().display.screen.left, 13);
  std::vector<uint16_t> four = snapshot();
  // The refused box must leave the area, position and depth untouched, hence the comparison of the
  // whole state byte by byte.
  ScreenState kept = D().display.screen;
  EXPECT_EQ(OpenBox(1, 1, 80, 25, 0, "fifth"), 0);
  EXPECT_EQ(snapshot(), four);
  EXPECT_EQ(std::memcmp(&kept, &D().display.screen, sizeof kept), 0);
  // The last box goes first: each image holds what lay beneath its box, including parts of earlier
  // boxes. Afterwards the far memory of the images must be free again.
  for (int i = 0; i < 4; ++i) CloseBox();
  CloseBox();  // none open: nothing happens
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(rt::FarTotal(ed::prog()), freeBefore);
  EXPECT_EQ(D().display.screen.left, 1);
  EXPECT_EQ(D().display.screen.width, 80);
}

TEST_F(Video, AFramedBoxWorksInsideItsFrameAndGivesBackAreaAndPosition) {
  DetectDisplay();
  SetArea(3, 4, 60, 20);
  GotoXY(7, 9);
  ASSERT_EQ(OpenBox(10, 5, 30, 9, 1, "Title"), 1);
  // The frame takes one cell on each side: columns 10 to 30 leave 11 to 29, which is 19 wide, and
  // rows 5 to 9 leave 6 to 8.
  EXPECT_EQ(D().display.screen.left, 11);
  EXPECT_EQ(D().display.screen.top, 6);
  EXPECT_EQ(D().display.screen.width, 19);
  EXPECT_EQ(D().display.screen.height, 3);
  EXPECT_EQ(ch(10, 5), 0xC9);
  EXPECT_EQ(attr(10, 5), uint8_t(cfg().FrameColour));
  EXPECT_EQ(text(5, 16, 7), " Title ");
  CloseBox();
  EXPECT_EQ(D().display.screen.left, 3);
  EXPECT_EQ(D().display.screen.top, 4);
  EXPECT_EQ(D().display.screen.column, 7);
  EXPECT_EQ(D().display.screen.row, 9);
  // Closing also puts the hardware cursor back at the old position: column 3 + 7 - 1 = 9, row 4 +
  // 9 - 1 = 12.
  EXPECT_EQ(CursorColumn(), 9);
  EXPECT_EQ(CursorRow(), 12);
  EXPECT_EQ(ch(10, 5), ' ');
}

TEST_F(Video, OpenBoxFailsWhenFarMemoryIsShort) {
  DetectDisplay();
  // The image of an 80x25 screen takes 80 * 25 * 2 = 4000 bytes, so blocks of that size are taken
  // until none is left.
  std::vector<FarPtr> taken;
  while (rt::FarLargest(ed::prog()) >= 4000) taken.push_back(rt::FarAlloc(ed::prog(), 4000));
  EXPECT_EQ(OpenBox(1, 1, 80, 25, 0, nullptr), 0);
  EXPECT_EQ(D().display.screen.depth, 0);
  // A box of 10 by 10 needs 200 bytes and still fits, which shows that the failure before left the
  // stack usable.
  EXPECT_EQ(OpenBox(1, 1, 10, 10, 0, nullptr), 1);
}

// ---- The pop-up.

TEST_F(Video, PopUpSavesTheProgramsScreenAndLeavingRestoresIt) {
  Regs r;
  r.ax = 0x0200;
  r.dx = 0x0A14;  // row 10, column 20
  pc.Int(0x10, r);
  // Digits repeat along the cells in an attribute the editor does not set here, so that the
  // restored screen can be told from a cleared one.
  for (int i = 0; i < 80 * 25; ++i)
    pc.mem.ww(FarPtr(0xB800, uint16_t(i * 2)), uint16_t(0x1700 | ('0' + i % 10)));
  std::vector<uint16_t> program(80 * 25);
  for (int i = 0; i < 80 * 25; ++i) program[i] = pc.mem.rw(FarPtr(0xB800, uint16_t(i * 2)));
  ASSERT_EQ(PopUpScreen(), 1);
  // The saved program screen takes one level of the box stack.
  EXPECT_EQ(D().display.screen.depth, 1);
  EXPECT_EQ(D().display.screen.shellAttribute, 0x07);
  EXPECT_EQ(D().display.screen.width, 80);
  // Colour, contents, cursor shape and position are all disturbed, so the checks below cannot pass
  // without a real restore.
  SetAttribute(0x70);
  ClearArea();
  SetCursorShape(0);
  PlaceCursor(1, 1);
  LeaveScreen();
  EXPECT_EQ(snapshot(), program);
  EXPECT_EQ(CursorRow(), 11);
  EXPECT_EQ(CursorColumn(), 21);
  EXPECT_EQ(pc.mem.rw(FarPtr(0x40, 0x60)), 0x0607);
}

// A box closed on a screen that changed its size under it (the terminal was resized) puts
// back what of its image still fits, row by row as it was saved, and nothing beyond; the
// saved screen laid into the new size first (FitUserScreen) comes back whole.
TEST_F(Video, BoxesClosedOnAScreenOfAnotherSize) {
  struct Case {
    const char* what;
    int rows, columns;
    bool fitted;
  } cases[] = {
      {"narrower and shorter", 24, 70, false}, {"wider and taller", 60, 200, false},
      {"wider, fitted", 60, 200, true},        {"shorter, fitted", 24, 80, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc.bios()->setDisplaySize(25, 80);
    DetectDisplay();
    // The program's screen: each cell names its row and column.
    auto programCell = [](int row, int column) { return uint16_t(0x1700 | ('A' + (row * 7 + column) % 26)); };
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        pc.mem.ww(FarPtr(0xB800, uint16_t(((row - 1) * 80 + column - 1) * 2)), programCell(row, column));
    ASSERT_EQ(PopUpScreen(), 1);
    // The size changes while the program's screen is saved. DetectDisplay picks up the new size
    // and FullScreenArea spreads the output area over it.
    pc.bios()->setDisplaySize(c.rows, c.columns);
    DetectDisplay();
    FullScreenArea();
    // Must come before LeaveScreen, which puts back the image it finds.
    if (c.fitted) ASSERT_TRUE(FitUserScreen());
    SetAttribute(0x70);
    ClearArea();
    LeaveScreen();
    const ScreenState& s = D().display.screen;
    EXPECT_EQ(s.depth, 0);
    for (int row = 1; row <= s.rows; ++row) {
      for (int column = 1; column <= s.columns; ++column) {
        const bool saved = row <= 25 && column <= 80;
        // Cells beyond the saved 25x80 depend on the fitting. A fitted image brings blanks in 07h
        // for them; without it they keep the 70h blanks of the ClearArea above, as at column 81 of
        // the 200-column screen.
        const uint16_t want = saved ? programCell(row, column) : c.fitted ? 0x0720 : 0x7020;
        ASSERT_EQ(cell(column, row), want) << "column " << column << ", row " << row;
      }
    }
  }
}

struct FrameCase {
  // Position 0 puts the status row on the upper frame line, 1 on the lower, and 2 shows none,
  // given as row 0.
  uint8_t position;
  int top, bottom, statusRow;  // the area and the window's status row, screen rows
};

void PrintTo(const FrameCase& c, std::ostream* o) { *o << "position " << int(c.position); }

class ScreenFrame : public ScreenFixture, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(ScreenFrame, TheStatusRowLiesOnTheFrame) {
  const FrameCase& c = GetParam();
  // Set before the pop-up, which draws the frame and shrinks the area to columns 2 to 79 inside
  // it.
  cfg().ScreenFrame = 1;
  cfg().StatusLinePosition = c.position;
  ASSERT_EQ(PopUpScreen(), 1);
  EXPECT_EQ(ch(1, 1), 0xDA);
  EXPECT_EQ(ch(80, 25), 0xD9);
  EXPECT_EQ(attr(1, 1), uint8_t(cfg().FrameColour));
  EXPECT_EQ(D().display.screen.left, 2);
  EXPECT_EQ(D().display.screen.right, 79);
  // Widens the area by the one frame row that the status line will cover: up to row 1, down to row
  // 25, or not at all. It has to precede CreateWindow, which is given the area's size.
  WidenForStatus(true);
  EXPECT_EQ(D().display.screen.top, c.top);
  EXPECT_EQ(D().display.screen.bottom, c.bottom);
  addFile("c:\\a.txt", {"one"});
  ASSERT_EQ(CreateWindow(1, 1, int16_t(D().display.screen.width), int16_t(D().display.screen.height)), 1);
  // The window counts its status row from the top of the area: with the area from row 2, window
  // row 24 is screen row 2 + 24 - 1 = 25.
  EXPECT_EQ(window().statusRow == 0 ? 0 : D().display.screen.top + window().statusRow - 1, c.statusRow);
  fullPaint();
  if (c.statusRow != 0) {
    EXPECT_EQ(text(c.statusRow, 2, 3), "L 1");
    EXPECT_EQ(attr(2, c.statusRow), uint8_t(cfg().StatusColour));
  }
  // The status line lies between the corners and must not overwrite them.
  EXPECT_EQ(ch(1, 1), 0xDA);
  EXPECT_EQ(ch(80, 1), 0xBF);
  WidenForStatus(false);
  EXPECT_EQ(D().display.screen.top, 2);
  EXPECT_EQ(D().display.screen.bottom, 24);
  LeaveScreen();
  EXPECT_EQ(D().display.screen.depth, 0);
  EXPECT_EQ(ch(1, 1), ' ');
}

INSTANTIATE_TEST_SUITE_P(StatusPositions, ScreenFrame,
                         ::testing::Values(FrameCase{0, 1, 24, 1}, FrameCase{1, 2, 25, 25},
                                           FrameCase{2, 2, 24, 0}),
    [](const auto& info) {
      return caseName("position " + std::to_string(info.param.position), info.index);
    });

// ---- Line modes.

struct LineModeCase {
  const char* name;
  bios::Adapter adapter;
  int rows;  // after the switch to 43/50 lines
};

void PrintTo(const LineModeCase& c, std::ostream* o) { *o << c.name; }

class LineModes : public ScreenFixture, public ::testing::WithParamInterface<LineModeCase> {
 protected:
  bios::Adapter adapter() const override { return GetParam().adapter; }
};

TEST_P(LineModes, ToggleSwitchesRowsAndResetsTheWindowsOnANewSize) {
  const LineModeCase& c = GetParam();
  addFile("c:\\a.txt", {"one", "two"});
  popUpWithWindow();
  // A second window makes the reset visible: a new number of rows leaves one window, an unchanged
  // number keeps both.
  ASSERT_EQ(SplitWindow({}), 1);
  ASSERT_EQ(D().display.windows.count, 2);
  // The toggle reports success on the CGA as well, although the screen stays at 25 rows there.
  EXPECT_EQ(ToggleLineMode({}), 1);
  EXPECT_EQ(D().display.screen.rows, c.rows);
  EXPECT_EQ(D().display.screen.height, c.rows);
  bool changed = c.rows != 25;
  EXPECT_EQ(D().display.windows.count, changed ? 1 : 2);
  if (changed) {
    EXPECT_EQ(bands(), (std::vector<Band>{{2, c.rows, 1}}));
    EXPECT_EQ(text(2, 1, 3), "one");
    EXPECT_EQ(text(1, 1, 3), "L 1");
    EXPECT_EQ(ToggleLineMode({}), 1);
    EXPECT_EQ(D().display.screen.rows, 25);
    EXPECT_EQ(bands(), (std::vector<Band>{{2, 25, 1}}));
  }
  // Asking for 25 lines when they are already shown succeeds too.
  EXPECT_EQ(SetLineMode25({}), 1);
  EXPECT_EQ(D().display.screen.rows, 25);
}

INSTANTIATE_TEST_SUITE_P(Adapters, LineModes,
                         ::testing::Values(LineModeCase{"vga", bios::Adapter::Vga, 50},
                                           LineModeCase{"ega", bios::Adapter::Ega, 43},
                                           LineModeCase{"cga", bios::Adapter::Cga, 25}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
