// Pasted text as the user meets it: the terminal's bracketed paste, decoded as the terminal
// host decodes it, typed into a running editor with every typing aid on, and the file saved.
#include <fstream>
#include <sstream>

#include "platform/host/key_decoder.h"
#include "tests/editor/edit_scenario.h"

namespace {

class Paste : public EditScenario {
 protected:
  // The bytes as a terminal sends them for a paste of the text, queued behind the keys
  // already queued.
  void paste(const std::string& text) {
    KeyDecoder d;
    d.feed("\x1b[200~" + text + "\x1b[201~", 0);
    while (auto key = d.nextKey()) host.queueKey(*key);
  }
  std::string fileText(const std::string& name) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Every aid that changes typed text: auto-indent, word wrap at a short margin, smart tabs,
// closing pairs and the braces of a C-like file.
void AllAids(ConfigArea& c) {
  c.AutoIndent = 1;
  c.WordWrap = 1;
  c.RightMargin = 20;
  c.SmartTabs = 1;
  c.EnterMatching = 1;
  c.CMode = 1;
  c.InsertMode = 1;
}

// Forty lines of C: indented with blanks and tabs, braces, pairs, lines past the margin,
// blank lines, trailing blanks.
std::string IndentedBlock() {
  std::string block;
  for (int i = 0; i < 10; ++i) {
    block += "int f" + std::to_string(i) + "(int a) {\n";
    block += "\tif (a > " + std::to_string(i) + ") {  \n";
    block += "\t    return g(\"a [long] string past the margin\", a);\n";
    block += "\t}\n";
  }
  block.replace(block.find("\t}\n"), 3, "\n");
  return block;
}

TEST_F(Paste, AnIndentedBlockLandsAsCopied) {
  const std::string block = IndentedBlock();
  ASSERT_EQ(std::count(block.begin(), block.end(), '\n'), 40);
  writeFile("t.c", "top\nbottom\n");
  registerWithConfig(AllAids);
  atIdle([&] {
    type("<Down>");
    paste(block);
    type("<Ctrl-K> s");
  });
  atIdle([&] { EXPECT_FALSE(D().text.files.current.modified); });
  EXPECT_EQ(run("t.c"), 0);
  EXPECT_EQ(fileText("t.c"), "top\n" + block + "bottom\n");
}

// The same text typed key by key comes out otherwise: the aids are on, and a paste is what
// passes them by.
TEST_F(Paste, TypedTheBlockWouldChange) {
  writeFile("t.c", "\n");
  registerWithConfig(AllAids);
  atIdle([&] {
    auto keys = bios::keysFromScript("\tif (a) {<Enter>x;<Enter>");
    for (const auto& k : keys) host.queueKey(k);
    type("<Ctrl-K> s");
  });
  EXPECT_EQ(run("t.c"), 0);
  EXPECT_NE(fileText("t.c").substr(0, 15), "\tif (a) {\nx;\n");
}

TEST_F(Paste, LineEndsTabsAndControls) {
  runCases({
      {"into the middle of a line", {"abcd"}, {1, 3}, "", {"abX", "Ycd"}, {2, 2}, 1,
       [this](ConfigArea&, FileRecord&) { paste("X\nY"); }},
      {"CR LF, LF and CR are one line end each", {""}, {1, 1}, "", {"a", "b", "c", "", "d"},
       {5, 2}, 1, [this](ConfigArea&, FileRecord&) { paste("a\r\nb\nc\r\rd"); }},
      {"a line end at the end of the paste", {"z"}, {1, 1}, "", {"x", "z"}, {2, 1}, 1,
       [this](ConfigArea&, FileRecord&) { paste("x\r\n"); }},
      {"tabs and controls are kept", {""}, {1, 1}, "", {"\t\x01\x1b\x7f\x08" "a"}, {1, 7}, 1,
       [this](ConfigArea&, FileRecord&) { paste("\t\x01\x1b\x7f\x08" "a"); }},
      {"overwrite mode inserts all the same", {"abc"}, {1, 1}, "", {"xyabc"}, {1, 3}, 1,
       [this](ConfigArea& c, FileRecord&) {
         c.InsertMode = 0;
         paste("xy");
       }},
      {"a line end at the end of the last line adds no line", {"a"}, {1, 2}, "", {"ab"}, {1, 3}, 1,
       [this](ConfigArea&, FileRecord&) { paste("b\n"); }},
      {"the lines of a paste at the end of the file", {"a"}, {1, 2}, "", {"ab", "c", "d"}, {3, 2}, 1,
       [this](ConfigArea&, FileRecord&) { paste("b\nc\nd\n"); }},
      {"a next paste starts afresh", {"a", "z"}, {1, 2}, "", {"ab", "c", "z"}, {2, 2}, 1,
       [this](ConfigArea&, FileRecord&) {
         type("<Down> <End>");
         paste("\n");
         type("<Up> <End>");
         paste("b\nc");
       }},
      {"on the line after the last", {"a", "x"}, {2, 1}, "", {"a", "b", "c"}, {3, 2}, 1,
       [this](ConfigArea&, FileRecord&) {
         type("<Ctrl-Y>");
         paste("b\nc");
       }},
      {"indentation below an indented line is the text's", {"    x"}, {1, 6}, "", {"    x", "y"},
       {2, 2}, 1, [this](ConfigArea& c, FileRecord&) {
         c.AutoIndent = 1;
         paste("\ny");
       }},
      {"typed keys behind a paste keep their aids", {"    x"}, {1, 6}, "<Enter> a",
       {"    x", "  b", "  a"}, {3, 4}, 1, [this](ConfigArea& c, FileRecord&) {
         c.AutoIndent = 1;
         paste("\n  b");
       }},
  });
}

// A paste thousands of lines long goes through the keyboard's 15 keys with nothing lost or
// out of order, and the keys typed behind it come after it.
TEST_F(Paste, ALongPasteLosesNothing) {
  std::string block;
  for (int i = 0; i < 3000; ++i) block += "\tline " + std::to_string(i) + "\n";
  writeFile("long.txt", "end\n");
  atIdle([&] {
    paste(block);
    type("typed<Ctrl-K> s");
  });
  EXPECT_EQ(run("long.txt"), 0);
  EXPECT_EQ(fileText("long.txt"), block + "typedend\n");
}

// At a prompt a paste gives the field its first line; from its line end on the paste goes
// nowhere: it neither ends the prompt nor reaches the text behind it.
TEST_F(Paste, APromptTakesTheFirstLine) {
  writeFile("t.txt", "one\nfind me\n");
  atIdle([&] { type("<Ctrl-Q> f"); });
  atIdle([&] {
    paste("find\nrest\nof it");
    type("<Space>me<Enter>");
  });
  atIdle([&] { type("<Enter>"); });
  atIdle([&] {
    EXPECT_STREQ(D().model.search.searchText, "find me");
    EXPECT_EQ(int(D().text.files.current.lineNumber), 2);
    EXPECT_EQ(text(), (std::vector<std::string>{"one", "find me"}));
  });
  EXPECT_EQ(run("t.txt"), 0);
}

// A question never takes its answer from a paste, and what follows the question's answer of
// that paste goes nowhere either.
TEST_F(Paste, ABoxTakesNone) {
  writeFile("t.txt", "one\n");
  atIdle([&] {
    type("x<Ctrl-K> q");
  });
  atIdle([&] {
    ASSERT_TRUE(onScreen("Lose changes?")) << screenText();
    paste("nyy\nmore");
  });
  atIdle([&] {
    EXPECT_TRUE(onScreen("Lose changes?")) << screenText();
    type("<Esc>");
  });
  atIdle([&] { EXPECT_EQ(text(), std::vector<std::string>{"xone"}); });
  EXPECT_EQ(run("t.txt"), 0);
}

}  // namespace
