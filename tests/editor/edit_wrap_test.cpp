// Word wrap, paragraphs, centring and indentation as the user meets them: keys typed into a
// running editor, the line store, the cursor and the command's result checked.
#include "editor/base/commands.h"
#include "runtime/far_heap.h"
#include "tests/editor/edit_scenario.h"

namespace {

// Checks how lines are broken, joined, centred and indented by typing keys into a running editor
// and comparing text, cursor and result. The tables share one form: lines, starting place, keys,
// expected lines, place and result, then an optional setup and a final check. Setups choose the
// margin and mark blocks before the keys run. The test for a full heap builds its cases as a chain
// of queued steps instead, because memory must be used up and given back between them.
class Wrap : public EditScenario {};

// Word wrap on at this margin (the rest as delivered: auto-indent on).
std::function<void(ConfigArea&, FileRecord&)> Margin(uint16_t margin, uint8_t autoIndent = 1) {
  return [=](ConfigArea& c, FileRecord&) {
    c.WordWrap = 1;
    c.RightMargin = margin;
    c.AutoIndent = autoIndent;
  };
}

// This margin, word wrap as delivered (off).
std::function<void(ConfigArea&, FileRecord&)> MarginOnly(uint16_t margin) {
  // The full range of uint16_t gets through to the option, which the cases need: 600 is more than
  // a line holds, and 40000 read as a signed 16-bit number would be -25536.
  return [=](ConfigArea& c, FileRecord&) { c.RightMargin = margin; };
}

TEST_F(Wrap, TypingPastTheMargin) {
  // Only a character other than a blank typed past the margin wraps, and the break goes before the
  // word it belongs to. In the first case gamma ends on column 20, the s falls in 21, and the word
  // moves behind four blanks with the cursor in 11. When the cursor is inside the line it stays
  // behind the typed character: the x becomes the sixth character of the new line, so the cursor
  // is in 7.
  runCases({
      {"the last word goes to a line indented as this one", {"    alpha beta gamma"}, {1, 21},
       "s", {"    alpha beta", "    gammas"}, {2, 11}, 1, Margin(20)},
      {"to column 1 without auto-indent", {"    alpha beta gamma"}, {1, 21}, "s",
       {"    alpha beta", "gammas"}, {2, 7}, 1, Margin(20, 0)},
      {"typed inside the line, the cursor follows its character", {"one two three four"},
       {1, 14}, "x", {"one two", "threex four"}, {2, 7}, 1, Margin(12)},
      {"a word ending on the margin stays", {"one two"}, {1, 8}, "s", {"one twos"}, {1, 9}, 1,
       Margin(8)},
      {"a blank past the margin does not wrap", {"aaaa bbbb"}, {1, 10}, "<Space>", {"aaaa bbbb "},
       {1, 11}, 1, Margin(8)},
      {"a single word over the margin stays long", {"abcdefghij"}, {1, 11}, "k",
       {"abcdefghijk"}, {1, 12}, 1, Margin(8)},
      {"what follows a long word moves, the cursor stays in the word", {"abcdefghij xy"},
       {1, 11}, "k", {"abcdefghijk", "xy"}, {1, 12}, 1, Margin(8)},
      {"the blanks of the indentation are no break", {"    abcdefghij"}, {1, 15}, "k",
       {"    abcdefghijk"}, {1, 16}, 1, Margin(8)},
      {"word wrap off", {"one two three"}, {1, 14}, "x", {"one two threex"}, {1, 15}, 1,
       [](ConfigArea& c, FileRecord&) { c.RightMargin = 8; }},
      {"and typing goes on behind the wrapped word", {"one two thre"}, {1, 13}, "e <Space> and",
       {"one two", "three and"}, {2, 10}, 1, Margin(10)},
      // A margin inside the indentation: the first word stays, no line of blanks is left.
      {"indented past the margin, what follows the first word moves", {"          ab cd"},
       {1, 16}, "e", {"          ab", "          cde"}, {2, 14}, 1, Margin(8)},
      {"indented past the margin, a single word stays long", {"          ab"}, {1, 13}, "c d",
       {"          abcd"}, {1, 15}, 1, Margin(8)},
  });
}

TEST_F(Wrap, WrapPara) {
  const std::string x510(510, 'x');
  // The command fills lines up to the margin: "one two three four" is 18 long, and five would pass
  // 20. The cursor ends on the line after the paragraph, or, if the text ends there, on the first
  // character of its last line. In the full-line case the rest should get the second line's 60
  // blanks, but 510 characters leave room for only two of 512.
  runCases({
      {"a long line is broken before the word that passes the margin",
       {"one two three four five six seven eight"}, {1, 1}, "<Alt-B>",
       {"one two three four", "five six seven eight"}, {2, 1}, 1, Margin(20)},
      {"short lines are joined up to the blank line",
       {"one two", "three four five", "six", "", "next"}, {1, 4}, "<Alt-B>",
       {"one two three four", "five six", "", "next"}, {3, 1}, 1, Margin(20)},
      {"and the next one formats the next paragraph",
       {"one two", "three", "", "", "four", "five"}, {1, 1}, "<Alt-B> <Alt-B>",
       {"one two three", "", "", "four five"}, {4, 1}, 1, Margin(20)},
      {"the second line's indentation is kept for the rest",
       {"Lorem ipsum dolor", "    sit amet consectetur", "adipiscing elit sed do"}, {1, 1},
       "<Alt-B>",
       {"Lorem ipsum dolor", "    sit amet", "    consectetur", "    adipiscing elit",
        "    sed do"},
       {5, 5}, 1, Margin(20)},
      {"an indented first line keeps its indentation alone",
       {"    Indented first line of text", "and the rest follows"}, {1, 1}, "<Alt-B>",
       {"    Indented first", "line of text and the", "rest follows"}, {3, 1}, 1, Margin(20)},
      {"without auto-indent the lines start at column 1", {"  one two three", "  four five six"},
       {1, 1}, "<Alt-B>", {"  one two", "three four", "five six"}, {3, 1}, 1, Margin(12, 0)},
      {"an indentation at the margin counts as none", {"a", "            b c"}, {1, 1},
       "<Alt-B>", {"a b c"}, {1, 1}, 1, Margin(12)},
      {"a first line indented past the margin keeps its first word",
       {"          one two three"}, {1, 1}, "<Alt-B>", {"          one", "two", "three"},
       {3, 1}, 1, Margin(8)},
      {"from blank lines down to the paragraph", {"", "  ", "one", "two"}, {1, 1}, "<Alt-B>",
       {"", "  ", "one two"}, {3, 1}, 1, Margin(20)},
      {"nothing but blank lines to the end", {"text", "", ""}, {2, 1}, "<Alt-B>", {}, {3, 1},
       0, Margin(20)},
      {"a long word stays, what follows it moves on", {"aaaaaaaaaaaaaa bb", "cc"}, {1, 1},
       "<Alt-B>", {"aaaaaaaaaaaaaa", "bb cc"}, {2, 1}, 1, Margin(10)},
      {"a line that is one word is passed over", {"aaaaaaaaaaaaaa", "bb", "cc"}, {1, 1},
       "<Alt-B>", {"aaaaaaaaaaaaaa", "bb cc"}, {2, 1}, 1, Margin(10)},
      {"trailing blanks do not stay between the words", {"one  ", "two   ", "three"}, {1, 1},
       "<Alt-B>", {"one two three"}, {1, 1}, 1,
       [](ConfigArea& c, FileRecord&) { c.StripTrailingBlanks = 0; }},
      {"blanks behind a long word make no line of blanks", {"aaaaaaaaaaaaaa   ", "bb"},
       {1, 1}, "<Alt-B>", {}, {2, 1}, 1,
       [](ConfigArea& c, FileRecord& f) {
         // With stripping off, blanks at a line's end count as text, so the expected lines are the
         // given ones with their three blanks.
         Margin(10)(c, f);
         c.StripTrailingBlanks = 0;
       }},
      // The indentation of the new line takes only the room it has: no text is pushed out.
      {"a full line keeps all of its text", {"a " + x510, std::string(60, ' ') + "b"}, {1, 1},
       "<Alt-B>", {"a", "  " + x510, std::string(60, ' ') + "b"}, {3, 61}, 1},
      // A margin from the configuration area beyond what the line buffer holds.
      {"a margin past the line's end joins no more than fits", {x510 + "yE", "abc"}, {1, 1},
       "<Alt-B>", {}, {2, 1}, 1, MarginOnly(600)},
      {"a margin beyond sixteen signed bits is no negative one", {"one two", "three"}, {1, 1},
       "<Alt-B>", {"one two three"}, {1, 1}, 1, MarginOnly(40000)},
      {"the block follows its text", {"one two three"}, {1, 1}, "<Alt-B>", {"one two", "three"},
       {2, 1}, 1,
       [this](ConfigArea& c, FileRecord& f) {
         Margin(8)(c, f);
         markBlock(kCharBlock, 1, 9, 1, 14);
       },
       [this] { expectBlock(2, 1, 2, 6); }},
  });
}

// Without room for the new line nothing is broken and the cursor stays where it was.
TEST_F(Wrap, WithoutMemoryForTheNewLine) {
  writeFile("t.txt", "\r\n");
  struct Case {
    const char* what;
    Place at;
    const char* keys;
    std::string after;
    Place end;
  } cases[] = {
      {"typing", {1, 14}, "x", "one two threex", {1, 15}},
      {"WrapPara", {1, 3}, "<Alt-B>", "one two three", {1, 1}},
  };
  std::vector<FarPtr> filler;
  // Each case in the step that checked the one before.
  std::function<void(size_t)> start = [&](size_t i) {
    // Ends the chain: no further step is queued, and run() can come to its end.
    if (i == std::size(cases)) return;
    const Case& c = cases[i];
    setText({"one two three"}, c.at);
    D().base.config.WordWrap = 1;
    D().base.config.RightMargin = 8;
    // The text has to be stored before this, since setText needs memory itself. From here on not
    // even 8 bytes can be allocated.
    for (FarPtr p; !(p = rt::FarAlloc(ed::prog(), 8)).isNull();) filler.push_back(p);
    type(c.keys);
    // The steps run after start has returned, so they copy i and look the case up again.
    atIdle([&, i] {
      SCOPED_TRACE(cases[i].what);
      EXPECT_TRUE(onScreen("Out of memory - Press <Esc>")) << screenText();
      type("<Esc>");
    });
    atIdle([&, i] {
      SCOPED_TRACE(cases[i].what);
      // The x stays typed and the line stays whole. The cursor place differs: typing leaves it
      // behind the x, WrapPara takes it from column 3 to column 1.
      EXPECT_EQ(text(), std::vector<std::string>{cases[i].after});
      expectAt(cases[i].end);
      // The command reports 1 although the message came up.
      EXPECT_EQ(D().base.loop.lastResult, 1);
      for (FarPtr p : filler) rt::FarFree(ed::prog(), p, 8);
      // Emptied so that the next case does not free the same blocks a second time. Freeing comes
      // before start, whose setText needs the memory.
      filler.clear();
      start(i + 1);
    });
  };
  // Started from a step because setText works on the running editor.
  atIdle([&] { start(0); });
  EXPECT_EQ(run("t.txt"), 0);
}

TEST_F(Wrap, CenterLine) {
  // The indentation is half of what the text leaves free: ten characters in 72 give 31 blanks,
  // four in 20 give 8. In a column block the count starts at its left edge, with the end column
  // outside: 11 to 21 is ten wide, so ab gets 10 + 4 blanks. The long line of 420 characters can
  // move by no more than 512 - 420 = 92. The cursor keeps its column throughout.
  runCases({
      {"moved right to the middle of 1..72", {"0123456789"}, {1, 3}, "<Ctrl-O> t",
       {std::string(31, ' ') + "0123456789"}, {1, 3}, 1},
      {"moved left by its indentation", {std::string(30, ' ') + "abcd"}, {1, 1}, "<Ctrl-O> t",
       {std::string(8, ' ') + "abcd"}, {1, 1}, 1, MarginOnly(20)},
      {"no further left than column 1", {"  " + std::string(30, 'x')}, {1, 5}, "<Ctrl-O> t",
       {std::string(30, 'x')}, {1, 5}, 1, MarginOnly(20)},
      {"a blank line takes blanks", {""}, {1, 1}, "<Ctrl-O> t", {std::string(10, ' ')}, {1, 1},
       1,
       [](ConfigArea& c, FileRecord& f) {
         MarginOnly(20)(c, f);
         // Stripping would take the ten blanks away again when the line is written back, as the
         // next case shows.
         c.StripTrailingBlanks = 0;
       }},
      {"which go when the line is written back", {""}, {1, 1}, "<Ctrl-O> t", {}, {1, 1}, 1},
      {"every line of a line block", {"ab", "abcd", "abcdef", "x"}, {2, 2}, "<Ctrl-O> t",
       {std::string(9, ' ') + "ab", std::string(8, ' ') + "abcd", std::string(7, ' ') + "abcdef",
        "x"},
       {2, 2}, 1,
       [this](ConfigArea& c, FileRecord& f) {
         MarginOnly(20)(c, f);
         markBlock(kLineBlock, 1, 1, 3, 513);
       }},
      {"between the columns of a column block", {"ab", "abcd", "x"}, {1, 12}, "<Ctrl-O> t",
       {std::string(14, ' ') + "ab", std::string(13, ' ') + "abcd", "x"}, {1, 12}, 1,
       [this](ConfigArea&, FileRecord&) { markBlock(kColumnBlock, 1, 11, 2, 21); }},
      {"a column block too narrow to centre in", {"ab", "cd"}, {1, 5}, "<Ctrl-O> t", {}, {1, 5},
       1, [this](ConfigArea&, FileRecord&) { markBlock(kColumnBlock, 1, 5, 2, 6); }},
      {"a character block: the cursor line alone", {"ab", "cd"}, {1, 1}, "<Ctrl-O> t",
       {std::string(9, ' ') + "ab", "cd"}, {1, 1}, 1,
       [this](ConfigArea& c, FileRecord& f) {
         MarginOnly(20)(c, f);
         markBlock(kCharBlock, 1, 1, 2, 3);
       }},
      {"outside the block: the cursor line alone", {"ab", "cd", "ef"}, {3, 1}, "<Ctrl-O> t",
       {"ab", "cd", std::string(9, ' ') + "ef"}, {3, 1}, 1,
       [this](ConfigArea& c, FileRecord& f) {
         MarginOnly(20)(c, f);
         markBlock(kLineBlock, 1, 1, 2, 513);
       }},
      // The line moves right only as far as the line buffer has room: none of its text goes.
      {"a long line keeps its end", {std::string(419, 'x') + "E"}, {1, 310}, "<Ctrl-O> t",
       {std::string(92, ' ') + std::string(419, 'x') + "E"}, {1, 310}, 1,
       [this](ConfigArea&, FileRecord&) { markBlock(kColumnBlock, 1, 300, 1, 321); }},
  });
}

TEST_F(Wrap, AlignIndent) {
  bind({{"Shift-F2", cmd::AlignIndent}});
  // The result tells whether the cursor could go on to the next line, not whether anything was
  // aligned: on the last line the text is still changed, but the cursor stays and the result is 0.
  // That lets the key be repeated down a run of lines. The model is the nearest line above that is
  // not blank. A line of 510 characters takes only two of the four blanks, so its final E is kept.
  runCases({
      {"to the line above, the cursor keeping its column", {"    if x", "y = 1", "z"}, {2, 3},
       "<Shift-F2>", {"    if x", "    y = 1", "z"}, {3, 3}, 1},
      {"less indented than the line above", {"  a", "      b"}, {2, 7}, "<Shift-F2>",
       {"  a", "  b"}, {2, 7}, 0},
      {"over blank lines", {"   a", "", "  ", "b"}, {4, 1}, "<Shift-F2>", {"   a", "", "  ", "   b"},
       {4, 1}, 0},
      {"a blank line is passed over", {"  a", "   ", "b"}, {2, 2}, "<Shift-F2>", {}, {3, 2}, 1},
      {"on the first line", {"  a", "b"}, {1, 1}, "<Shift-F2>", {}, {2, 1}, 1},
      {"nothing but blank lines above", {"", "  b"}, {2, 1}, "<Shift-F2>", {}, {2, 1}, 0},
      {"given again it aligns a run of lines", {"    a", "b", "  c", "d"}, {2, 1},
       "<Shift-F2> <Shift-F2> <Shift-F2>", {"    a", "    b", "    c", "    d"}, {4, 1}, 0},
      {"a long line takes only the blanks it has room for", {"    a", std::string(509, 'x') + "E"},
       {2, 1}, "<Shift-F2>", {"    a", "  " + std::string(509, 'x') + "E"}, {2, 1}, 0},
  });
}

}  // namespace
