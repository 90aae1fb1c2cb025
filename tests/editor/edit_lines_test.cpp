// Line editing as the user meets it: deleting, adding, splitting and joining lines, Return
// with its indentation, UnKill, and the block marks that follow these edits.
#include "editor/base/commands.h"
#include "tests/editor/edit_scenario.h"
#include "tests/editor/heap_filler.h"

namespace {

// Types editing keys into a running editor and compares the text, the cursor and the last
// command's result with what a table row expects. Each test hands its rows to runCases, which in
// one run restores the options, stores the row's text, applies its setup, types the keys and
// checks at the next idle step. Setups therefore find the text stored and no block marked, and an
// empty expected text stands for unchanged text.
class Lines : public EditScenario {};

// Setup for the brace rows of Return. runCases clears cLike before each row but does not put
// cursorTabWidth back, so a row that depends on another width has to set it itself.
void CLike(ConfigArea&, FileRecord& f) {
  f.cLike = 1;
  // One step of brace indentation: below "    if (x) {" the new line gets 4 + 4 = 8 blanks and the
  // cursor column 9.
  f.cursorTabWidth = 4;
}

TEST_F(Lines, DeleteAddDuplicateSplitJoin) {
  // A line holds at most 512 characters: joining 511 with "wxyz" moves one character up and leaves
  // "xyz" below, and a line already at 512 makes the join fail. The ten digits serve the join from
  // column 30, which first pads the text to 29 characters, 10 + 19 blanks.
  const std::string long511(511, 'a'), ten = "0123456789";
  runCases({
      {"delete a line", {"a", "b", "c"}, {2, 1}, "<Ctrl-Y>", {"a", "c"}, {2, 1}, 1},
      {"delete the only line", {"a"}, {1, 1}, "<Ctrl-Y>", kNoLines, {1, 1}, 1},
      {"then nothing is left to delete", {"a"}, {1, 1}, "<Ctrl-Y> <Ctrl-Y>",
       kNoLines, {1, 1}, 0},
      {"and typing brings line 1 back", {"a"}, {1, 1}, "<Ctrl-Y> x", {"x"}, {1, 2}, 1},
      {"add a line", {"a", "b"}, {1, 2}, "<F2>", {"a", "", "b"}, {2, 2}, 1},
      {"insert a line", {"a", "b"}, {2, 1}, "<Alt-F2>", {"a", "", "b"}, {2, 1}, 1},
      {"duplicate", {"ab", "c"}, {1, 2}, "x <F4>", {"axb", "axb", "c"}, {2, 3}, 1},
      {"split", {"abcdef"}, {1, 3}, "<Alt-S>", {"ab", "cdef"}, {1, 3}, 1},
      {"split beyond the text", {"ab"}, {1, 5}, "<Alt-S>", {"ab", ""}, {1, 5}, 1},
      {"join", {"ab", "cd"}, {1, 1}, "<Alt-J>", {"abcd"}, {1, 1}, 1},
      {"join from beyond the text", {ten, "xyz"}, {1, 30}, "<Alt-J>",
       {ten + std::string(19, ' ') + "xyz"}, {1, 30}, 1},
      {"join what fits", {long511, "wxyz"}, {1, 1}, "<Alt-J>", {long511 + "w", "xyz"}, {1, 1}, 1},
      {"join a full line", {long511 + "a", "b"}, {1, 1}, "<Alt-J>", {}, {1, 1}, 0},
      {"join on the last line", {"a", "b"}, {2, 1}, "<Alt-J>", {}, {2, 1}, 0},
      {"join beyond the end of the text", {"a", "b"}, {2, 1}, "<Ctrl-Y> <Alt-J>", {"a"}, {2, 1}, 0},
  });
}

// A join that finds no far memory for a line it writes back changes neither line.
TEST_F(Lines, JoinWithoutRoomLeavesBothLines) {
  // The first line could take 512 - 300 = 212 characters of the second, so the remaining 88 would
  // have to be written back as the next line, which needs memory.
  const std::string a300(300, 'a'), b300(300, 'b');
  HeapFiller heap;
  // Runs as a row's setup, after setText has stored the lines; filled earlier, the heap would have
  // no room for the row's own text.
  auto full = [&](ConfigArea&, FileRecord&) { heap.fill(); };
  // The list as it was, whatever the line buffer shows; the heap is given back.
  auto stored = [&](std::vector<std::string> lines) {
    // The lines are copied because this check runs after the call to stored has returned.
    // Releasing the heap here lets the next row's setText allocate again.
    return [&, lines] {
      heap.giveBack();
      EXPECT_EQ(storedLines(), lines);
    };
  };
  runCases({
      {"no room for the rest of the next line", {a300, b300}, {1, 1}, "<Alt-J> <Esc>", {},
       {1, 1}, 0, full, stored({a300, b300})},
      {"no room for the line padded to the cursor", {"ab", "cd"}, {1, 10}, "<Alt-J> <Esc>",
       {"ab" + std::string(7, ' '), "cd"}, {1, 10}, 0, full, stored({"ab", "cd"})},
  });
}

// In overwrite mode Return leaves the text whole: it moves to column 1 of the next line and adds
// an empty line only when the cursor is on the last one.
TEST_F(Lines, Return) {
  auto options = [](uint8_t autoIndent, uint8_t blankLineIndent) {
    return [=](ConfigArea& c, FileRecord&) {
      c.AutoIndent = autoIndent;
      // With this set, Return on a blank line takes the indentation of the text above: "  x" gives
      // two blanks and column 3, not the three blanks of the cursor's own line.
      c.BlankLineIndent = blankLineIndent;
    };
  };
  runCases({
      {"split", {"abcd"}, {1, 3}, "<Enter>", {"ab", "cd"}, {2, 1}, 1},
      {"the indentation is kept", {"  ab"}, {1, 5}, "<Enter>", {"  ab", "  "}, {2, 3}, 1},
      {"at column 1 of an indented line", {"    abcd"}, {1, 1}, "<Enter>", {"", "    abcd"}, {2, 5},
       1},
      {"without auto-indent", {"  ab"}, {1, 5}, "<Enter>", {"  ab", ""}, {2, 1}, 1, options(0, 0)},
      {"on a blank line", {"  x", "   "}, {2, 4}, "<Enter>", {"  x", "   ", ""}, {3, 1}, 1},
      {"on a blank line with blank-line indent", {"  x", "   "}, {2, 4}, "<Enter>",
       {"  x", "   ", "  "}, {3, 3}, 1, options(1, 1)},
      {"overwrite mode moves down", {"abc", "def"}, {1, 2}, "<Enter>", {}, {2, 1}, 1,
       [](ConfigArea& c, FileRecord&) { c.InsertMode = 0; }},
      {"overwrite mode on the last line adds one", {"abc"}, {1, 2}, "<Enter>", {"abc", ""}, {2, 1},
       1, [](ConfigArea& c, FileRecord&) { c.InsertMode = 0; }},
      {"return does not split", {"abc", "def"}, {1, 2}, "<Enter>", {}, {2, 1}, 1,
       [](ConfigArea& c, FileRecord&) { c.ReturnDoesNotSplit = 1; }},
      {"behind an opening brace", {"    if (x) {"}, {1, 13}, "<Enter>",
       {"    if (x) {", "        "}, {2, 9}, 1, CLike},
      {"behind a closed brace", {"    if (x) { y; }"}, {1, 18}, "<Enter>",
       {"    if (x) { y; }", "    "}, {2, 5}, 1, CLike},
      {"inside a line behind a brace", {"a { b"}, {1, 4}, "<Enter>", {"a {", "     b"}, {2, 5}, 1,
       CLike},
      {"a brace right of the cursor does not count", {"a b {"}, {1, 3}, "<Enter>", {"a", "b {"},
       {2, 1}, 1, CLike},
      {"below a brace over a blank line", {"f() {", ""}, {2, 1}, "<Enter>", {"f() {", "", "    "},
       {3, 5}, 1, CLike},
  });
}

TEST_F(Lines, UnKill) {
  auto keep = [](uint16_t n) {
    return [=](ConfigArea& c, FileRecord&) { c.MaxKillLines = n; };
  };
  std::vector<std::string> many;
  for (int i = 1; i <= 31; ++i) many.push_back(std::to_string(i));
  many.push_back("end");
  // One Ctrl-Y and 30 repetitions delete 31 lines, but 30 are held, so "1" is lost. Of the 1 + 40
  // UnKills asked for, 30 succeed; the next fails, which ends the repetition with result 0.
  std::vector<std::string> kept(many.begin() + 1, many.end());
  runCases({
      {"lines come back newest first", {"a", "b", "c", "d"}, {1, 1},
       "<Ctrl-Y> <Ctrl-Y> <Ctrl-Y> <Ctrl-U>", {"c", "d"}, {1, 1}, 1},
      {"all of them", {"a", "b", "c", "d"}, {1, 1},
       "<Ctrl-Y> <Ctrl-Y> <Ctrl-Y> <Ctrl-U> <Ctrl-U> <Ctrl-U>", {}, {1, 1}, 1},
      {"and then no more", {"a", "b"}, {1, 1}, "<Ctrl-Y> <Ctrl-U> <Ctrl-U>", {}, {1, 1}, 0},
      {"above the cursor line", {"a", "b", "c"}, {1, 1}, "<Ctrl-Y> <Down> <Ctrl-U>",
       {"b", "a", "c"}, {2, 1}, 1},
      {"characters at the cursor", {"foo bar"}, {1, 5}, "<F6> <Ctrl-U>", {}, {1, 5}, 1},
      {"a deleted word", {"foo bar"}, {1, 1}, "<Ctrl-T> <End> <Ctrl-U>", {"barfoo "}, {1, 4}, 1},
      {"left words are not kept", {"foo bar"}, {1, 8}, "<Ctrl-Backspace> <Ctrl-U>", {"foo"},
       {1, 4}, 0},
      {"capacity", {"1", "2", "3", "4", "5"}, {1, 1},
       "<Ctrl-Y> <Ctrl-Y> <Ctrl-Y> <Ctrl-Y> <Ctrl-U> <Ctrl-U> <Ctrl-U> <Ctrl-U>",
       {"2", "3", "4", "5"}, {1, 1}, 0, keep(3)},
      {"nothing kept", {"1", "2"}, {1, 1}, "<Ctrl-Y> <Ctrl-U>", {"2"}, {1, 1}, 0, keep(0)},
      {"the thirty-first deletion drops the oldest", many, {1, 1},
       "<Ctrl-Y> <Ctrl-Q> q 30 <Enter> <Ctrl-U> <Ctrl-Q> q 40 <Enter>", kept, {1, 1}, 0},
  });
}

TEST_F(Lines, BlockMarksFollowEdits) {
  auto block = [this](uint8_t type, int bl, int bc, int el, int ec) {
    return [=, this](ConfigArea&, FileRecord&) { markBlock(type, bl, bc, el, ec); };
  };
  auto expect = [this](int bl, int bc, int el, int ec) {
    return [=, this] { expectBlock(bl, bc, el, ec); };
  };
  runCases({
      {"a character typed in front", {"abcdefgh"}, {1, 1}, "x", {"xabcdefgh"}, {1, 2}, 1,
       block(kCharBlock1, 1, 3, 1, 6), expect(1, 4, 1, 7)},
      {"a column block keeps its columns", {"abcdefgh"}, {1, 1}, "x", {"xabcdefgh"}, {1, 2}, 1,
       block(kColumnBlock, 1, 3, 1, 6), expect(1, 3, 1, 6)},
      {"a character deleted in front", {"abcdefgh"}, {1, 2}, "<Del>", {"acdefgh"}, {1, 2}, 1,
       block(kCharBlock1, 1, 5, 1, 8), expect(1, 4, 1, 7)},
      {"a line split in the block", {"abcdef", "ghi"}, {1, 2}, "<Alt-S>",
       {"a", "bcdef", "ghi"}, {1, 2}, 1, block(kCharBlock1, 1, 4, 2, 3), expect(2, 3, 3, 3)},
      {"a line joined to the one above", {"abc", "defgh"}, {1, 1}, "<Alt-J>", {"abcdefgh"}, {1, 1},
       1, block(kCharBlock1, 2, 2, 2, 4), expect(1, 5, 1, 7)},
      {"the block's first line deleted", {"a", "bcd", "efg", "h"}, {2, 1}, "<Ctrl-Y>",
       {"a", "efg", "h"}, {2, 1}, 1, block(kCharBlock1, 2, 3, 3, 2), expect(2, 1, 2, 2)},
  });
}

}  // namespace
