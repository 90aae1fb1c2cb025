// Cursor movement as the user meets it: keys typed into a running editor, the cursor's line,
// column and window row and each command's result checked (24 text rows below the status line).
#include "editor/base/commands.h"
#include "tests/editor/edit_scenario.h"

namespace {

// Moves the cursor by typed keys and checks where it lands, in the text and in the window, and
// whether the command reported success. Most tests are runCases tables over short numbered texts;
// a row number in a place also fixes which lines the window shows. Tests that look at the screen
// between keys, or interfere while a command runs, chain idle steps themselves, each step checking
// the keys of the one before and typing the next.
std::vector<std::string> Numbered(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

class Movement : public EditScenario {};

TEST_F(Movement, LinesPagesAndTheView) {
  // Binding comes before runCases because the key table is part of the configuration: runCases
  // copies the configuration at its first idle step and restores that copy for each row, so the
  // added keys last through the table.
  bind({{"Alt-T", cmd::RollUp}, {"Shift-F10", cmd::RollDown}});
  // With 24 text rows, thirty lines can scroll, five leave rows empty, and sixty leave room for a
  // full page up.
  const auto thirty = Numbered(30), five = Numbered(5), sixty = Numbered(60);
  runCases({
      {"down", thirty, {1, 1, 1}, "<Down>", {}, {2, 1, 2}, 1},
      {"down on the last line", five, {5, 3, 5}, "<Down>", {}, {5, 3, 5}, 0},
      {"down on the bottom row lifts the last line", thirty, {30, 1, -1}, "<Down>", {}, {30, 1, -2}, 0},
      {"down on the bottom row scrolls", thirty, {24, 1, -1}, "<Down>", {}, {25, 1, -1}, 1},
      {"up on line 1", five, {1, 1, 1}, "<Up>", {}, {1, 1, 1}, 0},
      {"up on row 1 scrolls", thirty, {5, 1, 1}, "<Up>", {}, {4, 1, 1}, 1},
      {"left at column 1", five, {2, 1}, "<Left>", {}, {2, 1}, 0},
      {"right at column 512", five, {2, 512}, "<Right>", {}, {2, 512}, 0},
      {"right past the end of the text", {"ab"}, {1, 3}, "<Right> <Right>", {}, {1, 5}, 1},
      {"page down", thirty, {1, 1, 1}, "<PgDn>", {}, {24, 1, 1}, 1},
      {"page down on the last line", thirty, {30, 1, 10}, "<PgDn>", {}, {30, 1, 1}, 0},
      {"page up stops with line 1 on top", thirty, {10, 1, 5}, "<PgUp>", {}, {5, 1, 5}, 1},
      {"page up with line 1 on top", thirty, {5, 1, 5}, "<PgUp>", {}, {1, 1, 1}, 1},
      {"page up keeps the row", sixty, {50, 1, 10}, "<PgUp>", {}, {27, 1, 10}, 1},
      {"roll up with line 1 on top", thirty, {1, 1, 1}, "<Alt-T>", {}, {1, 1, 1}, 0},
      {"roll down", thirty, {5, 1, 5}, "<Shift-F10>", {}, {6, 1, 5}, 1},
      {"scroll up", thirty, {20, 1, 5}, "<Ctrl-W>", {}, {20, 1, 6}, 1},
      {"scroll up stops at the line's own row", thirty, {5, 1, 5}, "<Ctrl-W>", {}, {5, 1, 5}, 1},
      {"scroll up on the bottom row rolls", thirty, {30, 1, -1}, "<Ctrl-W>", {}, {29, 1, -1}, 1},
      {"scroll down", thirty, {5, 1, 5}, "<Ctrl-Z>", {}, {5, 1, 4}, 1},
      {"make top", thirty, {20, 1, 10}, "<F5>", {}, {20, 1, 1}, 1},
      {"make center", thirty, {20, 1, 3}, "<Shift-F5>", {}, {20, 1, 12}, 1},
      {"top of the screen", thirty, {30, 4, 10}, "<Ctrl-Home>", {}, {21, 4, 1}, 1},
      {"bottom of the screen", thirty, {1, 1, 1}, "<Ctrl-End>", {}, {24, 1, -1}, 1},
      {"bottom of a short file", five, {1, 1, 1}, "<Ctrl-End>", {}, {5, 1, 5}, 1},
      {"begin of file", thirty, {30, 5, 20}, "<Ctrl-PgUp>", {}, {1, 1, 1}, 1},
      {"end of file leaves a row free", thirty, {1, 1, 1}, "<Ctrl-PgDn>", {}, {30, 8, -2}, 1},
      {"begin and end of line", {"  abc  "}, {1, 4}, "<End>", {}, {1, 6}, 1},
      {"end of line keeps blanks without stripping", {"  abc  "}, {1, 1}, "<End>", {}, {1, 8}, 1,
       [](ConfigArea& c, FileRecord&) { c.StripTrailingBlanks = 0; }},
      {"home", {"  abc"}, {1, 4}, "<Home>", {}, {1, 1}, 1},
      {"home at column 1", {"  abc"}, {1, 1}, "<Home>", {}, {1, 1}, 0},
  });
}

TEST_F(Movement, GotoLineAndPreviousPosition) {
  bind({{"Alt-T", cmd::GotoColumn}, {"Shift-F10", cmd::MakeBottom}, {"Ctrl-F5", cmd::HalfPgUp}});
  const auto thirty = Numbered(30);
  runCases({
      {"goto column", thirty, {3, 1, 3}, "<Alt-T> 60 <Enter>", {}, {3, 60, 3}, 1},
      {"goto column 0", thirty, {3, 9, 3}, "<Alt-T> 0 <Enter>", {}, {3, 1, 3}, 1},
      {"goto the same column", thirty, {3, 9, 3}, "<Alt-T> 9 <Enter>", {}, {3, 9, 3}, 0},
      {"goto column beyond 512", thirty, {3, 9, 3}, "<Alt-T> 999 <Enter>", {}, {3, 512, 3}, 1},
      {"make bottom", thirty, {28, 1, 2}, "<Shift-F10>", {}, {28, 1, -1}, 1},
      {"make bottom in a short file", Numbered(5), {4, 1, 1}, "<Shift-F10>", {}, {4, 1, 4}, 1},
      {"half page up", thirty, {30, 1, 20}, "<Ctrl-F5>", {}, {20, 1, 20}, 1},
      {"goto line", thirty, {1, 3, 1}, "<Ctrl-J> 15 <Enter>", {}, {15, 3, 1}, 1},
      {"goto line 0", thirty, {9, 1, 9}, "<Ctrl-J> 0 <Enter>", {}, {1, 1, 1}, 1},
      {"goto a line beyond the file", thirty, {9, 1, 9}, "<Ctrl-J> 99999 <Enter>", {}, {30, 1, 9}, 1},
      {"goto the same line", thirty, {9, 1, 9}, "<Ctrl-J> 9 <Enter>", {}, {9, 1, 9}, 0},
      {"goto line left with Escape", thirty, {9, 1, 9}, "<Ctrl-J> 3 <Esc>", {}, {9, 1, 9}, 0},
      {"back after goto line", thirty, {2, 3, 2}, "<Ctrl-J> 20 <Enter> <Ctrl-Q> p", {}, {2, 3, 2}, 1},
      {"back twice", thirty, {2, 3, 2}, "<Ctrl-J> 20 <Enter> <Ctrl-Q> p <Ctrl-Q> p", {}, {20, 3, 2}, 1},
  });
}

TEST_F(Movement, Words) {
  // Needs no undoing: runCases sets the normal word characters before each row, ahead of its
  // setup.
  auto filenames = [this](ConfigArea&, FileRecord&) { SetFilenameWordChars({}); };
  // Leftward from column 1 the cursor goes behind the last nonblank of the line above: "foo bar  "
  // gives column 8, not 10. Without a further word, the move right ends on the last line's last
  // character, column 5 in "foo .".
  runCases({
      {"to the next word", {"foo bar"}, {1, 1}, "<Ctrl-Right>", {}, {1, 5}, 1},
      {"from inside the last word behind it", {"foo bar"}, {1, 6}, "<Ctrl-Right>", {}, {1, 8}, 1},
      {"over lines without words", {"foo bar", "", "  ;; ", "  baz"}, {1, 8}, "<Ctrl-Right>", {},
       {4, 3}, 1},
      {"on the last line to its last character", {"foo ."}, {1, 4}, "<Ctrl-Right>", {}, {1, 5}, 1},
      {"through the end of the file", {"foo", ""}, {1, 4}, "<Ctrl-Right>", {}, {2, 1}, 1},
      {"left to the word's start", {"foo bar"}, {1, 6}, "<Ctrl-Left>", {}, {1, 5}, 1},
      {"left to the previous word", {"foo bar"}, {1, 5}, "<Ctrl-Left>", {}, {1, 1}, 1},
      {"left at column 1 to the previous line's end", {"foo bar  ", "x"}, {2, 1}, "<Ctrl-Left>",
       {}, {1, 8}, 1},
      {"a path is four words", {"C:\\DOS\\EDIT.COM x"}, {1, 1}, "<Ctrl-Right>", {}, {1, 4}, 1},
      {"a path is one file name", {"C:\\DOS\\EDIT.COM x"}, {1, 1}, "<Ctrl-Right>", {}, {1, 17}, 1,
       filenames},
  });
}

TEST_F(Movement, Paragraphs) {
  bind({{"Alt-T", cmd::NextPara}, {"Shift-F10", cmd::PrevPara}, {"Ctrl-F5", cmd::EndPara}});
  const std::vector<std::string> text = {"  one", "two", "", "   ", "  three", "four", "", "five"};
  runCases({
      {"next paragraph", text, {1, 1}, "<Alt-T>", {}, {5, 3}, 1},
      {"no next paragraph", text, {8, 1}, "<Alt-T>", {}, {8, 1}, 0},
      {"to the paragraph's first line", text, {6, 2}, "<Shift-F10>", {}, {5, 3}, 1},
      {"previous paragraph from line 1 on", text, {5, 3}, "<Shift-F10>", {}, {1, 3}, 1},
      {"previous paragraph from a blank line", text, {7, 4}, "<Shift-F10>", {}, {5, 3}, 1},
      {"end of paragraph", text, {3, 1}, "<Ctrl-F5>", {}, {6, 5}, 1},
      {"end of the last paragraph", text, {8, 1}, "<Ctrl-F5>", {}, {8, 5}, 1},
  });
}

TEST_F(Movement, BlockEnds) {
  auto block = [this](int16_t type) {
    return [this, type](ConfigArea&, FileRecord& f) {
      BlockState& k = D().text.block;
      // A block belongs to one file, so it needs the current file's number for the jumps to find
      // it here.
      k.fileId = f.fileNumber;
      k.type = uint8_t(type);
      k.beginLine = 3, k.beginColumn = type == kLineBlock ? 1 : 2;
      // A line block ends in column 513, one beyond the last column the cursor can take, so a jump
      // to its end changes the line and leaves the column at 7.
      k.endLine = 5, k.endColumn = type == kLineBlock ? 513 : 4;
    };
  };
  const auto text = Numbered(10);
  runCases({
      {"no block", text, {1, 1}, "<Ctrl-Q> b", {}, {1, 1}, 0},
      {"to the begin", text, {8, 7, 8}, "<Ctrl-Q> b", {}, {3, 2, 3}, 1, block(kCharBlock1)},
      {"to the end", text, {1, 7, 1}, "<Ctrl-Q> k", {}, {5, 4, 5}, 1, block(kCharBlock1)},
      {"a line block keeps the column", text, {1, 7, 1}, "<Ctrl-Q> k", {}, {5, 7, 5}, 1,
       block(kLineBlock)},
  });
}

TEST_F(Movement, ScreenLeftShiftsTheView) {
  writeFile("t.txt", "\r\n");
  atIdle([&] {
    setText({"abcdef"}, {1, 1});
    type("<Alt-F5> <Alt-F5>");
  });
  atIdle([&] {
    const FileRecord& f = D().text.files.current;
    // The cursor started in column 1, which the two shifts pushed out of view, so it was carried
    // along to column 3, the leftmost one shown: 3 - 1 = 2 columns of scroll.
    EXPECT_EQ(int(f.columnInLine), 3);
    EXPECT_EQ(int(f.columnOnScreen), 1);
    EXPECT_EQ(int(f.horizontalScroll), 2);
    EXPECT_EQ(rowText(2).substr(0, 5), "cdef ");
    // One more than the two shifts to undo: the third finds the view at the left edge and must
    // leave the scroll at 0.
    type("<Alt-F6> <Alt-F6> <Alt-F6>");
  });
  atIdle([&] {
    EXPECT_EQ(int(D().text.files.current.horizontalScroll), 0);
    EXPECT_EQ(rowText(2).substr(0, 7), "abcdef ");
  });
  EXPECT_EQ(run("t.txt"), 0);
}

TEST_F(Movement, RightAcrossTheWindowScrollsByOneColumn) {
  writeFile("t.txt", "\r\n");
  atIdle([&] {
    setText({std::string(100, 'x') + "END"}, {1, 1});
    type("<End>");
  });
  atIdle([&] {
    const FileRecord& f = D().text.files.current;
    // 100 + 3 characters put the end of the line in column 104. The screen has to be narrower than
    // that for the view to scroll; with 80 columns it shifts by 24, and the cursor stands on the
    // blank behind "END" in the last column.
    EXPECT_EQ(int(f.columnInLine), 104);
    EXPECT_EQ(int(f.columnOnScreen), columns());
    EXPECT_EQ(rowText(2).substr(size_t(columns() - 4), 4), "END ");
    type("<Home>");
  });
  atIdle([&] {
    EXPECT_EQ(int(D().text.files.current.horizontalScroll), 0);
    EXPECT_EQ(rowText(2).substr(0, 3), "xxx");
  });
  EXPECT_EQ(run("t.txt"), 0);
}

TEST_F(Movement, RepeatCmd) {
  const auto ten = Numbered(10), four = Numbered(4);
  runCases({
      {"three more downs", ten, {1, 1}, "<Down> <Ctrl-Q> q 3 <Enter>", {}, {5, 1}, 1},
      {"the file ends first", four, {1, 1}, "<Down> <Ctrl-Q> q 5 <Enter>", {}, {4, 1}, 0},
      {"a failing command ends it", ten, {1, 3}, "<Left> <Ctrl-Q> q 9 <Enter>", {}, {1, 1}, 0},
      {"zero runs nothing", ten, {1, 1}, "<Down> <Ctrl-Q> q 0 <Enter>", {}, {2, 1}, 1},
      {"escape runs nothing", ten, {1, 1}, "<Down> <Ctrl-Q> q 4 <Esc>", {}, {2, 1}, 0},
      {"twice repeats what came before", ten, {1, 1},
       "<Down> <Ctrl-Q> q 2 <Enter> <Ctrl-Q> q 3 <Enter>", {}, {7, 1}, 1},
      {"the count is offered again", ten, {1, 1}, "<Down> <Ctrl-Q> q 2 <Enter> <Ctrl-Q> q <Enter>",
       {}, {6, 1}, 1},
  });
}

// Ctrl-Break while the repeated command runs: the repetition stops after that call.
TEST_F(Movement, CtrlBreakEndsARepetition) {
  bind({{"Alt-T", cmd::InsertTime}});
  int calls = 0;
  writeFile("t.txt", "\r\n");
  atIdle([&] {
    setText({""}, {1, 1});
    // From here on the time of day: the third call meets Ctrl-Break.
    pc.dos()->setFunction(0x2C, [&](Regs& r) {
      r.ch() = 9, r.cl() = 5, r.dh() = 7, r.dl() = 0;
      // Call 1 is the typed Alt-T, calls 2 and 3 are repetitions. The break arrives inside call 3,
      // whose text is still inserted, so three times stand in the line and the other three
      // repetitions do not run.
      if (++calls == 3) {
        Regs b;
        pc.Int(0x1B, b);  // the BIOS's Ctrl-Break: the editor's handler sets its flag
      }
    });
    type("<Alt-T> <Ctrl-Q> q 5 <Enter>");
  });
  atIdle([&] {
    EXPECT_EQ(calls, 3) << "two of the five repetitions ran";
    EXPECT_EQ(text(), std::vector<std::string>{"09:05:07 09:05:07 09:05:07 "});
    EXPECT_EQ(ed::prog().rt().breakFlag, 0) << "the loop clears the flag";
  });
  EXPECT_EQ(run("t.txt"), 0);
}

}  // namespace
