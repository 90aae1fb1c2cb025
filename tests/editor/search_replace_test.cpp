// Replace as the user meets it: the search string, the replacement and the options typed at
// the prompts, the answers to the question about each occurrence, the text and the count.
#include "editor/display/painter.h"
#include "tests/editor/edit_scenario.h"

namespace {

// n lines "line k ab", each with one occurrence of "ab".
std::vector<std::string> Numbered(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i) + " ab");
  return lines;
}

class SearchReplace : public EditScenario {
 protected:
  std::function<void()> reports(const std::string& changes) {
    // On failure the whole screen is printed, which shows the count that did appear.
    return [this, changes] { EXPECT_TRUE(onScreen(changes + " changes made.")) << screenText(); };
  }

  // The current window shows the file as it stands around the cursor: each text row the
  // line it holds, in the cursor line's colour on the cursor's row and the text's elsewhere,
  // but for `found` cells in the found colour at the cursor; below the last line the end of
  // file marker, then blank rows (short lines, nothing marked).
  void expectWindowShowsTheText(int found = 0) {
    const FileRecord& f = D().text.files.current;
    const WindowRecord& w = D().display.windows.current;
    const ConfigArea& c = D().base.config;
    std::vector<std::string> lines = text();
    int top = f.lineNumber - f.rowInWindow + 1;
    ASSERT_GE(top, 1);
    for (int r = 1; r <= w.height; ++r) {
      SCOPED_TRACE("window row " + std::to_string(r));
      int line = top + r - 1, row = w.top + r - 1;
      std::string shown;
      int colour = c.TextColour;
      if (line <= int(lines.size())) {
        shown = lines[size_t(line - 1)];
      } else if (line == int(lines.size()) + 1 && c.ShowEofMarker) {
        shown = kEndOfFileMarker;
        colour = c.EofColour;
      }
      shown.resize(size_t(w.width), ' ');
      EXPECT_EQ(rowText(row).substr(size_t(w.left - 1), size_t(w.width)), shown);
      int cursor = w.left + f.columnOnScreen - 1;
      for (int column = w.left; column < w.left + w.width; ++column) {
        int expected = r != f.rowInWindow                             ? colour
                       : column >= cursor && column < cursor + found ? int(c.FoundColour)
                                                                      : int(c.CursorLineColour);
        ASSERT_EQ(int(attrAt(column, row)), expected) << "column " << column;
      }
    }
  }

  // The window shows the replaced text and the status line the count.
  std::function<void()> showsTheResult(const std::string& changes) {
    return [this, changes] {
      expectWindowShowsTheText();
      const WindowRecord& w = D().display.windows.current;
      std::string message = changes + " changes made.";
      EXPECT_EQ(rowText(w.statusRow).substr(size_t(w.left - 1), message.size()), message);
    };
  }
};

TEST_F(SearchReplace, AskingAboutEachOccurrence) {
  // In "x x x" the first yes gives "yy x x", so the next questions are at columns 4 and 6, and the
  // cursor ends on 6. After R it stays on the occurrence asked about. The search goes on behind
  // the text put in: "aaa" becomes nine letters with 3 changes, where looking inside the
  // replacement would never end.
  runCases({
      {"yes, no, yes", {"x x x"}, {1, 1}, "<Ctrl-Q> a x <Enter> yy <Enter> <Enter> y n y", {"yy x yy"},
       {1, 6}, 1, nullptr, reports("2")},
      {"Return is yes, Q stops", {"x x x"}, {1, 1}, "<Ctrl-Q> a x <Enter> yy <Enter> <Enter> <Enter> q",
       {"yy x x"}, {1, 4}, 1, nullptr, reports("1")},
      {"only this one", {"x x x"}, {1, 1}, "<Ctrl-Q> a x <Enter> yy <Enter> <Enter> n O", {"x yy x"},
       {1, 5}, 1, nullptr, reports("1")},
      {"the rest without asking, never inside a replacement", {"aaa"}, {1, 1},
       "<Ctrl-Q> a a <Enter> aaa <Enter> <Enter> r", {"aaaaaaaaa"}, {1, 1}, 1, nullptr, reports("3")},
      {"Escape at the first question changes nothing", {"x x"}, {1, 1},
       "<Ctrl-Q> a x <Enter> yy <Enter> <Enter> <Esc>", {}, {1, 1}, 0, nullptr, reports("0")},
      {"other keys are ignored", {"x"}, {1, 1}, "<Ctrl-Q> a x <Enter> y <Enter> <Enter> z <Down> Y",
       {"y"}, {1, 1}, 1},
      {"an empty replacement deletes", {"a-b-c"}, {1, 1}, "<Ctrl-Q> a - <Enter> <Ctrl-Y> <Enter> <Enter> r",
       {"abc"}, {1, 2}, 1, nullptr, reports("2")},
      {"Escape at the replacement prompt", {"x"}, {1, 1}, "<Ctrl-Q> a x <Enter> <Esc>", {}, {1, 1}, 0},
  });
}

TEST_F(SearchReplace, WithoutAsking) {
  // The a behind these 509 letters is at column 510, so "bcd" fills columns 510 to 512 and the
  // line is exactly full.
  const std::string near512 = std::string(509, 'x');
  runCases({
      {"a count of 2 changes exactly two", {"a a a a"}, {1, 1}, "<Ctrl-Q> a a <Enter> b <Enter> n2 <Enter>",
       {"b b a a"}, {1, 4}, 1, nullptr, reports("2")},
      {"global from a later line", {"ab", "ab", "ab"}, {2, 2}, "<Ctrl-Q> a ab <Enter> X <Enter> gn <Enter>",
       {"X", "X", "X"}, {2, 2}, 1, nullptr, reports("3")},
      {"back from the end of the file", {"ab ab", "ab"}, {2, 3}, "<Ctrl-Q> a ab <Enter> X <Enter> bn <Enter>",
       {"X X", "X"}, {1, 2}, 1, nullptr, reports("3")},
      {"longer at column 512 goes on at the next line", {near512 + "a", "a"}, {1, 1},
       "<Ctrl-Q> a a <Enter> bcd <Enter> n <Enter>", {near512 + "bcd", "bcd"}, {1, 1}, 1, nullptr,
       reports("2")},
      {"in the block only", {"ab", "ab ab", "ab", "ab"}, {1, 1}, "<Ctrl-Q> a ab <Enter> X <Enter> ln <Enter>",
       {"ab", "X X", "X", "ab"}, {1, 1}, 1,
       [this](ConfigArea&, FileRecord&) { markBlock(kLineBlock, 2, 1, 3, 513); }, reports("3")},
      {"ignoring case", {"Ab aB"}, {1, 1}, "<Ctrl-Q> a ab <Enter> X <Enter> in <Enter>", {"X X"}, {1, 1}, 1},
      {"nothing found", {"ab"}, {1, 1}, "<Ctrl-Q> a q <Enter> X <Enter> n <Enter>", {}, {1, 1}, 0, nullptr,
       reports("0")},
  });
}

// Replacements over a file longer than the window: the text, where the cursor stands and on
// which row, and the window and the count as the screen shows them at the end.
TEST_F(SearchReplace, TheScreenAfterReplacingMany) {
  std::vector<std::string> replaced = Numbered(60);
  for (std::string& line : replaced) line.replace(line.size() - 2, 2, "XYZ");
  std::vector<std::string> someReplaced = Numbered(60);
  for (int i = 0; i < 5; ++i) someReplaced[size_t(i)] = replaced[size_t(i)];
  // "ab" above the window and on line 22: going there from line 3 keeps the window's top at
  // line 1, so line 22 stands on its own row.
  std::vector<std::string> twoFar(100, "x"), twoFarReplaced(100, "x");
  twoFar[2] = twoFar[21] = "ab";
  twoFarReplaced[2] = twoFarReplaced[21] = "X";
  runCases({
      {"all of them without asking: the cursor back on the row where the search ended", Numbered(60),
       {30, 1, 10}, "<Ctrl-Q> a ab <Enter> XYZ <Enter> gn <Enter>", replaced, {30, 1, -1}, 1, nullptr,
       showsTheResult("60")},
      {"the rest after a yes: the cursor back at the last question", Numbered(60), {30, 1, 10},
       "<Ctrl-Q> a ab <Enter> XYZ <Enter> g <Enter> y r", replaced, {2, 8, 2}, 1, nullptr,
       showsTheResult("60")},
      {"a count: the cursor behind the last one changed", Numbered(60), {30, 1, 10},
       "<Ctrl-Q> a ab <Enter> XYZ <Enter> gn5 <Enter>", someReplaced, {5, 11, 5}, 1, nullptr,
       showsTheResult("5")},
      {"back from the end without asking: the last line back on the first line's row", Numbered(60),
       {60, 11, -1}, "<Ctrl-Q> a ab <Enter> XYZ <Enter> bn <Enter>", replaced, {60, 11, 1}, 1, nullptr,
       showsTheResult("60")},
      {"from a line found above the window to one below the window's old top row", twoFar, {100, 1, 20},
       "<Ctrl-Q> a ab <Enter> X <Enter> gn2 <Enter>", twoFarReplaced, {22, 2, 22}, 1, nullptr,
       showsTheResult("2")},
  });
}

// Each question stands under the window as the replacements so far have left it, the
// occurrence asked about in the found colour.
TEST_F(SearchReplace, TheQuestionShowsTheTextSoFar) {
  writeFile("t.txt", "\r\n");
  auto expectQuestion = [this](int line, int column) {
    expectAt({line, column});
    expectWindowShowsTheText(2);
    EXPECT_TRUE(onScreen("Replace (Yes/No/Only/Rest/Quit):")) << screenText();
  };
  atIdle([&] {
    setText(Numbered(60), {30, 1, 10});
    type("<Ctrl-Q> a ab <Enter> XYZ <Enter> <Enter>");
  });
  atIdle([&] {
    expectQuestion(30, 9);
    type("y");
  });
  atIdle([&] {
    expectQuestion(31, 9);
    EXPECT_EQ(text()[29], "line 30 XYZ");
    type("n");
  });
  atIdle([&] {
    expectQuestion(32, 9);
    type("q");
  });
  atIdle([&] { showsTheResult("1")(); });
  EXPECT_EQ(run("t.txt"), 0);
}

TEST_F(SearchReplace, RepeatFindRepeatsTheReplace) {
  // Q leaves the first x alone and Right moves the cursor off it. The repeat asks again, now about
  // column 3, and counts from zero: it reports 1.
  runCases({
      {"the second occurrence after quitting at the first", {"x x"}, {1, 1},
       "<Ctrl-Q> a x <Enter> yy <Enter> <Enter> q <Right> <Ctrl-L> y", {"x yy"}, {1, 3}, 1, nullptr,
       reports("1")},
  });
}

}  // namespace
