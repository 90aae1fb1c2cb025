// Typing and deleting characters as the user meets it: keys typed into a running editor, the
// line store and the cursor checked.
#include "editor/base/commands.h"
#include "editor/commands/edit/typing.h"
#include "tests/editor/edit_scenario.h"

namespace {

// Types, deletes and inserts ready-made text in a running editor and compares lines, cursor and
// command result with what the tables expect. A case lists the lines, the starting place, the
// keys, the expected lines, place and result, and optionally a setup that changes options first.
// Blanks in the key string only separate keys. TypeChar is also called directly, and the insert
// mode display is followed through queued steps that run() carries out.
class Typing : public EditScenario {};

// A setup in itself, handed to the cases by name without a call.
void Overwrite(ConfigArea& c, FileRecord&) { c.InsertMode = 0; }
// The tab width matters for the closing brace, which goes back by a stop of this width.
void CLike(ConfigArea&, FileRecord& f) {
  f.cLike = 1;
  f.cursorTabWidth = 4;
}

TEST_F(Typing, InsertAndOverwrite) {
  const std::string full(512, 'a');
  // Padding fills the gap up to the cursor: hello ends in column 5, so 14 blanks take columns 6 to
  // 19 and the x lands in 20. A line holds 512 characters, so inserting into a full one drops the
  // last, and overwriting in column 512 leaves the cursor there. The brace typed in column 9 of a
  // blank line goes back to the stop in 5 and leaves the cursor in 6.
  runCases({
      {"insert", {"xy"}, {1, 2}, "abc", {"xabcy"}, {1, 5}, 1},
      {"overwrite", {"xyz"}, {1, 2}, "ab", {"xab"}, {1, 4}, 1, Overwrite},
      {"insert beyond the text pads with blanks", {"hello"}, {1, 20}, "x",
       {"hello" + std::string(14, ' ') + "x"}, {1, 21}, 1},
      {"overwrite beyond the text pads with blanks", {"hello"}, {1, 20}, "x",
       {"hello" + std::string(14, ' ') + "x"}, {1, 21}, 1, Overwrite},
      {"insert into a full line loses its last character", {full}, {1, 1}, "b",
       {"b" + full.substr(1)}, {1, 2}, 1},
      {"overwrite at column 512 stays there", {full.substr(1)}, {1, 512}, "b",
       {full.substr(1) + "b"}, {1, 512}, 1, Overwrite},
      {"on the line after the last", {"a", "b"}, {2, 1}, "<Ctrl-Y> c", {"a", "c"}, {2, 2}, 1},
      {"closing pairs", {""}, {1, 1}, "( [", {"([])"}, {1, 3}, 1,
       [](ConfigArea& c, FileRecord&) { c.EnterMatching = 1; }},
      {"a brace alone in a C-like file", {""}, {1, 1}, "{ \"", {"{\"\""}, {1, 3}, 1,
       [](ConfigArea& c, FileRecord& f) {
         // Pairing is on, yet in a C-like file the brace stays alone while the quote typed after
         // it still gets its partner.
         c.EnterMatching = 1;
         CLike(c, f);
       }},
      {"a closing brace on a blank line goes back a stop", {"        "}, {1, 9}, "}", {"    }"},
       {1, 6}, 1, CLike},
      {"a closing brace behind text stays", {"  x"}, {1, 4}, "}", {"  x}"}, {1, 5}, 1, CLike},
      {"typing past the margin wraps the last word", {"  one two three"}, {1, 16}, "s",
       {"  one two", "  threes"}, {2, 9}, 1,
       [](ConfigArea& c, FileRecord&) {
         // With the s the last word reaches column 16, past 12. It moves to a new line with the
         // same two blanks in front, which puts the cursor in column 9.
         c.WordWrap = 1;
         c.RightMargin = 12;
       }},
      {"repeated, with its key", {""}, {1, 1}, "x <Ctrl-Q> q 2 <Enter>", {"xxx"}, {1, 4}, 1},
  });
}

// TypeChar types the character of its call's key, whatever the key reader read last.
TEST_F(Typing, TheCharacterIsTheCallsKey) {
  writeFile("t.txt", "\r\n");
  atIdle([&] {
    setText({"ab"}, {1, 2});
    // A decoy: a z in the text would show that the character came from the key read last and not
    // from the call.
    D().base.keys.current.keyWord = 'z';
    CommandCall call;
    call.command = cmd::TypeChar;
    // The character is in the low byte; the bits above it must not reach the text.
    call.key.keyWord = uint16_t(0x1000 | 'q');
    call.key.command = cmd::TypeChar;
    EXPECT_EQ(TypeChar(call), 1);
    EXPECT_EQ(text(), std::vector<std::string>{"aqb"});
    expectAt({1, 3});
  });
  EXPECT_EQ(run("t.txt"), 0);
}

TEST_F(Typing, Deletions) {
  const std::string full(512, 'a');
  // Beyond the end of a line, Del and the word deletion join the next line at the cursor column:
  // ab with the cursor in 5 gets two blanks before cd. Backspace there only moves, but in
  // overwrite mode it writes a blank, so the line grows to column 5. The left word takes the
  // blanks before it as well: from column 7 of "foo bar" it deletes "ba" and the blank, leaving
  // "foor".
  runCases({
      {"backspace", {"abc"}, {1, 3}, "<Backspace>", {"ac"}, {1, 2}, 1},
      {"backspace in overwrite mode leaves a blank", {"abc"}, {1, 3}, "<Backspace>", {"a c"},
       {1, 2}, 1, Overwrite},
      {"backspace beyond the text only moves", {"ab"}, {1, 6}, "<Backspace>", {"ab"}, {1, 5}, 1},
      {"backspace beyond the text in overwrite mode pads", {"ab"}, {1, 6}, "<Backspace>",
       {"ab   "}, {1, 5}, 1, Overwrite},
      {"backspace at column 1 joins", {"ab", "cd"}, {2, 1}, "<Backspace>", {"abcd"}, {1, 3}, 1},
      {"backspace at line 1 column 1", {"ab"}, {1, 1}, "<Backspace>", {"ab"}, {1, 1}, 0},
      {"del", {"abc"}, {1, 2}, "<Del>", {"ac"}, {1, 2}, 1},
      {"del beyond the text joins", {"ab", "cd"}, {1, 5}, "<Del>", {"ab  cd"}, {1, 5}, 1},
      {"del beyond the text without joining", {"ab", "cd"}, {1, 5}, "<Del>", {}, {1, 5}, 0,
       [](ConfigArea& c, FileRecord&) { c.DelChJoins = 0; }},
      {"to the end of the line", {"abcdef"}, {1, 3}, "<F6>", {"ab"}, {1, 3}, 1},
      {"right word from its start with the blanks", {"foo   bar"}, {1, 1}, "<Ctrl-T>", {"bar"},
       {1, 1}, 1},
      {"right word from inside it only its rest", {"foo   bar"}, {1, 3}, "<Ctrl-T>",
       {"fo   bar"}, {1, 3}, 1},
      {"right word on blanks the blanks", {"foo   bar"}, {1, 4}, "<Ctrl-T>", {"foobar"}, {1, 4}, 1},
      {"right word on another character that one", {"a.b"}, {1, 2}, "<Ctrl-T>", {"ab"}, {1, 2}, 1},
      {"right word beyond the text joins", {"ab", "cd"}, {1, 3}, "<Ctrl-T>", {"abcd"}, {1, 3}, 1},
      {"left word and the blanks before it", {"foo   bar"}, {1, 10}, "<Ctrl-Backspace>", {"foo"},
       {1, 4}, 1},
      {"left word inside a word and the blank before it", {"foo bar"}, {1, 7}, "<Ctrl-Backspace>",
       {"foor"}, {1, 4}, 1},
      {"left word behind another character", {"a.bc"}, {1, 5}, "<Ctrl-Backspace>", {"a."}, {1, 3},
       1},
      {"left word beyond the text moves to its end", {"ab"}, {1, 6}, "<Ctrl-Backspace>", {},
       {1, 3}, 1},
      {"left word at column 1 joins", {"ab", "cd"}, {2, 1}, "<Ctrl-Backspace>", {"abcd"}, {1, 3},
       1},
  });
}

TEST_F(Typing, CharacterAboveDateTimeAndName) {
  bind({{"Alt-T", cmd::InsertDate}, {"Shift-F10", cmd::InsertTime}, {"Ctrl-F5", cmd::InsertFilename}});
  // A fixed clock makes the inserted texts predictable; the date text with its blanks is 17
  // characters long, so the cursor goes from 1 to 18.
  host.setLocalNow(DateTime{2024, 3, 5, 2, 9, 5, 7, 0});
  // The time is inserted even in overwrite mode and keeps xyz. Repeating the character above reads
  // a new column at each turn, so c is followed by d and e, not by two more c.
  runCases({
      {"the character above", {"abcdef", "xy"}, {2, 3}, "<Ctrl-->", {"abcdef", "xyc"}, {2, 4}, 1},
      {"tabs above are expanded", {"\tz", "xy"}, {2, 9}, "<Ctrl-->", {"\tz", "xy      z"}, {2, 10},
       1},
      {"nothing above the cursor column", {"ab", "xy"}, {2, 3}, "<Ctrl-->", {}, {2, 3}, 0},
      {"nothing above line 1", {"ab"}, {1, 1}, "<Ctrl-->", {}, {1, 1}, 0},
      {"the date", {"x"}, {1, 1}, "<Alt-T>", {"Tue  03-05-2024  x"}, {1, 18}, 1},
      {"the time, also in overwrite mode", {"xyz"}, {1, 1}, "<Shift-F10>", {"09:05:07 xyz"},
       {1, 10}, 1, Overwrite},
      {"the file name", {""}, {1, 1}, "<Ctrl-F5>", {"c:\\t.txt"}, {1, 9}, 1},
      {"the character above, repeated", {"abcdef", "xy"}, {2, 3}, "<Ctrl--> <Ctrl-Q> q 2 <Enter>",
       {"abcdef", "xycde"}, {2, 6}, 1},
      // One command: RepeatCmd types the whole name again.
      {"the file name, repeated", {""}, {1, 1}, "<Ctrl-F5> <Ctrl-Q> q 1 <Enter>",
       {"c:\\t.txtc:\\t.txt"}, {1, 17}, 1},
  });
}

TEST_F(Typing, UndoCursorline) {
  // Undo reaches back only to the last time the line was written back. Leaving it with <Down>
  // stores the x, so only the y goes; the cursor keeps the column it had reached.
  runCases({
      {"changes on the line go", {"abc", "d"}, {1, 1}, "xyz <Ctrl-Q> l", {}, {1, 4}, 1},
      {"changes written back stay", {"abc", "d"}, {1, 1}, "x <Down> <Up> y <Ctrl-Q> l",
       {"xabc", "d"}, {1, 3}, 1},
  });
}

TEST_F(Typing, ToggleInsertShowsOnTheStatusLine) {
  writeFile("t.txt", "\r\n");
  atIdle([&] {
    EXPECT_EQ(rowText(1)[18], 'I');
    type("<Ins>");
  });
  atIdle([&] {
    EXPECT_EQ(D().base.config.InsertMode, 0);
    EXPECT_EQ(rowText(1)[18], ' ') << rowText(1);
    type("<Ins>");
  });
  atIdle([&] { EXPECT_EQ(rowText(1)[18], 'I'); });
  EXPECT_EQ(run("t.txt"), 0);
}

}  // namespace
