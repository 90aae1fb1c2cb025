// Exiting, saving and erasing files, one at a time and all together, and the command-line
// options that position the first file and give a start-up macro.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/base/commands.h"
#include "editor/base/config_area.h"
#include "tests/editor/files_scenario.h"

namespace {

namespace fs = std::filesystem;

// Runs the editor on small real files and checks what exiting, saving and erasing leave in it and
// on disk. Each test queues its steps first, then calls run() with a command line; the steps take
// their turn while the editor runs. The queue must therefore follow the order of events, an error
// box at loading coming before the keys typed afterwards. Each file starts out holding its own
// name, so a character typed in front shows on disk which file was saved: "xa.txt" is a.txt saved
// after an "x".
class ExitSave : public FileScenario {
 protected:
  void SetUp() override {
    FileScenario::SetUp();
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
      writeFile(name, std::string(name) + "\r\n");
    }
  }
  // A key of its own for a command that has none by default.
  void bindAltT(uint8_t command) {
    // Entry 0x14 of the table is the one <Alt-T> reaches; it has to be bound before run().
    registerWithConfig([command](ConfigArea& a) { a.OneKeyTable[0x14] = command; });
  }
};

TEST_F(ExitSave, ExitAsksWhetherToSaveAModifiedFile) {
  struct Case {
    const char* answer;
    bool quits;
    std::string onDisk;
  };
  const Case cases[] = {
      {"y", true, "xa.txt\r\n"},
      {"n", true, "a.txt\r\n"},
      {"<Esc>", false, "a.txt\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The "y" case leaves "xa.txt" on disk, so the text is put back before each answer.
    writeFile("a.txt", "a.txt\r\n");
    atIdle([&] { type("x <Ctrl-K> d"); });
    atIdle([&] {
      EXPECT_TRUE(onScreen("Save changes?")) << screenText();
      type(c.answer);
    });
    atIdle([&] {
      EXPECT_EQ(D().base.loop.lastResult, c.quits ? 1 : 0);
      std::vector<std::string> left = {"c:\\a.txt", "c:\\b.txt"};
      // Both "y" and "n" take a.txt out of the ring and differ only on disk; <Esc> cancels the
      // command, so the file stays and the result is 0.
      if (c.quits) left = {"c:\\b.txt"};
      EXPECT_EQ(fileNames(), left);
      EXPECT_EQ(readFile("a.txt"), c.onDisk);
    });
    EXPECT_EQ(run("a.txt b.txt"), 0);
  }
}

TEST_F(ExitSave, SaveAndQuitKeepsAFileThatCannotBeSaved) {
  fs::permissions(dir + "/a.txt", fs::perms::owner_read);
  expectError("File is marked as READONLY");
  atIdle([&] { type("x <Ctrl-K> x"); });
  expectError("Can't save READONLY files");
  atIdle([&] {
    EXPECT_EQ(D().base.loop.lastResult, 0);
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"c:\\a.txt", "c:\\b.txt"}));
    // The same command on the writable b.txt does save and quit, which leaves the refused a.txt
    // alone in the ring.
    type("<Alt-N> y <Ctrl-K> x");
  });
  atIdle([&] {
    EXPECT_EQ(fileNames(), std::vector<std::string>{"c:\\a.txt"});
    EXPECT_EQ(readFile("b.txt"), "yb.txt\r\n");
  });
  EXPECT_EQ(run("a.txt b.txt"), 0);
  fs::permissions(dir + "/a.txt", fs::perms::owner_all);
}

TEST_F(ExitSave, GlobalSaveSavesEveryModifiedFileOnceAround) {
  // Changes a.txt, passes through b.txt without an edit, changes c.txt and saves all from there,
  // so the round has to come back to c.txt.
  atIdle([&] { type("1 <Alt-N> <Alt-N> 3 <Alt-Y>"); });
  atIdle([&] {
    EXPECT_EQ(D().base.loop.lastResult, 1);
    EXPECT_EQ(D().base.loop.savingAll, 0);
    EXPECT_STREQ(D().text.files.current.name, "c:\\c.txt") << "back where it started";
    EXPECT_EQ(readFile("a.txt"), "1a.txt\r\n");
    EXPECT_EQ(readFile("b.txt"), "b.txt\r\n");
    EXPECT_EQ(readFile("c.txt"), "3c.txt\r\n");
    EXPECT_EQ(fs::exists(dir + "/b.bak"), false) << "an unmodified file is not saved";
  });
  EXPECT_EQ(run("a.txt b.txt c.txt"), 0);
}

TEST_F(ExitSave, AfterAFailedGlobalSaveAnUnreadFileStillLoads) {
  fs::permissions(dir + "/b.txt", fs::perms::owner_read);
  atIdle([&] { type("<Alt-N>"); });
  // The read-only report comes after <Alt-N>, not at the start: a file named on the command line
  // is read when it is first visited.
  expectError("File is marked as READONLY");
  atIdle([&] { type("2 <Ctrl-K> p 1 <Alt-Y>"); });
  expectError("Can't save READONLY files");
  atIdle([&] {
    EXPECT_EQ(D().base.loop.lastResult, 0);
    // The failed save of b.txt must also end the global save. The round stops at b.txt with a.txt
    // already written and c.txt still unread.
    EXPECT_EQ(D().base.loop.savingAll, 0);
    EXPECT_STREQ(D().text.files.current.name, "c:\\b.txt");
    EXPECT_EQ(readFile("a.txt"), "1a.txt\r\n");
    type("<Alt-N>");
  });
  atIdle([&] {
    EXPECT_STREQ(D().text.files.current.name, "c:\\c.txt");
    // This first visit to c.txt must read its text from disk, although the round was broken off
    // before reaching it.
    EXPECT_EQ(storedLines(), std::vector<std::string>{"c.txt"});
  });
  EXPECT_EQ(run("a.txt b.txt c.txt"), 0);
  fs::permissions(dir + "/b.txt", fs::perms::owner_all);
}

TEST_F(ExitSave, GlobalExitAndGlobalSaveAndQuitEmptyTheRingWithoutReadingUnreadFiles) {
  struct Case {
    const char* what;
    uint8_t command;
    const char* keys;
  };
  const Case cases[] = {
      {"GlobalExit", cmd::GlobalExit, "<Alt-X> y"},
      {"GlobalSaveAndQuit", cmd::GlobalSaveAndQuit, "<Alt-T>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("a.txt", "a.txt\r\n");
    // An unread file that could not even be read is quit as it is.
    fs::permissions(dir + "/c.txt", fs::perms::none);
    bindAltT(c.command);
    atIdle([&] { type(std::string("x ") + c.keys); });
    EXPECT_EQ(run("a.txt b.txt c.txt"), 0);
    // All keys go in at the first wait. A second wait would mean that something still wanted a
    // key, such as an error box from reading c.txt.
    EXPECT_EQ(waits(), 1) << "the editor left with the last file";
    EXPECT_EQ(readFile("a.txt"), "xa.txt\r\n");
    fs::permissions(dir + "/c.txt", fs::perms::owner_all);
  }
}

TEST_F(ExitSave, EraseDiskFileKeepsTheTextToSaveAgain) {
  atIdle([&] { type("<Ctrl-K> z"); });
  atIdle([&] {
    EXPECT_EQ(D().base.loop.lastResult, 1);
    EXPECT_FALSE(fs::exists(dir + "/a.txt"));
    // With its disk file gone the text counts as unsaved, though nobody edited it.
    EXPECT_EQ(D().text.files.current.modified, 1);
    type("<Ctrl-K> z");
  });
  atIdle([&] {
    EXPECT_EQ(D().base.loop.lastResult, 0) << "nothing left to erase";
    type("<Ctrl-K> s");
  });
  atIdle([&] { EXPECT_EQ(readFile("a.txt"), "a.txt\r\n"); });
  EXPECT_EQ(run("a.txt"), 0);
}

TEST_F(ExitSave, ExitAndEditAsksForTheNextFile) {
  bindAltT(cmd::ExitAndEdit);
  atIdle([&] { type("<Alt-T>"); });
  // a.txt is unmodified, so the command goes straight to the file prompt without asking about
  // saving.
  answer("File to edit:", "c.txt");
  atIdle([&] {
    EXPECT_EQ(D().base.loop.lastResult, 1);
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"c:\\b.txt", "c:\\c.txt"}));
    EXPECT_STREQ(D().text.files.current.name, "c:\\c.txt");
  });
  EXPECT_EQ(run("a.txt b.txt"), 0);
}

TEST_F(ExitSave, TheLineOptionPutsTheLineInTheMiddleOfTheWindow) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "line" + std::to_string(100 + i) + "\r\n";
  writeFile("long.txt", text);
  atIdle([&] {
    const FileRecord& f = D().text.files.current;
    EXPECT_EQ(f.lineNumber, 30);
    // One screen row is not text. With 25 rows, textRows is 24, the line has row 12 in the window
    // and is found on screen row 13.
    int textRows = rows() - 1;
    EXPECT_EQ(f.rowInWindow, textRows / 2);
    EXPECT_EQ(rowsWith("line130"), std::vector<int>{1 + textRows / 2}) << screenText();
  });
  EXPECT_EQ(run("-n30 long.txt"), 0);
}

TEST_F(ExitSave, TheMacroOptionGivesTheStartupMacro) {
  // A macro table entry: length 2, the key code of the scrap macro, TypeChar "Z".
  writeFile("start.mac", std::string("\x02\x00\xff\x7f\x28Z", 6));
  struct Case {
    const char* tail;
    uint8_t startup;
  };
  // The two cases also cover both option signs and both letter cases, with the file name joined to
  // the letter. A macro file that does not exist leaves startupMacro at 0, and a.txt is still
  // opened.
  const Case cases[] = {{"/Estart.mac a.txt", 1}, {"-emissing.mac a.txt", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    atIdle([&] {
      EXPECT_EQ(D().base.loop.startupMacro, c.startup);
      if (c.startup) {
        const MacroState& m = D().base.keys.macro;
        EXPECT_EQ(m.scrapLength, 2);
        // The entry's numbers are stored low byte first: 02 00 is the length 2, FF 7F the key
        // 0x7FFF. The length counts the two macro bytes, the command and its "Z".
        EXPECT_EQ(m.recordKey, 0x7FFF);
        EXPECT_EQ(m.scrapMacro[0], cmd::TypeChar);
        EXPECT_EQ(m.scrapMacro[1], 'Z');
      }
      EXPECT_EQ(fileNames(), std::vector<std::string>{"c:\\a.txt"});
    });
    EXPECT_EQ(run(c.tail), 0);
  }
}

}  // namespace
