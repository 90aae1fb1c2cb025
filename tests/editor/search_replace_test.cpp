// Replace as the user meets it: the search string, the replacement and the options typed at
// the prompts, the answers to the question about each occurrence, the text and the count.
#include "tests/editor/edit_scenario.h"

namespace {

// The tests drive Replace through its prompts, as a user does, and judge it by the text left, the
// cursor and the count shown.
class SearchReplace : public EditScenario {
 protected:
  std::function<void()> reports(const std::string& changes) {
    // On failure the whole screen is printed, which shows the count that did appear.
    return [this, changes] { EXPECT_TRUE(onScreen(changes + " changes made.")) << screenText(); };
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
