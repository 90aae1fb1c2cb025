// The commands that ask for a file name: ReadBlock, WriteBlock and ChangeFilename, through
// the keys of a running editor and the files on disk.
#include <filesystem>
#include <string>
#include <vector>

#include "editor/text/block.h"
#include "tests/editor/files_scenario.h"

namespace {

namespace fs = std::filesystem;

using NameCommands = FileScenario;

// The steps are queued first and play in order once run starts the editor, so run comes last.
TEST_F(NameCommands, ReadBlockInsertsTheFileAtTheCursorAndMarksIt) {
  writeFile("main.txt", "abcdef\r\nnext\r\n");
  writeFile("ins.txt", "one\r\ntwo\r\n");
  atIdle([&] { type("<Right> <Right> <Right> <Alt-R>"); });
  // A name that can't be found brings the prompt back after the error, so the second answer needs
  // no new <Alt-R>.
  answer("File to insert:", "missing.txt");
  expectError("File not found.");
  answer("File to insert:", "ins.txt");
  atIdle([&] {
    EXPECT_EQ(D().base.loop.lastResult, 1);
    EXPECT_EQ(storedLines(), (std::vector<std::string>{"abcone", "two", "def", "next"}));
    const BlockState& k = D().text.block;
    EXPECT_EQ(k.fileId, D().text.files.current.fileNumber);
    // From the cursor to the end of the inserted text.
    EXPECT_EQ(k.beginLine, 1);
    EXPECT_EQ(k.beginColumn, 4);
    EXPECT_EQ(k.endLine, 2);
    EXPECT_EQ(k.endColumn, 513);
    EXPECT_EQ(D().text.files.current.lineNumber, 1);
    EXPECT_EQ(D().text.files.current.modified, 1);
  });
  EXPECT_EQ(run("main.txt"), 0);
}

TEST_F(NameCommands, WriteBlockOverlaysOrAppendsTheFileOrTheBlock) {
  struct Case {
    const char* what;
    bool existing;
    // Null where out.txt doesn't exist: no list comes up then, and no step is queued to answer
    // one.
    const char* choice;  // in the Choose list
    bool lineBlock;      // line 2 marked
    std::string written;
  };
  const Case cases[] = {
      {"a new file", false, nullptr, false, "one\r\ntwo\r\nthree\r\n"},
      {"overlaid", true, "o", false, "one\r\ntwo\r\nthree\r\n"},
      {"appended", true, "a", false, "old\r\none\r\ntwo\r\nthree\r\n"},
      {"the block only, appended", true, "<Down><Enter>", true, "old\r\ntwo\r\n"},
  };
  // Each case is a whole editor session. Its steps hold c by reference, so run has to finish
  // inside the loop body.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes what the case before wrote, or "a new file" would not hold and the appended text
    // would differ.
    fs::remove(dir + "/out.txt");
    if (c.existing) writeFile("out.txt", "old\r\n");
    writeFile("main.txt", "one\r\ntwo\r\nthree\r\n");
    atIdle([&] {
      if (c.lineBlock) {
        BlockState& k = D().text.block;
        k.fileId = D().text.files.current.fileNumber;
        k.type = kLineBlock;
        k.beginLine = k.endLine = 2;
        k.beginColumn = 1;
        k.endColumn = 513;
      }
      type("<Alt-W>");
    });
    answer("File to write:", "out.txt");
    if (c.choice) {
      atIdle([&] {
        EXPECT_TRUE(onScreen("Overlay existing file")) << screenText();
        EXPECT_TRUE(onScreen("Append to file"));
        // A letter picks its entry at once, while <Down> moves from the overlay entry to the
        // append entry and needs <Enter>.
        type(c.choice);
      });
    }
    atIdle([&] {
      EXPECT_EQ(D().base.loop.lastResult, 1);
      EXPECT_EQ(readFile("out.txt"), c.written);
      EXPECT_EQ(readFile("main.txt"), "one\r\ntwo\r\nthree\r\n");
    });
    EXPECT_EQ(run("main.txt"), 0);
  }
}

TEST_F(NameCommands, ChangeFilenameRefusesNamesInUseAndAsksBeforeOverlaying) {
  writeFile("a.txt", "text\r\n");
  writeFile("b.txt", "other\r\n");
  writeFile("disk.c", "on disk\r\n");
  atIdle([&] { type("<Alt-O>"); });
  // The current file's own name counts as in use too.
  answer("New filename:", "a.txt");
  expectError("Filename already used.");
  // Matches the loaded b.txt, so case makes no difference.
  answer("New filename:", "B.TXT");
  expectError("Filename already used.");
  answer("New filename:", "disk.c");
  atIdle([&] {
    EXPECT_TRUE(onScreen("Overlay existing file?")) << screenText();
    // Refusing returns to the name prompt, which the next answer fills without another <Alt-O>.
    type("n");
  });
  answer("New filename:", "disk.c");
  atIdle([&] { type("y"); });
  atIdle([&] {
    const FileRecord& f = D().text.files.current;
    EXPECT_EQ(D().base.loop.lastResult, 1);
    EXPECT_STREQ(f.name, "c:\\disk.c");
    // The new name alone marks the file as modified; its text was never edited.
    EXPECT_EQ(f.modified, 1);
    EXPECT_EQ(f.cLike, 1) << "the settings of the new extension";
    EXPECT_EQ(readFile("disk.c"), "on disk\r\n") << "nothing is written before a save";
    type("<Ctrl-K> s");
  });
  atIdle([&] {
    EXPECT_EQ(readFile("disk.c"), "text\r\n");
    // The save goes to the new name only, and the file under the old name stays on disk.
    EXPECT_EQ(readFile("a.txt"), "text\r\n");
  });
  EXPECT_EQ(run("a.txt b.txt"), 0);
}

}  // namespace
