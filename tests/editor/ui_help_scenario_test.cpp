// The help screen as the user meets it: the configuration area's text over the screen in the
// help colour, any key back to the editor's screen, and texts of other lengths.
#include <string>
#include <vector>

#include "editor/base/help_text.h"
#include "tests/editor/scenario.h"

namespace {

constexpr uint8_t kHelpColour = 0x70;

// Each test scripts one or more runs of the editor on the two-line notes.txt. The steps given to
// atIdle take effect inside run(), in the order they were added, so each step checks what the keys
// typed by the step before it did.
class HelpScreen : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    writeFile("notes.txt", "first line\r\nsecond line\r\n");
  }
  // Columns and rows count from 1, so column 1 is index 0 of the row; a piece that passes the
  // row's end comes back shorter than n.
  std::string text(int column, int row, size_t n) {
    return rowText(row).substr(size_t(column - 1), n);
  }
  // The configuration's help text replaced by these lines.
  void helpText(const std::vector<std::string>& lines) {
    // The lines are captured by copy, so the callback holds its own text however late it is
    // called.
    registerWithConfig([lines](ConfigArea& a) {
      size_t p = 0;
      // Cleared first, so that nothing of a longer text is left behind a shorter one; with no
      // lines the whole area stays zero.
      std::fill(std::begin(a.HelpText), std::end(a.HelpText), 0);
      // EncodeLine returns where the next line goes, so p carries the position from line to line.
      for (const std::string& l : lines) p = help::EncodeLine(l, a.HelpText, p, sizeof a.HelpText);
    });
  }
  std::string fileText() {
    std::ifstream in(dir + "/notes.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(HelpScreen, ShowsTheDeliveredText) {
  const std::string frame = "\xDA" + std::string(20, '\xC4') + "\xBF";
  const std::string bottom = "\xC0" + std::string(20, '\xC4') + "\xD9";
  struct Piece {
    int row, column;
    std::string text;
  };
  // Literal pieces check the text without DecodeHelpText, which the full comparison further down
  // relies on. A frame is 22 wide, so the one at column 30 ends at column 51.
  const Piece pieces[] = {
      {1, 1, "<Esc> for Menus - Selected Pelma Commands By Function - Press Any Key to Return "},
      {2, 16, "# = <Shift>"}, {2, 32, "@ = <Alt>"}, {2, 46, "^ = <Ctrl>"},
      {3, 2, frame}, {3, 30, frame}, {3, 58, frame}, {14, 2, frame}, {14, 58, frame},
      {5, 2, bottom}, {5, 30, bottom}, {16, 30, bottom}, {16, 58, bottom},
      {4, 2, "\xB3  Cursor Movement"}, {4, 23, "\xB3"}, {4, 37, "Toggles"},
      {4, 60, "Block/Scrap Buffer \xB3"}, {15, 11, "File"}, {15, 38, "Editing"},
      {15, 66, "Other"}, {15, 79, "\xB3 "},
      {6, 3, "GotoBlockBeg   ^QB "}, {6, 31, "ToggleBoxDraw    #F1 "}, {6, 59, "MarkLine       @L "},
      {9, 59, "Cut            grey - "}, {10, 31, "ToggleTabsExpand @V "},
      {13, 31, "43/50 line mode  ^F1 "}, {12, 59, "PasteOver      ^PrtSc"},
      {17, 3, "ChangeFilename @O "}, {23, 59, "UndoCursorline ^QL "},
      {25, 3, "SaveFile       ^KS "}, {25, 31, "UnKill           ^U "},
      {25, 59, "RepeatCmd      ^QQ  "},
  };
  // The steps share this by reference, so it has to live until run() returns.
  std::string before;
  atIdle([&] {
    before = screenText();
    type("<F1>");
  });
  atIdle([&] {
    for (const Piece& p : pieces) EXPECT_EQ(text(p.column, p.row, p.text.size()), p.text) << p.row;
    const ConfigArea& a = D().base.config;
    const auto lines = DecodeHelpText(a.HelpText, sizeof a.HelpText);
    // An assertion and not an expectation, because the loop indexes lines up to 24.
    ASSERT_EQ(lines.size(), 25u);
    for (int r = 1; r <= 25; ++r) {
      std::string line = lines[size_t(r - 1)];
      // Padded to 80, since a short line must still blank the rest of its row, and in the help
      // colour.
      line.resize(80, ' ');
      EXPECT_EQ(rowText(r), line);
      for (int c = 1; c <= 80; ++c) ASSERT_EQ(attrAt(c, r), kHelpColour) << c << "," << r;
    }
    type("x");
  });
  atIdle([&] {
    EXPECT_EQ(screenText(), before);
    type("<Alt-H>");
  });
  atIdle([&] {
    EXPECT_EQ(rowsWith("<Esc> for Menus"), std::vector<int>{1});
    type("<Esc>");
  });
  atIdle([&] { EXPECT_EQ(screenText(), before); });
  EXPECT_EQ(run("notes.txt"), 0);
  EXPECT_EQ(fileText(), "first line\r\nsecond line\r\n") << "the key was not typed";
}

TEST_F(HelpScreen, AnyKeyEndsItAndIsNotExecuted) {
  // Ctrl-K and Ctrl-Q begin two-key commands: were one left pending, the next F1 would be taken as
  // its second key and the help would not appear. F1 itself must close the screen, not open it
  // again.
  const char* keys[] = {"<Esc>", "<Enter>", "<Ctrl-K>", "<Ctrl-Q>", "<F1>", "<Alt-X>", "<Del>", "z"};
  std::string before;
  atIdle([&] {
    before = screenText();
    type("<F1>");
  });
  for (size_t i = 0; i < std::size(keys); ++i) {
    // The steps run after this loop has ended, so i is captured by value. Each pair ends with F1,
    // which puts the help up for the next key; the step after the loop closes the last one.
    atIdle([&, i] {
      EXPECT_TRUE(onScreen("<Esc> for Menus")) << keys[i];
      type(keys[i]);
    });
    atIdle([&, i] {
      SCOPED_TRACE(keys[i]);
      EXPECT_EQ(screenText(), before);
      EXPECT_EQ(D().text.files.fileCount, 1);
      type("<F1>");
    });
  }
  atIdle([&] { type("<Esc>"); });
  EXPECT_EQ(run("notes.txt"), 0);
  EXPECT_EQ(fileText(), "first line\r\nsecond line\r\n");
}

TEST_F(HelpScreen, OnFiftyRowsOnlyTheTopIsPainted) {
  std::string lower, before;
  // The rows are counted at the time of the call, after the switch: 26 to 50, the part the help
  // must leave alone.
  auto rowsBelow = [&] {
    std::string s;
    for (int r = 26; r <= rows(); ++r) s += rowText(r);
    return s;
  };
  atIdle([&] { type("<Ctrl-F1>"); });
  atIdle([&] {
    ASSERT_EQ(rows(), 50);
    // Taken only now, because the screen to come back to is the one with 50 rows.
    before = screenText();
    lower = rowsBelow();
    type("<F1>");
  });
  atIdle([&] {
    EXPECT_EQ(rowsWith("<Esc> for Menus"), std::vector<int>{1});
    EXPECT_EQ(text(3, 25, 8), "SaveFile");
    EXPECT_EQ(rowsBelow(), lower);
    type("<Space>");
  });
  atIdle([&] {
    EXPECT_EQ(rows(), 50);
    EXPECT_EQ(screenText(), before);
  });
  EXPECT_EQ(run("notes.txt"), 0);
}

TEST_F(HelpScreen, TextsOfOtherLengths) {
  std::vector<std::string> thirty;
  for (int i = 1; i <= 30; ++i) thirty.push_back("line " + std::to_string(i));
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> shown;  // rows from the top; the rest keep the editor's screen
  };
  const Case cases[] = {
      {"an empty text", {}, {}},
      {"one line", {"only"}, {"only"}},
      {"more lines than rows", thirty, std::vector<std::string>(thirty.begin(), thirty.begin() + 25)},
      {"a line wider than the screen", {std::string(79, '-') + "+cut"}, {std::string(79, '-') + "+"}},
  };
  // Each case has its own run() inside the loop body, so the steps may refer to c and before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    helpText(c.lines);
    std::string before;
    atIdle([&] {
      before = screenText();
      type("<F1>");
    });
    atIdle([&] {
      for (int r = 1; r <= rows(); ++r) {
        if (r <= int(c.shown.size())) {
          std::string line = c.shown[size_t(r - 1)];
          line.resize(80, ' ');
          EXPECT_EQ(rowText(r), line) << r;
          EXPECT_EQ(attrAt(80, r), kHelpColour) << r;
        } else {
          // A row takes 81 characters in screenText, 80 columns and a separator, so row 3 starts
          // at 162.
          EXPECT_EQ(rowText(r), before.substr(size_t(r - 1) * 81, 80)) << r;
        }
      }
      type("a");
    });
    atIdle([&] { EXPECT_EQ(screenText(), before); });
    EXPECT_EQ(run("notes.txt"), 0);
  }
}

}  // namespace
