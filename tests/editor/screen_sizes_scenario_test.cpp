// The editor on the screens a terminal gives, not only 80x25: the status line, the windows,
// the menus and the help across the width and down to the last row, the cursor line in view
// at the end of a file, the line modes where the terminal has the rows for them, and a resize
// while the editor is up.
#include <string>
#include <vector>

#include "tests/editor/scenario.h"

namespace {

constexpr uint8_t kTextColour = 0x07, kStatusColour = 0x70, kHelpColour = 0x70;
constexpr int kLines = 120;

struct Size {
  int columns, rows;
};

std::string NameOf(const Size& s) { return std::to_string(s.columns) + "x" + std::to_string(s.rows); }
void PrintTo(const Size& s, std::ostream* o) { *o << NameOf(s); }

// Line 1 is longer than any screen is wide; line n (2 to 120) reads "line" and its number.
std::string LinesText() {
  std::string text = std::string(300, 'x') + "\r\n";
  for (int n = 2; n <= kLines; ++n) text += "line" + std::to_string(n) + "\r\n";
  return text;
}

class ScreenSizes : public Scenario, public ::testing::WithParamInterface<Size> {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    // The terminal's size, as the host gives it to the BIOS before PT.EXE starts.
    pc.bios()->setDisplaySize(GetParam().rows, GetParam().columns);
    writeFile("lines.txt", LinesText());
  }
  int cursorRow() { return pc.bios()->cursorRow() + 1; }
  std::vector<int> statusRows() { return rowsWith("c:\\lines.txt"); }
  // The row is the given colour from the first column to the last.
  // The row begins with the line's text and a blank.
  void expectLine(int row, int line) {
    const std::string text = "line" + std::to_string(line) + " ";
    EXPECT_EQ(rowText(row).substr(0, text.size()), text) << "row " << row;
  }
  void expectColour(int row, uint8_t colour) {
    for (int c = 1; c <= columns(); ++c) ASSERT_EQ(attrAt(c, row), colour) << "column " << c << ", row " << row;
  }
};

TEST_P(ScreenSizes, StatusLineAndWindowsTakeTheWholeScreen) {
  const int width = GetParam().columns, height = GetParam().rows;
  atIdle([&] {
    ASSERT_EQ(rows(), height);
    ASSERT_EQ(columns(), width);
    EXPECT_EQ(statusRows(), std::vector<int>{1});
    EXPECT_EQ(rowText(1).substr(0, 4), "L 1 ");
    expectColour(1, kStatusColour);
    // Every row below the status line shows a line of the file, the long one to the edge.
    EXPECT_EQ(rowText(2), std::string(size_t(width), 'x'));
    expectLine(height, height - 1);
    expectColour(height, kTextColour);
    type("<Ctrl-O> h");
  });
  atIdle([&] {
    // Split: two windows across the width, the lower half's status row in its middle.
    const int lower = (1 + height) / 2 + 1;
    EXPECT_EQ(statusRows(), (std::vector<int>{1, lower}));
    expectColour(lower, kStatusColour);
    EXPECT_GT(cursorRow(), lower);
    EXPECT_LE(cursorRow(), height);
    type("<Ctrl-O> o");
    // Paging down to the end of the file and beyond it.
    for (int i = 0; i < kLines / (height - 1) + 3; ++i) type("<PgDn>");
  });
  atIdle([&] {
    EXPECT_EQ(D().text.files.current.lineNumber, kLines);
    EXPECT_EQ(rowText(1).substr(0, 6), "L 120 ");
    // The cursor line is on the screen, and shows the last line.
    EXPECT_GE(cursorRow(), 2);
    EXPECT_LE(cursorRow(), height);
    expectLine(cursorRow(), kLines);
  });
  EXPECT_EQ(run("lines.txt"), 0);
}

TEST_P(ScreenSizes, MenusAndHelpAreLaidOutAcrossTheWidth) {
  const int width = GetParam().columns, height = GetParam().rows;
  std::string editorScreen;
  atIdle([&] {
    editorScreen = screenText();
    type("<Esc>");
  });
  atIdle([&] {
    // The bar's frame from the first column to the last.
    EXPECT_EQ(charAt(1, 2), 0xDA);
    EXPECT_EQ(rowText(2).substr(1, size_t(width - 2)), std::string(size_t(width - 2), '\xC4'));
    EXPECT_EQ(charAt(width, 2), 0xBF);
    EXPECT_EQ(charAt(width, 3), 0xB3);
    EXPECT_EQ(charAt(1, 4), 0xC0);
    EXPECT_EQ(charAt(width, 4), 0xD9);
    type("q");
  });
  atIdle([&] {
    // The Quit menu hangs from its title; only a narrow screen moves it left.
    const int right = std::min(69 + 18 + 4, width), left = right - 22;
    EXPECT_EQ(charAt(left, 4), 0xC2);
    EXPECT_EQ(charAt(right, 4), 0xC2);
    EXPECT_EQ(rowText(5).substr(size_t(left + 1), 6), "Goback");
    type("<Esc> <Esc> <F1>");
  });
  atIdle([&] {
    // The help's 25 lines across the width, down to the last row when there are fewer.
    EXPECT_EQ(rowText(1).substr(0, 15), "<Esc> for Menus");
    const int helpRows = std::min(height, 25);
    for (int r = 1; r <= helpRows; ++r) expectColour(r, kHelpColour);
    EXPECT_NE(rowText(24).find("WriteBlock"), std::string::npos);
    // Below it the editor's rows are as they were.
    if (height > 25) expectLine(26, 25);
    type("x");
  });
  atIdle([&] { EXPECT_EQ(screenText(), editorScreen); });
  EXPECT_EQ(run("lines.txt"), 0);
}

// 43/50 lines (Ctrl-F1) on a VGA: a terminal with 50 rows or more shows them over its width,
// a shorter one keeps its lines and the status line says why.
TEST_P(ScreenSizes, LineModesWhereTheTerminalHasTheRows) {
  const int width = GetParam().columns, height = GetParam().rows;
  const bool fits = height >= 50;
  atIdle([&] { type("<Ctrl-F1>"); });
  atIdle([&] {
    EXPECT_EQ(D().base.loop.lastResult, fits ? 1 : 0);
    EXPECT_EQ(rows(), fits ? 50 : height);
    EXPECT_EQ(columns(), width);
    EXPECT_EQ(D().display.screen.rows, rows());
    if (fits) {
      expectLine(50, 49);
      EXPECT_EQ(statusRows(), std::vector<int>{1});
    } else {
      EXPECT_EQ(rowText(1).substr(0, 43), "43/50 lines need a terminal of 50 rows     ");
      expectLine(height, height - 1);
    }
    type("<Ctrl-F1>");
  });
  atIdle([&] {
    // And back, or refused again: the terminal's own rows.
    EXPECT_EQ(rows(), height);
    expectLine(height, height - 1);
  });
  EXPECT_EQ(run("lines.txt"), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScreenSizes,
                         ::testing::Values(Size{80, 24}, Size{80, 25}, Size{132, 43}, Size{200, 60},
                                           Size{255, 64}),
                         [](const auto& info) { return NameOf(info.param); });

// A resize while the editor is up: the interrupted program's screen, saved at the pop-up,
// is laid into the new size, so Alt-F10 shows it, Ctrl-F10 pastes it row for row, and
// leaving puts it back, with nothing garbled by the other row length.
class ResizeWhileUp : public Scenario, public ::testing::WithParamInterface<std::pair<Size, Size>> {};

TEST_P(ResizeWhileUp, TheProgramsScreenFollows) {
  const Size from = GetParam().first, to = GetParam().second;
  pc.bios()->setDisplaySize(from.rows, from.columns);
  writeFile("notes.txt", "top\n");
  // The program's screen: its row r holds "row r" at column 1 and "end" in its last column.
  auto programRow = [&](int r) {
    std::string text = "row" + std::to_string(r);
    text.resize(size_t(from.columns - 3), ' ');
    return text + "end";
  };
  for (int r = 1; r <= from.rows; ++r) {
    std::string text = programRow(r);
    for (int c = 1; c <= from.columns; ++c) {
      pc.mem.wb(cell(c, r), uint8_t(text[size_t(c - 1)]));
      pc.mem.wb(cell(c, r).advanced(1), 0x07);
    }
  }
  // What the new screen shows of it: its top left, blanks beyond.
  auto shownRow = [&](int r) {
    std::string text = r <= from.rows ? programRow(r) : "";
    text.resize(size_t(to.columns), ' ');
    return text;
  };
  // The terminal is resized while the editor waits; a key without a command lets the wait
  // begin again, which finds the new size.
  atIdle([&] {
    pc.bios()->setDisplaySize(to.rows, to.columns);
    type("<Alt-T>");
  });
  atIdle([&] {
    ASSERT_EQ(rows(), to.rows);
    ASSERT_EQ(columns(), to.columns);
    EXPECT_EQ(rowText(1).substr(0, 4), "L 1 ");
    EXPECT_EQ(attrAt(to.columns, 1), kStatusColour);
    type("<Alt-F10>");
  });
  atIdle([&] {
    // Alt-F10 waits for its key: the whole screen is the program's.
    for (int r = 1; r <= to.rows; ++r) ASSERT_EQ(rowText(r), shownRow(r)) << "row " << r;
    type("x <Ctrl-F10>");
  });
  atIdle([&] {
    std::vector<std::string> expected = {"top"};
    for (int r = 1; r <= to.rows; ++r) {
      std::string text = shownRow(r);
      text.erase(text.find_last_not_of(' ') == std::string::npos ? 0 : text.find_last_not_of(' ') + 1);
      expected.push_back(text);
    }
    EXPECT_EQ(storedLines(), expected);
  });
  EXPECT_EQ(run("notes.txt"), 0);
  // Leaving gave the program its screen back in the new size.
  for (int r = 1; r <= to.rows; ++r) ASSERT_EQ(rowText(r), shownRow(r)) << "row " << r;
}

INSTANTIATE_TEST_SUITE_P(Terminals, ResizeWhileUp,
                         ::testing::Values(std::pair{Size{80, 25}, Size{200, 60}},
                                           std::pair{Size{200, 60}, Size{80, 24}},
                                           std::pair{Size{132, 43}, Size{100, 50}}),
                         [](const auto& info) {
                           return NameOf(info.param.first) + "to" + NameOf(info.param.second);
                         });

}  // namespace
