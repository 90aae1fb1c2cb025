// Find and RepeatFind as the user meets them: the search string and options typed at the
// prompts, the cursor on the occurrence found, the messages and the found text's colour.
#include "editor/commands/edit/word_moves.h"
#include "editor/model/search_state.h"
#include "tests/editor/edit_scenario.h"

namespace {

// n lines "line k", line `at` holding the text instead.
std::vector<std::string> Numbered(int n, int at, const std::string& text) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back(i == at ? text : "line " + std::to_string(i));
  return lines;
}

// The helpers return functions that a case carries and runCases calls later. They capture their
// arguments by value, because the parameters are gone by the time the function runs.
class SearchFind : public EditScenario {
 protected:
  // With the first element of FindOptions zero, a plain Enter at the options prompt searches for
  // the exact case: in "ABC aBc abc" the hit is at column 9. Under the default options the same
  // keys stop at the first ABC.
  std::function<void(ConfigArea&, FileRecord&)> exactCase() {
    return [](ConfigArea& c, FileRecord&) { c.FindOptions[0] = 0; };
  }
  std::function<void(ConfigArea&, FileRecord&)> lineBlock(int first, int last) {
    // Columns 1 to 513 take in the whole of each line, so only the line numbers limit the search.
    return [this, first, last](ConfigArea&, FileRecord&) { markBlock(kLineBlock, first, 1, last, 513); };
  }
  // With `yes` false the check turns round and fails if the piece is on the screen.
  std::function<void()> shows(const std::string& piece, bool yes = true) {
    return [this, piece, yes] { EXPECT_EQ(onScreen(piece), yes) << piece; };
  }
};

TEST_F(SearchFind, LinesAndDirections) {
  const std::vector<std::string> three = {"abc abc", "abc x abc abc", "tail abc"};
  // A position is line, column and, where given, the row in the window. Empty expected lines mean
  // that the text stays as it was. In "xabcabc" the first occurrence covers columns 2 to 4 and so
  // touches the cursor at 4, which rules it out going back, while the second lies behind the
  // cursor.
  runCases({
      {"starts one past the cursor", three, {1, 1}, "<Ctrl-Q> f abc <Enter> <Enter>", {}, {1, 5}, 1},
      {"repeated moves to the next line, on its row", three, {1, 1, 1},
       "<Ctrl-Q> f abc <Enter> <Enter> <Ctrl-L>", {}, {2, 1, 2}, 1},
      {"a line below the window comes on the cursor's row", Numbered(40, 35, "abc"), {1, 1, 1},
       "<Ctrl-Q> f abc <Enter> <Enter>", {}, {35, 1, 1}, 1},
      {"at the end of a line", {"xx", "yy abc", "z"}, {1, 1}, "<Ctrl-Q> f abc <Enter> <Enter>", {},
       {2, 4}, 1},
      {"not across a line end", {"xab", "c"}, {1, 1}, "<Ctrl-Q> f abc <Enter> <Enter>", {}, {1, 1}, 0,
       nullptr, shows("abc Not found.")},
      {"back: the last one before the cursor", three, {2, 11}, "<Ctrl-Q> f abc <Enter> b <Enter>", {},
       {2, 7}, 1},
      {"back: then the last one of each earlier line", three, {2, 11},
       "<Ctrl-Q> f abc <Enter> b <Enter> <Ctrl-L> <Ctrl-L>", {}, {1, 5}, 1},
      {"back: not one that reaches the cursor", {"xabcabc"}, {1, 4}, "<Ctrl-Q> f abc <Enter> b <Enter>",
       {}, {1, 4}, 0},
      {"back from the virtual line", {"abc", "x"}, {3, 1}, "<Ctrl-Q> f abc <Enter> b <Enter>", {},
       {1, 1}, 1},
      {"global starts at line 1", three, {3, 2}, "<Ctrl-Q> f abc <Enter> g <Enter>", {}, {1, 1}, 1},
      {"global from line 1 keeps the part before the cursor out", three, {1, 2},
       "<Ctrl-Q> f abc <Enter> g <Enter>", {}, {1, 5}, 1},
      {"global back starts at the last line", three, {1, 1}, "<Ctrl-Q> f abc <Enter> gb <Enter>", {},
       {3, 6}, 1},
      {"repeated global goes on from the cursor", three, {3, 2},
       "<Ctrl-Q> f abc <Enter> g <Enter> <Ctrl-L>", {}, {1, 5}, 1},
      {"an empty search string does nothing", three, {1, 1}, "<Ctrl-Q> f <Ctrl-Y> <Enter>", {}, {1, 1},
       0},
      {"Escape at the options prompt", three, {1, 1}, "<Ctrl-Q> f abc <Enter> <Esc>", {}, {1, 1}, 0},
  });
}

TEST_F(SearchFind, CaseAndWholeWords) {
  // Here the full stop counts as part of a word, so in " abc.c abc" the occurrence at column 2 is
  // passed over and the one at 8 is found. The case " abc_x xabc abc1 abc." shows the opposite
  // without this setup: the full stop ends the word.
  auto filenameWords = [](ConfigArea& c, FileRecord&) {
    c.FindOptions[0] = 0;
    SetFilenameWordChars({});
  };
  runCases({
      {"ignoring case by default", {"xx ABC aBc"}, {1, 1}, "<Ctrl-Q> f abc <Enter> <Enter>", {}, {1, 4}, 1},
      {"U ignores case too", {"xx ABC aBc"}, {1, 1}, "<Ctrl-Q> f abc <Enter> u <Enter>", {}, {1, 4}, 1},
      {"exact case", {"ABC aBc abc"}, {1, 1}, "<Ctrl-Q> f abc <Enter> <Enter>", {}, {1, 9}, 1,
       exactCase()},
      {"bytes above 127 match only themselves", {"x\x90 \x82"}, {1, 1},
       "<Ctrl-Q> f \x82 <Enter> <Enter>", {}, {1, 4}, 1},
      {"whole words: not inside, not at _ or digits; before a full stop", {" abc_x xabc abc1 abc."},
       {1, 1}, "<Ctrl-Q> f abc <Enter> w <Enter>", {}, {1, 18}, 1},
      {"whole words: at the start and the end of a line", {"x abc1", "abc", "y abc"}, {1, 1},
       "<Ctrl-Q> f abc <Enter> w <Enter> <Ctrl-L>", {}, {3, 3}, 1},
      {"whole words with the file name set: the full stop is a word character", {" abc.c abc"},
       {1, 1}, "<Ctrl-Q> f abc <Enter> w <Enter>", {}, {1, 8}, 1, filenameWords},
  });
}

TEST_F(SearchFind, InsideTheBlock) {
  const std::vector<std::string> text = {"abc", "x abc", "abc", "abc"};
  auto columns = [this](ConfigArea&, FileRecord&) { markBlock(kColumnBlock, 1, 5, 2, 8); };
  runCases({
      {"from the block's first line when the cursor is outside", text, {1, 1},
       "<Ctrl-Q> f abc <Enter> l <Enter>", {}, {2, 3}, 1, lineBlock(2, 3)},
      {"not beyond its last line", text, {3, 1}, "<Ctrl-Q> f abc <Enter> l <Enter>", {}, {3, 1}, 0,
       lineBlock(2, 3)},
      {"back from its last line", text, {1, 1}, "<Ctrl-Q> f abc <Enter> lb <Enter>", {}, {3, 1}, 1,
       lineBlock(2, 3)},
      {"only inside its columns", {"abc abc", "abc abc"}, {2, 1}, "<Ctrl-Q> f abc <Enter> l <Enter>", {},
       {1, 5}, 1, columns},
      {"without a block: nothing, no message", text, {1, 1}, "<Ctrl-Q> f abc <Enter> l <Enter>", {},
       {1, 1}, 0, nullptr, shows("Not found", false)},
  });
}

TEST_F(SearchFind, TheOccurrenceIsShownInTheFoundColour) {
  // The 299 letters put "abc" at column 300, well beyond the 80 columns of the screen, so the view
  // has to move sideways.
  std::string wide = std::string(299, 'x') + "abc";
  // Builds a check that the occurrence begins at this screen column and fills `width` cells. The
  // cell just behind must have another colour, so colouring too much fails as well as too little.
  auto found = [this](int screenColumn, int width = 3) {
    return [this, screenColumn, width] {
      const FileRecord& f = D().text.files.current;
      const WindowRecord& w = D().display.windows.current;
      EXPECT_EQ(f.columnOnScreen, screenColumn);
      // Window edges, rows and columns all count from 1, hence the 1 taken off each sum.
      int row = w.top + f.rowInWindow - 1, column = w.left + f.columnOnScreen - 1;
      for (int i = 0; i < width; ++i) EXPECT_EQ(attrAt(column + i, row), D().base.config.FoundColour) << i;
      EXPECT_NE(attrAt(column + width, row), D().base.config.FoundColour);
    };
  };
  // For the far line, 80 - 3 - 4 puts the occurrence at screen column 73. The tab is shown as
  // blanks up to column 8, so "x", six blanks and "a" make 8 coloured cells, from column 2 to 9.
  runCases({
      {"on its own column", {"xx abc"}, {1, 1}, "<Ctrl-Q> f abc <Enter> <Enter>", {}, {1, 4}, 1, nullptr,
       found(4)},
      {"far right: the view moves to show it with 4 columns behind", {wide}, {1, 1},
       "<Ctrl-Q> f abc <Enter> <Enter>", {}, {1, 300}, 1, nullptr, found(80 - 3 - 4)},
      {"a tab in the string: as wide as it is shown", {"yx\tab"}, {1, 1},
       "<Ctrl-Q> f x <Ctrl-P> <Tab> a <Enter> <Enter>", {"yx      ab"}, {1, 2}, 1, nullptr, found(2, 8)},
  });
}

// Ctrl-Break seen during the search: the error box, and the cursor back.
TEST_F(SearchFind, BreakStopsTheSearch) {
  std::vector<std::string> lines(2000, "nothing here");
  lines.push_back("abc");
  writeFile("t.txt", "\r\n");
  atIdle([&] {
    setText(lines, {1, 3});
    // The flag is raised before the keys are typed, so it is already set when the search begins.
    D().rt.breakFlag = 1;
    type("<Ctrl-Q> f abc <Enter> <Enter>");
  });
  // Each atIdle step runs at a later idle moment than the one before. This one finds the error box
  // waiting, and its Escape is what lets the last step be reached.
  atIdle([&] {
    EXPECT_TRUE(onScreen("<Break> pressed - Press <Esc>"));
    type("<Esc>");
  });
  atIdle([&] {
    expectAt({1, 3});
    EXPECT_EQ(D().base.loop.lastResult, 0);
    // The flag has to be down again, or the break would still be pending for whatever runs next.
    EXPECT_EQ(D().rt.breakFlag, 0);
  });
  EXPECT_EQ(run("t.txt"), 0);
}

// Escape typed while a search runs through many lines stops it: the cursor back, no box.
TEST_F(SearchFind, EscapeStopsALongSearch) {
  std::vector<std::string> lines(9000, "nothing");
  lines.push_back("abc");
  writeFile("t.txt", "\r\n");
  atIdle([&] {
    setText(lines, {1, 3});
    // Escape is typed together with the search keys, so it is already waiting while the search
    // runs.
    type("<Ctrl-Q> f abc <Enter> <Enter> <Esc>");
  });
  atIdle([&] {
    expectAt({1, 3});
    EXPECT_EQ(D().base.loop.lastResult, 0);
    // This text belongs to the box that a break brings up; Escape ends the search without it.
    EXPECT_FALSE(onScreen("Press <Esc>"));
  });
  EXPECT_EQ(run("t.txt"), 0);
}

}  // namespace
