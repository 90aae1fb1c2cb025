// Case conversion (Alt-1 upper, Alt-2 lower, Alt-3 flip) and FillBlock (Ctrl-K L) typed into a
// running editor: the block of each kind, or the character under the cursor, changes; the
// cursor stays; the window shows the change.
#include "tests/editor/edit_scenario.h"
#include "tests/editor/heap_filler.h"

namespace {

class CaseFill : public EditScenario {
 protected:
  // The case's block, set after its text (setText removes any block).
  std::function<void(ConfigArea&, FileRecord&)> block(uint8_t type, int beginLine, int beginColumn,
                                                      int endLine, int endColumn) {
    return [=, this](ConfigArea&, FileRecord&) {
      markBlock(type, beginLine, beginColumn, endLine, endColumn);
    };
  }
};

const std::vector<std::string> kMixed = {"Hello World9", "second Line", "Third ONE"};

TEST_F(CaseFill, CaseOfTheBlockOrTheCharacter) {
  runCases({
      {"upper outside the block: the character under the cursor", kMixed, {2, 1}, "<Alt-1>",
       {"Hello World9", "Second Line", "Third ONE"}, {2, 1}, 1, block(kCharBlock, 1, 1, 1, 6)},
      {"upper without a block", kMixed, {1, 2}, "<Alt-1>", {"HEllo World9", "second Line", "Third ONE"},
       {1, 2}, 1},
      {"upper behind the text changes nothing", kMixed, {1, 20}, "<Alt-1>", {}, {1, 20}, 1},
      {"upper on a digit changes nothing", kMixed, {1, 12}, "<Alt-1>", {}, {1, 12}, 1},
      {"lower of an inclusive character block over three lines", kMixed, {2, 3}, "<Alt-2>",
       {"Hello world9", "second line", "third ONE"}, {2, 3}, 1, block(kCharBlock, 1, 7, 3, 3)},
      {"flip of an exclusive character block ending in column 1", kMixed, {1, 1}, "<Alt-3>",
       {"hELLO wORLD9", "SECOND lINE", "Third ONE"}, {1, 1}, 1, block(kCharBlock1, 1, 1, 3, 1)},
      {"upper of a line block", kMixed, {3, 4}, "<Alt-1>", {"Hello World9", "SECOND LINE", "THIRD ONE"},
       {3, 4}, 1, block(kLineBlock, 2, 1, 3, 513)},
      {"upper of a column block: only its columns", kMixed, {2, 3}, "<Alt-1>",
       {"HeLLO World9", "seCONd Line", "ThIRD ONE"}, {2, 3}, 1, block(kColumnBlock, 1, 3, 3, 6)},
      {"a column block beyond a short line", {"ab", "abcdef"}, {2, 4}, "<Alt-1>", {"ab", "abCDEf"},
       {2, 4}, 1, block(kColumnBlock, 1, 3, 2, 6)},
      {"flip leaves bytes above 127 and digits alone", {"Caf\xe9 \x84\x94 Word42"}, {1, 3}, "<Alt-3>",
       {"cAF\xe9 \x84\x94 wORD42"}, {1, 3}, 1, block(kCharBlock1, 1, 1, 1, 20)},
      {"lower leaves bytes above 127 alone", {"\xc7\xc9Z"}, {1, 1}, "<Alt-2>", {"\xc7\xc9z"}, {1, 1}, 1,
       block(kLineBlock, 1, 1, 1, 513)},
  });
}

// A line of the block that cannot be written back (its tabs are shown expanded, so its record
// must grow, and memory ran out) ends the conversion with its change kept in the buffer; no
// later span is applied to it.
TEST_F(CaseFill, ALineThatCannotBeWrittenBackEndsTheConversion) {
  HeapFiller heap;
  runCases({
      // Compressed back into a tab, the first line needs a smaller record: there is no memory.
      {"flip of a line block", {"        ab", "cd"}, {1, 1}, "<Alt-3> <Esc>", {"        AB", "cd"},
       {1, 1}, 0,
       [&, this](ConfigArea& c, FileRecord&) {
         c.TabsExpand = 1;
         c.TabsOut = 1;
         markBlock(kLineBlock, 1, 1, 2, 513);
         heap.fill();
       },
       [&] { heap.giveBack(); }},
  });
}

// The changed lines are shown at once, the cursor line and the rest of the block alike; the
// view and the cursor's place on the screen stay.
TEST_F(CaseFill, TheWindowShowsTheChangedBlock) {
  writeFile("t.txt", "\r\n");
  atIdle([&] {
    setText({"one", "two", "three"}, {3, 2});
    markBlock(kLineBlock, 1, 1, 3, 513);
    type("<Alt-1>");
  });
  atIdle([&] {
    EXPECT_EQ(rowText(2).substr(0, 4), "ONE ");
    EXPECT_EQ(rowText(3).substr(0, 4), "TWO ");
    EXPECT_EQ(rowText(4).substr(0, 6), "THREE ");
    const FileRecord& f = D().text.files.current;
    EXPECT_EQ(int(f.lineNumber), 3);
    EXPECT_EQ(int(f.columnInLine), 2);
    EXPECT_EQ(int(f.rowInWindow), 3);
    EXPECT_EQ(rowText(1)[33], '*') << "the file has unsaved changes";
  });
  EXPECT_EQ(run("t.txt"), 0);
}

TEST_F(CaseFill, FillBlock) {
  const std::vector<std::string> shortLines = {"ab", "cd", "ef"};
  const std::string full512(512, '#');
  runCases({
      {"no block: no question, nothing changes", shortLines, {1, 1}, "<Ctrl-K> l", {}, {1, 1}, 0},
      {"a block in the current file's lines but of another file", shortLines, {1, 1}, "<Ctrl-K> l",
       {}, {1, 1}, 0,
       [this](ConfigArea&, FileRecord&) {
         markBlock(kLineBlock, 1, 1, 2, 513);
         D().text.block.fileId = uint16_t(D().text.files.current.fileNumber + 7);
       }},
      {"a column block over short lines pads them", shortLines, {3, 2}, "<Ctrl-K> l * <Enter>",
       {"ab  ****", "cd  ****", "ef"}, {3, 2}, 1, block(kColumnBlock, 1, 5, 2, 9)},
      {"a column block over longer text overwrites its columns", {"0123456789"}, {1, 1},
       "<Ctrl-K> l - <Enter>", {"0123--6789"}, {1, 1}, 1, block(kColumnBlock, 1, 5, 1, 7)},
      {"a line block is filled to column 512", shortLines, {1, 1}, "<Ctrl-K> l # <Enter>",
       {"ab", full512, full512}, {1, 1}, 1, block(kLineBlock, 2, 1, 3, 513)},
      {"a character block: its inner lines to 512, its end line to the end column",
       {"ab", "cd", "efg"}, {1, 1}, "<Ctrl-K> l # <Enter>", {"a" + std::string(511, '#'), full512, "##g"},
       {1, 1}, 1,
       block(kCharBlock1, 1, 2, 3, 3)},
      {"a character block ending in column 1 leaves its end line", shortLines, {3, 2},
       "<Ctrl-K> l # <Enter>", {"a" + std::string(511, '#'), "cd", "ef"}, {3, 2}, 1,
       block(kCharBlock1, 1, 2, 2, 1)},
      {"escape leaves the text", shortLines, {1, 1}, "<Ctrl-K> l * <Esc>", {}, {1, 1}, 0,
       block(kLineBlock, 1, 1, 3, 513)},
      {"an empty answer leaves the text", shortLines, {1, 1}, "<Ctrl-K> l <Backspace> <Enter>", {}, {1, 1},
       0, block(kLineBlock, 1, 1, 3, 513)},
  });
}

// The last answer is the next question's default: Enter alone fills with it.
TEST_F(CaseFill, TheFillCharacterIsOfferedAgain) {
  writeFile("t.txt", "\r\n");
  atIdle([&] {
    setText({"ab", "cd"}, {1, 1});
    markBlock(kColumnBlock, 1, 3, 1, 5);
    type("<Ctrl-K> l + <Enter>");
  });
  atIdle([&] {
    EXPECT_EQ(text(), (std::vector<std::string>{"ab++", "cd"}));
    markBlock(kColumnBlock, 2, 2, 2, 3);
    type("<Ctrl-K> l");
  });
  atIdle([&] {
    EXPECT_TRUE(onScreen("Fill block with:"));
    type("<Enter>");
  });
  atIdle([&] {
    EXPECT_EQ(text(), (std::vector<std::string>{"ab++", "c+"}));
    EXPECT_EQ(int(D().base.loop.lastResult), 1);
  });
  EXPECT_EQ(run("t.txt"), 0);
}

}  // namespace
