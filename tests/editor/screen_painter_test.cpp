/*
 * Paints text windows and the status line, then compares characters, attributes and cursor
 * position cell by cell. A test loads a file, pops the editor up and paints once; it then changes
 * the editor state directly and paints again through PaintWindow, PaintStatusLine or fullPaint. To
 * learn which cells a paint touched, the attributes are first overwritten with a sentinel and
 * afterwards scanned for cells that no longer hold it. The editor state is global, so tests that
 * pop up several times collapse the windows, leave the screen and clear the window state between
 * rounds.
 */
#include <functional>
#include <set>
#include <utility>

#include "screen_fixture.h"

namespace {

// Must differ from the colours the painter writes: a cell repainted in this very attribute would
// count as untouched.
constexpr uint8_t kSentinel = 0x5A;

class Painter : public ScreenFixture {
 protected:
  // A file of n lines "line 1".. in one window over the screen, painted once.
  void start(int lines, const std::string& name = "c:\\work\\a.txt") {
    std::vector<std::string> text;
    for (int i = 1; i <= lines; ++i) text.push_back("line " + std::to_string(i));
    addFile(name, text);
    popUpWithWindow();
    fullPaint();
  }
  using Cells = std::set<std::pair<int, int>>;  // (column, row)
  // The cells whose attribute a paint rewrote since markAttributes.
  Cells written() {
    // Columns and rows count from 1. A cell repainted with the same character still shows up,
    // because the attribute is what is compared; a write of the character alone would not.
    Cells out;
    for (int row = 1; row <= D().display.screen.rows; ++row) {
      for (int c = 1; c <= D().display.screen.columns; ++c) {
        if (attr(c, row) != kSentinel) out.insert({c, row});
      }
    }
    return out;
  }
  // Both ends are included, so span(13, 15, 1) is three cells.
  static Cells span(int from, int to, int row) {
    Cells out;
    for (int c = from; c <= to; ++c) out.insert({c, row});
    return out;
  }
  static Cells join(Cells a, const Cells& b) {
    a.insert(b.begin(), b.end());
    return a;
  }
  // Note the argument order of the fixture: text() takes the row first, attr() and ch() take the
  // column first.
  std::string status() { return text(1, 1, 80); }
  uint8_t textColour() { return uint8_t(cfg().TextColour); }
  uint8_t cursorColour() { return uint8_t(cfg().CursorLineColour); }
};

TEST_F(Painter, TheStatusLineLaysOutItsFields) {
  struct Case {
    const char* what;
    std::function<void(EditorData&)> set;
    const char* letters;  // positions 18..22
    char fill;
  };
  // The letters stand in fixed slots for I, A, W, R or P, and B, and a slot that is off shows the
  // fill character. With '-' as fill and auto-indent off, the five slots read "I----".
  const Case cases[] = {
      {"defaults", [](EditorData&) {}, "IA   ", ' '},
      {"all off", [](EditorData& d) { d.base.config.InsertMode = d.base.config.AutoIndent = 0; }, "     ",
       ' '},
      {"wrap, recording, box",
       [](EditorData& d) {
         d.base.config.WordWrap = 1;
         d.base.keys.macro.recording = 1;
         d.display.paint.boxDrawing = 1;
       },
       "IAWRB", ' '},
      {"paused wins", [](EditorData& d) { d.base.keys.macro.recording = d.base.keys.macro.paused = 1; },
       "IA P ", ' '},
      {"fill character",
       [](EditorData& d) {
         d.base.config.StatusFillChar = '-';
         d.base.config.AutoIndent = 0;
       },
       "I----", '-'},
  };
  start(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Configuration, macro state and box drawing are reset here so that a case differs from the
    // defaults by nothing but its own setter.
    LoadConfigArea(D().base.config);
    D().base.keys.macro = MacroState{};
    D().display.paint.boxDrawing = 0;
    c.set(D());
    // The setters change state without moving the cursor, so the whole line is requested instead
    // of relying on the painter to notice a changed field.
    RequestRepaint(Repaint::Status);
    PaintStatusLine();
    // Positions in this string count from 0, screen columns from 1: the "C" at position 10 is in
    // column 11. The fields are laid in after the fill, which would otherwise overwrite them.
    std::string want(80, ' ');
    want.replace(0, 1, "L");
    want.replace(2, 1, "1");
    want.replace(10, 1, "C");
    want.replace(12, 1, "1");
    // The fill ends at position 78; the last column stays blank even with another fill character.
    for (int i = 15; i <= 78; ++i) want[size_t(i)] = c.fill;
    want.replace(18, 5, c.letters);
    // Read from the allocator at run time, as the figure depends on what the test has allocated.
    // The division drops the remainder, so 300000 bytes would read "292k", and the fill shows
    // again behind the last letter.
    std::string free = std::to_string(rt::FarTotal(ed::prog()) / 1024) + "k";
    want.replace(25, free.size(), free);
    // The slot of the changed mark: blank for an unmodified file whatever the fill character is,
    // '*' once the file is modified.
    want[33] = ' ';
    want.replace(34, 13, "c:\\work\\a.txt");
    EXPECT_EQ(status(), want);
    EXPECT_EQ(attr(1, 1), uint8_t(cfg().StatusColour));
    EXPECT_EQ(attr(80, 1), uint8_t(cfg().StatusColour));
  }
}

// Between keys only what changed is written: the column field for a move right; the line
// field and two attribute rows for a move down; the whole line for the changed mark or a new
// free-memory figure.
TEST_F(Painter, OnlyChangedPartsAreWritten) {
  struct Case {
    const char* what;
    std::function<void(Painter&)> act;
    std::function<Cells()> want;
  };
  // The cases build on each other and must keep their order, since nothing is reset between them.
  // "down" moves from window row 1 to 2, so screen rows 2 and 3 are recoloured; "down and right"
  // goes on from there to rows 3 and 4. When both status fields change, one run from column 3 to
  // 15 is written, including the "C" label between them.
  const Case cases[] = {
      {"right",
       [](Painter&) {
         ed::D().text.files.current.columnInLine = 2;
         ed::D().text.files.current.columnOnScreen = 2;
       },
       [] { return span(13, 15, 1); }},
      {"down",
       [](Painter&) {
         LineDown();
         ed::D().text.files.current.rowInWindow = 2;
       },
       [] { return join(span(3, 9, 1), join(span(1, 80, 2), span(1, 80, 3))); }},
      {"down and right",
       [](Painter&) {
         LineDown();
         ed::D().text.files.current.rowInWindow = 3;
         ed::D().text.files.current.columnInLine = 40;
       },
       [] { return join(span(3, 15, 1), join(span(1, 80, 3), span(1, 80, 4))); }},
      {"first change", [](Painter&) { ed::D().text.files.current.modified = 1; },
       [] { return span(1, 80, 1); }},
      {"less memory", [](Painter&) { rt::FarAlloc(ed::prog(), 4096); },
       [] { return span(1, 80, 1); }},
      {"nothing", [](Painter&) {}, [] { return Cells{}; }},
  };
  start(30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stamped before the action, so that whatever the action and its paint write is counted. The
    // snapshot comes after the stamp, which is why only the character bytes can be compared later.
    markAttributes(kSentinel);
    std::vector<uint16_t> before = snapshot();
    c.act(*this);
    PaintWindow();
    EXPECT_EQ(written(), c.want());
    // The row the cursor has left must go back to the text colour, and the row it is now on must
    // have the cursor line's colour.
    for (auto [column, row] : written()) {
      if (row > 1) {
        ASSERT_EQ(attr(column, row), row == 1 + file().rowInWindow ? cursorColour() : textColour());
      }
    }
    // The text itself is not rewritten between keys.
    std::vector<uint16_t> after = snapshot();
    // Starts behind the 80 cells of the status row; the low byte of a cell is its character.
    for (size_t i = 80; i < after.size(); ++i)
      ASSERT_EQ(uint8_t(after[i]), uint8_t(before[i])) << i;
  }
  EXPECT_EQ(status().substr(0, 15), "L 3       C 40 ");
  EXPECT_EQ(status()[33], '*');
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(CursorColumn(), 2);
}

TEST_F(Painter, AKeptMessageSurvivesOneUpdate) {
  start(3);
  GotoXY(1, 1);
  WriteString("message");
  // The flag holds for one status paint, which skips its output and clears the flag. The column
  // change made below is not lost by that: the second paint still writes it.
  RequestRepaint(Repaint::KeepMessage);
  file().columnInLine = 5;
  PaintStatusLine();
  EXPECT_EQ(text(1, 1, 7), "message");
  EXPECT_EQ(D().base.repaint.keepMessage, 0);
  PaintStatusLine();
  EXPECT_EQ(text(1, 11, 4), "C 5 ");
}

TEST_F(Painter, StatusTextIsCutToNarrowWindowsAndPaddedInWideOnes) {
  struct Case {
    uint16_t columns;
    int16_t right;
    int nameLength;
  };
  // The name starts in column 35 and gets at most 46 cells. A window 40 wide leaves 40 - 34 = 6 of
  // them, one 80 wide exactly 46, and one 100 wide still 46, with blanks from column 81 on.
  const Case cases[] = {{80, 40, 10}, {80, 80, 60}, {100, 100, 20}, {100, 100, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.right) + " " + std::to_string(c.nameLength));
    // The drive prefix and the extension take 7 characters, so a length of 10 gives "c:\nnn.txt".
    std::string name = "c:\\" + std::string(size_t(c.nameLength - 7), 'n') + ".txt";
    addFile(name, {"x"});
    ASSERT_EQ(PopUpScreen(), 1);
    // The width is set by hand after the pop-up, and FullScreenArea then takes the output area
    // from it, before the window is created.
    D().display.screen.columns = c.columns;
    FullScreenArea();
    ASSERT_EQ(CreateWindow(1, 1, c.right, 25), 1);
    markAttributes(kSentinel);
    fullPaint();
    int count = std::min<int>(c.right - 34, 46);
    std::string shown = (name + std::string(46, ' ')).substr(0, size_t(count));
    EXPECT_EQ(text(1, 35, count), shown);
    if (c.right > 80) {
      EXPECT_EQ(text(1, 81, c.right - 80), std::string(size_t(c.right - 80), ' '));
      EXPECT_EQ(attr(c.right, 1), uint8_t(cfg().StatusColour));
    }
    EXPECT_EQ(attr(c.right, 1), uint8_t(cfg().StatusColour));
    // A window narrower than the screen must leave the cell to its right alone, so the sentinel is
    // still there.
    if (c.right < c.columns) {
      EXPECT_EQ(attr(c.right + 1, 1), kSentinel);
    }
    // The width goes back to 80 before LeaveScreen, so that the program's screen is restored at
    // the width it was saved with. Clearing the window state lets the next case create its window
    // from nothing.
    OneWindow({});
    D().display.screen.columns = 80;
    FullScreenArea();
    LeaveScreen();
    D().display.windows = WindowState{};
  }
}

// Which screen columns of a painted row show the block: first..last, 0 for none.
struct BlockCase {
  const char* what;
  uint8_t type;
  // For character and column blocks the end column is the first one behind the block: 5 to 10
  // highlights columns 5 to 9.
  int16_t beginLine, beginColumn, endLine, endColumn;
  int16_t scroll;
  int first[5], last[5];  // for lines 1..5
};

void PrintTo(const BlockCase& c, std::ostream* o) { *o << c.what; }

class Blocks : public Painter, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(Blocks, AreHighlightedWithTheScroll) {
  const BlockCase& c = GetParam();
  addFile("c:\\b.txt",
          {"abcdefghijklmnop", "abcdefghijklmnop", "ab", "abcdefghijklmnop", "abcdefghijklmnop"});
  popUpWithWindow();
  MoveToLine(2);
  file().rowInWindow = 2;
  file().horizontalScroll = c.scroll;
  if (c.type != kNoBlock) {
    D().text.block = BlockState{file().fileNumber,
                           1,
                           c.type,
                           c.beginLine,
                           c.beginColumn,
                           c.endLine,
                           c.endColumn,
                           c.beginLine,
                           c.beginColumn,
                           0};
  }
  fullPaint();
  uint8_t blockColour = uint8_t(cfg().BlockColour);
  for (int line = 1; line <= 5; ++line) {
    SCOPED_TRACE(line);
    int row = line + 1;
    for (int col = 1; col <= 80; ++col) {
      // Columns start at 1, so a first and last of 0 never match.
      bool inBlock = col >= c.first[line - 1] && col <= c.last[line - 1];
      uint8_t want = inBlock                           ? blockColour
                     : line == 2 && c.type == kNoBlock ? cursorColour()
                                                       : textColour();
      ASSERT_EQ(attr(col, row), want) << "column " << col;
    }
    std::string line3 = line == 3 ? "ab" : "abcdefghijklmnop";
    std::string shown = c.scroll < int(line3.size()) ? line3.substr(size_t(c.scroll)) : "";
    EXPECT_EQ(text(row, 1, 20), shown + std::string(20 - shown.size(), ' '));
  }
}

// Highlighted columns are shifted left by the scroll and cut at column 1: 5 to 9 scrolled by 6
// becomes 1 to 3, and scrolled by 9 nothing remains. A character block over several lines runs to
// the screen edge on all but its last line, a line block ignores columns and scroll, and a column
// block is shown even behind the end of a short line.
INSTANTIATE_TEST_SUITE_P(
    Painter, Blocks,
    ::testing::Values(
        BlockCase{"none", kNoBlock, 0, 0, 0, 0, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        BlockCase{
            "character on one line", kCharBlock, 1, 5, 1, 10, 0, {5, 0, 0, 0, 0}, {9, 0, 0, 0, 0}},
        BlockCase{
            "character scrolled", kCharBlock, 1, 5, 1, 10, 6, {1, 0, 0, 0, 0}, {3, 0, 0, 0, 0}},
        BlockCase{
            "character scrolled out", kCharBlock, 1, 5, 1, 10, 9, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        BlockCase{
            "character over lines", kCharBlock1, 1, 5, 3, 3, 0, {5, 1, 1, 0, 0}, {80, 80, 2, 0, 0}},
        BlockCase{"line", kLineBlock, 2, 1, 3, 513, 4, {0, 1, 1, 0, 0}, {0, 80, 80, 0, 0}},
        BlockCase{"column", kColumnBlock, 2, 3, 4, 6, 0, {0, 3, 3, 3, 0}, {0, 5, 5, 5, 0}},
        BlockCase{"column scrolled", kColumnBlock, 2, 3, 4, 6, 3, {0, 1, 1, 1, 0}, {0, 2, 2, 2, 0}},
        BlockCase{
            "column scrolled out", kColumnBlock, 2, 3, 4, 6, 5, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}),
    [](const auto& info) {
      // Test names in googletest may not contain blanks.
      std::string n = info.param.what;
      for (char& x : n) {
        if (x == ' ') x = '_';
      }
      return n;
    });

TEST_F(Painter, TheEndOfFileMarkerFollowsTheLastLine) {
  for (int marker = 0; marker <= 1; ++marker) {
    SCOPED_TRACE(marker);
    cfg().ShowEofMarker = uint8_t(marker);
    // The tab runs to column 9, so "b" follows seven blanks. Three lines below the status row put
    // the marker, or the first empty row, on row 5.
    addFile("c:\\e" + std::to_string(marker) + ".txt", {"a\tb", "two", "three"});
    popUpWithWindow();
    fullPaint();
    EXPECT_EQ(text(2, 1, 10), "a       b ");
    EXPECT_EQ(text(4, 1, 6), "three ");
    std::string eof = marker ? "<*** End of File ***>" : "";
    EXPECT_EQ(text(5), eof + std::string(80 - eof.size(), ' '));
    EXPECT_EQ(attr(1, 5), marker ? uint8_t(cfg().EofColour) : textColour());
    EXPECT_EQ(attr(80, 5), marker ? uint8_t(cfg().EofColour) : textColour());
    for (int row = 6; row <= 25; ++row) {
      EXPECT_EQ(text(row), std::string(80, ' '));
      EXPECT_EQ(attr(40, row), textColour());
    }
    OneWindow({});
    LeaveScreen();
    D().display.windows = WindowState{};
  }
}

TEST_F(Painter, TheViewEndsAtTheCursorRowAndTheCursorIsPlaced) {
  struct Case {
    int16_t line, row, column;
    int16_t shownRow;  // after clamping
    int firstShown;    // line at the first text row
  };
  const Case cases[] = {
      {20, 5, 7, 5, 16}, {20, 30, 1, 20, 1}, {3, 10, 80, 3, 1}, {40, 24, 2, 24, 17}};
  start(40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MoveToLine(c.line);
    file().rowInWindow = c.row;
    file().columnOnScreen = c.column;
    fullPaint();
    EXPECT_EQ(file().rowInWindow, c.shownRow);
    EXPECT_EQ(file().lineNumber, c.line);
    EXPECT_EQ(text(2, 1, 8), ("line " + std::to_string(c.firstShown) + "   ").substr(0, 8));
    EXPECT_EQ(attr(1, 1 + c.shownRow), cursorColour());
    EXPECT_EQ(CursorRow(), 1 + c.shownRow);
    EXPECT_EQ(CursorColumn(), c.column);
    EXPECT_EQ(D().display.paint.prevCursorRow, c.shownRow);
    EXPECT_EQ(D().base.repaint.windowRepaint, 0);
  }
}

TEST_F(Painter, TheLineRepaintFlagPaintsOnlyTheCursorLine) {
  start(5);
  // Only the buffer of the current line is changed, not the stored file, so the new text can
  // appear only if the painter takes the cursor line from that buffer.
  std::memcpy(D().text.line.text, "edited", 6);
  D().text.line.length = 6;
  markAttributes(kSentinel);
  RequestRepaint(Repaint::CursorLine);
  PaintWindow();
  EXPECT_EQ(written(), span(1, 80, 2));
  EXPECT_EQ(text(2, 1, 8), "edited  ");
  EXPECT_EQ(D().base.repaint.lineRepaint, 0);
}

// The painter reads the text and changes nothing: a full paint from a line in the middle and
// from the virtual line behind the last leaves the current line where it was and tells the
// text's listeners of nothing.
int gPaintEvents = 0;
void CountEvent(const TextEvent&) { ++gPaintEvents; }

TEST_F(Painter, AFullPaintMovesNoLineAndReportsNothing) {
  start(40);
  // Registered after start, and the counter is cleared again after each move, so that loading and
  // moving do not count as events of the paint.
  ListenToText(CountEvent);
  for (int16_t line : {20, 41}) {
    SCOPED_TRACE(line);
    MoveToLine(line);
    if (line > 40) {
      // The virtual line behind the last, as the line store leaves it after a deletion there.
      file().lineNumber = line;
      file().currentLine = FarPtr();
    }
    const FarPtr record = file().currentLine;
    gPaintEvents = 0;
    RequestRepaint(Repaint::Window);
    PaintWindow();
    EXPECT_EQ(gPaintEvents, 0);
    EXPECT_EQ(file().lineNumber, line);
    EXPECT_EQ(file().currentLine, record);
    EXPECT_EQ(file().lineCount, 40);
  }
}

}  // namespace
