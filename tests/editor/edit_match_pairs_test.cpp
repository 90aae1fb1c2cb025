// MatchPairs (Alt-F3) typed into a running editor: from a bracket to its partner, forward from
// an opening one and backward from a closing one, over nested pairs, line ends and empty lines.
#include <cstring>

#include "tests/editor/edit_scenario.h"

namespace {

// Checks the jump from a bracket to its partner, with nesting counted across lines. Jumps that
// succeed or are refused at once go through the runCases table. A search that runs out of text
// puts up an error box, so that test goes by hand from idle step to idle step: start the search,
// see the box and close it, then confirm that cursor and view are back.
class MatchPairs : public EditScenario {};

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

TEST_F(MatchPairs, ToThePartner) {
  const std::vector<std::string> nested = {"((a)(b))"};
  std::vector<std::string> farApart = Numbered(40);
  farApart[0] = "{";
  farApart[39] = " }";
  runCases({
      {"the outer opening to the outer closing", nested, {1, 1}, "<Alt-F3>", {}, {1, 8}, 1},
      {"an inner opening to its own closing", nested, {1, 5}, "<Alt-F3>", {}, {1, 7}, 1},
      {"the outer closing back to the outer opening", nested, {1, 8}, "<Alt-F3>", {}, {1, 1}, 1},
      {"other kinds of brackets do not count", {"{ [ } ]"}, {1, 1}, "<Alt-F3>", {}, {1, 5}, 1},
      {"square brackets", {"a[i[j]]"}, {1, 7}, "<Alt-F3>", {}, {1, 2}, 1},
      {"brackets inside quotes count", {"f(\")\", x)"}, {1, 2}, "<Alt-F3>", {}, {1, 4}, 1},
      {"forward over lines and the empty ones between", {"if (x) {", "", "  y;", "", "", "}"},
       {1, 8}, "<Alt-F3>", {}, {6, 1}, 1},
      {"backward to the last character of a line above", {"[x", "", "  ]"}, {3, 3}, "<Alt-F3>",
       {}, {1, 1}, 1},
      {"a line of blanks is passed character by character", {"(", "   ", ")"}, {1, 1}, "<Alt-F3>",
       {}, {3, 1}, 1},
      {"a pair far below scrolls the view", farApart, {1, 1, 1}, "<Alt-F3>", {}, {40, 2, -1}, 1},
      {"not on a bracket", {"(x)"}, {1, 2}, "<Alt-F3>", {}, {1, 2}, 0},
      {"behind the text", {"(x)"}, {1, 4}, "<Alt-F3>", {}, {1, 4}, 0},
      {"a double quote has no partner to search", {"\"x\""}, {1, 1}, "<Alt-F3>", {}, {1, 1}, 0},
      {"an angle bracket is no bracket by default", {"<a>"}, {1, 1}, "<Alt-F3>", {}, {1, 1}, 0},
      {"the pairs of the configuration are the brackets", {"<a<b>>"}, {1, 1}, "<Alt-F3>", {},
       {1, 6}, 1, [](ConfigArea& c, FileRecord&) { std::memcpy(c.Pairs, "([<{)]>}", 8); }},
      {"a bracket taken out of the pairs is none", {"(x)"}, {1, 1}, "<Alt-F3>", {}, {1, 1}, 0,
       [](ConfigArea& c, FileRecord&) { std::memcpy(c.Pairs, "<[\"{>]\"}", 8); }},
  });
}

// No partner before the file ends: the error box, and the cursor back on its line, column and
// window row.
TEST_F(MatchPairs, NoMatchFound) {
  struct Case {
    const char* what;
    std::vector<std::string> text;
    Place at;
  };
  std::vector<std::string> open = Numbered(40);
  // The inner pair closes itself: from column 1 the depth goes 1, 2, 1 and never reaches 0.
  open[9] = "(( )";
  std::vector<std::string> close = Numbered(40);
  close[29] = "( ))";
  // Backward from column 4, the closing bracket in column 3 uses up the only opening one.
  const std::vector<Case> cases = {
      {"an opening bracket without its closing", open, {10, 1, 5}},
      {"a closing bracket without its opening", close, {30, 4, 20}},
      {"a closing bracket at the start of the file", {")"}, {1, 1, 1}},
  };
  // Each step but the last types keys: a step that types none ends the input.
  auto restored = [&](const Case& c) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(onScreen("No match found."));
    expectAt(c.at);
    EXPECT_EQ(int(D().base.loop.lastResult), 0);
    const std::string& line = c.text[size_t(c.at.line - 1)];
    // Screen row 1 is the status line, so window row r is screen row r + 1.
    EXPECT_EQ(rowText(rowOf(c.at.row) + 1).substr(0, line.size()), line) << "the view is where it was";
  };
  writeFile("t.txt", "\r\n");
  for (size_t i = 0; i < cases.size(); ++i) {
    // The index is copied because the steps run inside run, after this loop has ended.
    atIdle([&, i] {
      // The <Esc> typed for a case is handled only after its step returns, so the outcome is
      // checked at the start of the next case, and for the last case in a step of its own.
      if (i > 0) restored(cases[i - 1]);
      setText(cases[i].text, cases[i].at);
      type("<Alt-F3>");
    });
    atIdle([&, i] {
      SCOPED_TRACE(cases[i].what);
      EXPECT_TRUE(onScreen("No match found. - Press <Esc>"));
      type("<Esc>");
    });
  }
  atIdle([&] { restored(cases.back()); });
  EXPECT_EQ(run("t.txt"), 0);
}

}  // namespace
