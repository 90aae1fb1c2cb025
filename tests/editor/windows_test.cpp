/*
 * Drives the editor's window commands (split, close, resize, zoom, switch, quit a file) and checks
 * the screen rows each window ends up with. Windows are records in a ring joined by next and prev,
 * with the current one, their count and the zoom flag in D().display.windows. The fixture opens a
 * file and one full window, and the tests then call the commands directly and compare the ring,
 * read from the current window on, with the expected rows. Tests that loop over cases leave the
 * screen and reset the window state between cases, so that start() finds no windows.
 */
#include "platform/bios/key_names.h"
#include "screen_fixture.h"

namespace {

using Bands = std::vector<ScreenFixture::Band>;

// A band reads {first text row, last text row, status row}, with 0 for no status row: {14, 24, 13}
// is text in rows 14 to 24 under a status line in row 13.
class Windows : public ScreenFixture {
 protected:
  // Lines "a1".. of a file, and an editing area of 80 x 24 with one window over it.
  void start(int rows = 24, int lines = 40) {
    std::vector<std::string> text;
    for (int i = 1; i <= lines; ++i) text.push_back("a" + std::to_string(i));
    addFile("c:\\a.txt", text);
    // In GoogleTest a failed ASSERT ends just the function it stands in, so a failure here returns
    // from start() and the calling test goes on.
    ASSERT_EQ(PopUpScreen(), 1);
    SetArea(1, 1, 80, int16_t(rows));
    ASSERT_EQ(CreateWindow(1, 1, 80, int16_t(rows)), 1);
  }
  // Three windows over rows 1..12, 13..18 and 19..24, the bottom one current.
  void threeWindows() {
    start();
    ASSERT_EQ(SplitWindow({}), 1);
    ASSERT_EQ(SplitWindow({}), 1);
  }
  void goToWindow(uint16_t id) {
    // The id is checked before each step, so nothing moves when the window is already current; the
    // bound of 4 ends the search for an id that is not in the ring.
    for (int i = 0; i < 4 && window().id != id; ++i) NextWindow({});
    ASSERT_EQ(window().id, id);
  }
  // The ring from the top window on.
  Bands fromTop() {
    // Only the top window has a predecessor that does not lie above it: its prev wraps to the
    // bottom one, or to itself when it is alone. This changes the current window, so check that
    // before calling fromTop().
    for (int i = 0; i < 8 && windowAt(window().prev).top < window().top; ++i) NextWindow({});
    return bands();
  }
  std::vector<uint16_t> fileIds() {
    std::vector<uint16_t> out;
    StoreWindow();
    FarPtr p = D().display.windows.currentRecord;
    // The walk is bounded by count, so the list has one entry per window, the current window's
    // file first.
    for (uint16_t i = 0; i < D().display.windows.count; ++i, p = windowAt(p).next)
      out.push_back(windowAt(p).fileId);
    return out;
  }
};

TEST_F(Windows, SplittingGivesTwoHalvesEachWithItsStatusRow) {
  struct Case {
    uint8_t position;
    Bands lowerThenUpper;
  };
  // The 24 rows split into 1..12 and 13..24, and the new lower window is current, so it comes
  // first. Position 0 takes the status row from the top of each half, 1 from its bottom, and 2
  // takes none.
  const Case cases[] = {
      {0, {{14, 24, 13}, {2, 12, 1}}},
      {1, {{13, 23, 24}, {1, 11, 12}}},
      {2, {{13, 24, 0}, {1, 12, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.position));
    cfg().StatusLinePosition = c.position;
    start();
    uint16_t upper = window().id;
    ASSERT_EQ(SplitWindow({}), 1);
    EXPECT_EQ(bands(), c.lowerThenUpper);
    EXPECT_NE(window().id, upper);
    EXPECT_EQ(windowAt(window().next).id, upper);
    EXPECT_EQ(window().totalHeight, 12);
    EXPECT_EQ(windowAt(window().next).totalHeight, 12);
    OneWindow({});
    LeaveScreen();
    D().display.windows = WindowState{};
  }
}

TEST_F(Windows, AWindowOfFiveRowsCannotBeSplitOneOfSixCan) {
  struct Case {
    int rows;
    uint16_t result;
    Bands after;
  };
  // Each half needs three rows. Six rows give 1..3 and 4..6, each a status row and two text rows;
  // with five the split returns 0 and the window stays as it was.
  const Case cases[] = {{5, 0, {{2, 5, 1}}}, {6, 1, {{5, 6, 4}, {2, 3, 1}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    start(c.rows);
    EXPECT_EQ(SplitWindow({}), c.result);
    EXPECT_EQ(bands(), c.after);
    OneWindow({});
    LeaveScreen();
    D().display.windows = WindowState{};
  }
}

TEST_F(Windows, ClosingTheTopGivesItsRowsBelowAnyOtherGivesThemAbove) {
  struct Case {
    uint16_t closed;  // window id: 1 top, 2 middle, 3 bottom
    uint16_t current;
    Bands fromTop;
  };
  // Closing the top (rows 1..12) extends the middle window up to 1..18. Closing the middle extends
  // the top one down to the same rows, and closing the bottom extends the middle one to 13..24.
  const Case cases[] = {
      {1, 2, {{2, 18, 1}, {20, 24, 19}}},
      {2, 1, {{2, 18, 1}, {20, 24, 19}}},
      {3, 2, {{2, 12, 1}, {14, 24, 13}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closed);
    D().display.windows = WindowState{};
    threeWindows();
    ASSERT_EQ(fromTop(), (Bands{{2, 12, 1}, {14, 18, 13}, {20, 24, 19}}));
    goToWindow(c.closed);
    EXPECT_EQ(CloseWindow({}), 1);
    EXPECT_EQ(D().display.windows.count, 2);
    EXPECT_EQ(window().id, c.current);
    EXPECT_EQ(fromTop(), c.fromTop);
    EXPECT_EQ(CloseWindow({}), 1);
    EXPECT_EQ(bands(), (Bands{{2, 24, 1}}));
    // The last window is its own neighbour both ways, and a further close is refused with 0.
    EXPECT_EQ(window().next, D().display.windows.currentRecord);
    EXPECT_EQ(window().prev, D().display.windows.currentRecord);
    EXPECT_EQ(CloseWindow({}), 0);
    LeaveScreen();
  }
}

TEST_F(Windows, OneWindowFreesTheOthers) {
  start();
  // Measured once the file and first window exist, so the total must return to exactly this figure
  // when the split windows are freed.
  uint32_t free = rt::FarTotal(ed::prog());
  SplitWindow({});
  SplitWindow({});
  EXPECT_LT(rt::FarTotal(ed::prog()), free);
  EXPECT_EQ(OneWindow({}), 1);
  EXPECT_EQ(bands(), (Bands{{2, 24, 1}}));
  EXPECT_EQ(D().display.windows.count, 1);
  EXPECT_EQ(rt::FarTotal(ed::prog()), free);
}

TEST_F(Windows, ResizingNeverLeavesAWindowBelowThreeRows) {
  struct Case {
    const char* what;
    bool onTop, up;
    int topTotal, bottomTotal;  // when no more step is taken
  };
  const Case cases[] = {
      {"top window up", true, true, 3, 21},
      {"top window down", true, false, 21, 3},
      {"bottom window up", false, true, 3, 21},
      {"bottom window down", false, false, 21, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    D().display.windows = WindowState{};
    start();
    SplitWindow({});
    if (c.onTop) NextWindow({});
    uint16_t id = window().id;
    int steps = 0;
    while (steps < 30 && ResizeStep(c.up)) ++steps;
    // Each step moves the border one row: from 12 and 12, nine steps give 3 and 21, and the tenth
    // is refused. The limit of 30 ends the loop if no step is ever refused.
    EXPECT_EQ(steps, 9);
    EXPECT_EQ(window().id, id);
    const WindowRecord& top = c.onTop ? window() : windowAt(window().next);
    const WindowRecord& bottom = c.onTop ? windowAt(window().next) : window();
    EXPECT_EQ(top.totalHeight, c.topTotal);
    EXPECT_EQ(bottom.totalHeight, c.bottomTotal);
    // The two windows must stay adjacent, with the lower status row directly under the upper
    // window's last row.
    EXPECT_EQ(top.bottom + 1, bottom.statusRow);
    EXPECT_EQ(bottom.bottom, 24);
    EXPECT_EQ(top.statusRow, 1);
    LeaveScreen();
  }
}

TEST_F(Windows, ResizeWindowTakesArrowsUntilEscape) {
  start();
  EXPECT_EQ(ResizeWindow({}), 0);  // one window
  SplitWindow({});
  ZoomWindow({});
  EXPECT_EQ(ResizeWindow({}), 0);  // zoomed
  ZoomWindow({});
  // The keys are queued first because ResizeWindow reads them until Esc. The lower window is
  // current, so Up adds a row: 12 + 1 + 1 - 1 + 1 = 14, with F11 changing nothing, and its status
  // row goes from 13 to 11.
  for (const auto& k : bios::keysFromScript("<Up> <Up> <Down> <F11> <Up> <Esc>")) host.queueKey(k);
  EXPECT_EQ(ResizeWindow({}), 1);
  EXPECT_EQ(window().totalHeight, 14);
  EXPECT_EQ(window().statusRow, 11);
  EXPECT_EQ(D().base.repaint.statusRepaint, 1);
}

TEST_F(Windows, ZoomingThenNextWindowRestoresTheLayoutFirst) {
  start();
  EXPECT_EQ(ZoomWindow({}), 0);
  SplitWindow({});
  uint16_t lower = window().id;
  EXPECT_EQ(ZoomWindow({}), 1);
  EXPECT_EQ(bands().front(), (Band{2, 24, 1}));
  EXPECT_EQ(D().display.windows.zoomed, 1);
  PaintWindow();
  EXPECT_EQ(text(1, 1, 4), "L 1 ");
  // Switching while zoomed must first bring back both halves; otherwise the window switched to
  // would not have its own rows.
  EXPECT_EQ(NextWindow({}), 1);
  EXPECT_EQ(D().display.windows.zoomed, 0);
  EXPECT_NE(window().id, lower);
  EXPECT_EQ(bands(), (Bands{{2, 12, 1}, {14, 24, 13}}));
  // Both windows were painted again: the lower one's status row is back.
  EXPECT_EQ(text(13, 1, 4), "L 1 ");
  EXPECT_EQ(text(14, 1, 3), "a1 ");
  // Zooming twice gives the layout back as well.
  ZoomWindow({});
  EXPECT_EQ(ZoomWindow({}), 1);
  EXPECT_EQ(bands(), (Bands{{2, 12, 1}, {14, 24, 13}}));
}

TEST_F(Windows, EachWindowKeepsItsPositionAndTheRingWraps) {
  start();
  SplitWindow({});
  uint16_t lower = window().id;
  MoveToLine(30);
  file().rowInWindow = 5;
  file().columnInLine = file().columnOnScreen = 7;
  EXPECT_EQ(NextWindow({}), 1);  // from the bottom to the top
  EXPECT_NE(window().id, lower);
  EXPECT_EQ(file().lineNumber, 1);
  MoveToLine(3);
  file().rowInWindow = 3;
  EXPECT_EQ(PrevWindow({}), 1);  // from the top to the bottom
  EXPECT_EQ(window().id, lower);
  EXPECT_EQ(file().lineNumber, 30);
  EXPECT_EQ(file().rowInWindow, 5);
  EXPECT_EQ(file().columnInLine, 7);
  // Coming back must reload the text of the current line too, not just its number.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(D().text.line.text), D().text.line.length), "a30");
  PaintWindow();
  EXPECT_EQ(text(14, 1, 4), "a26 ");
  EXPECT_EQ(CursorRow(), 18);
  EXPECT_EQ(CursorColumn(), 7);
  PrevWindow({});
  EXPECT_EQ(file().lineNumber, 3);
  EXPECT_EQ(D().base.repaint.windowRepaint, 1);
  EXPECT_EQ(D().base.repaint.statusRepaint, 1);
}

// The outcome of removing one of two files: how many windows remain, whether the bottom one is
// still current, and which file the current one shows.
struct QuitCase {
  const char* what;
  bool quitCurrent;
  uint8_t closeOnQuit;
  uint16_t count;
  bool bottomStaysCurrent;
  bool currentShowsB;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// QuitCase.
void PrintTo(const QuitCase& c, std::ostream* o) { *o << c.what; }

class QuitFile : public Windows, public ::testing::WithParamInterface<QuitCase> {};

// Two windows: the top one on a.txt, the bottom one (current) on b.txt.
TEST_P(QuitFile, ItsWindowsCloseOrTakeThePreviousFile) {
  const QuitCase& c = GetParam();
  cfg().CloseWindowsOnQuit = c.closeOnQuit;
  start();
  uint16_t a = file().fileNumber;
  SplitWindow({});
  uint16_t bottom = window().id;
  uint16_t b = addFile("c:\\b.txt", {"b1", "b2"});
  // Adding b.txt changes the file of the current, bottom window alone; the top one keeps a.txt.
  ASSERT_EQ(fileIds(), (std::vector<uint16_t>{b, a}));
  RemoveRecord(c.quitCurrent ? b : a);
  EXPECT_EQ(D().display.windows.count, c.count);
  EXPECT_EQ(window().id == bottom, c.bottomStaysCurrent);
  uint16_t shown = c.currentShowsB ? b : a;
  EXPECT_EQ(file().fileNumber, shown);
  // One file is left, so the windows that remain all show it, whichever was closed or switched.
  std::vector<uint16_t> want(c.count, c.count == 2 ? (c.quitCurrent ? a : b) : shown);
  EXPECT_EQ(fileIds(), want);
  if (c.count == 1) {
    EXPECT_EQ(bands(), (Bands{{2, 24, 1}}));
  }
  // The windows show the file that is left, from their own positions.
  RepaintAllWindows();
  EXPECT_EQ(text(2, 1, 2), c.currentShowsB ? "b1" : "a1");
  // With two windows left, row 14 is the first text row of the lower one; with one, row 2 above
  // already covers it.
  if (c.count == 2) {
    EXPECT_EQ(text(14, 1, 2), c.quitCurrent ? "a1" : "b1");
  }
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Windows, QuitFile,
                         ::testing::Values(QuitCase{"current_closed", true, 1, 1, false, false},
                                           QuitCase{"current_switched", true, 0, 2, true, false},
                                           QuitCase{"other_closed", false, 1, 1, true, true},
                                           QuitCase{"other_switched", false, 0, 2, true, true}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
