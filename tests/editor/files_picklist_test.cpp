// The file picklist, through a running editor: what it lists, how it moves between
// directories, what it returns and what it remembers.
#include <filesystem>
#include <string>
#include <vector>

#include "editor/base/config_area.h"
#include "editor/model/picklist.h"
#include "runtime/dos_files.h"
#include "tests/editor/files_scenario.h"

namespace {

namespace fs = std::filesystem;

TEST(PickEntry, NamesAreLaidOutInColumnsAndComeBack) {
  struct Case {
    const char* name;
    const char* entry;  // 13 bytes
  };
  const Case cases[] = {
      {"a.txt", "a        txt  "},
      {"longname.c", "longname c    "},
      {"readme", "readme        "},
      {"sub\\", "sub\\          "},
      {"dir.ext\\", "dir      ext\\ "},
      {"..\\", "..\\          "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t entry[kPickEntryBytes];
    FormatPickEntry(c.name, entry);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(entry), kPickEntryBytes),
              std::string(c.entry, kPickEntryBytes));
    char back[16];
    PickEntryName(entry, back);
    EXPECT_STREQ(back, c.name);
  }
}

class Picklist : public FileScenario {
 protected:
  void SetUp() override {
    FileScenario::SetUp();
    fs::create_directories(dir + "/docs/sub");
    fs::create_directories(dir + "/docs/empty");
    for (const char* name : {"start.txt", "docs/b.txt", "docs/a.txt", "docs/readme",
                             "docs/notes.doc", "docs/sub/inner.txt"}) {
      writeFile(name, "text\r\n");
    }
  }
  // The list's entries as the box shows them, top to bottom ("" when no box is up).
  std::vector<std::string> entries() {
    std::vector<std::string> shown;
    for (int r = 2; r < rows(); ++r) {
      std::string row = rowText(r);
      if (row.size() < 26 || uint8_t(row[9]) != 0xB3) break;  // the box's left side
      std::string item = row.substr(11, 13);
      shown.push_back(item.substr(0, item.find_last_not_of(' ') + 1));
    }
    return shown;
  }
  std::string title() {
    std::string top = rowText(1);
    size_t from = top.find_first_of("cd"), to = top.find(' ', from);
    return from == std::string::npos ? "" : top.substr(from, to - from);
  }
  std::string highlighted() {
    uint8_t select = uint8_t(D().base.config.ListSelectColour);
    for (int r = 2; r < rows(); ++r) {
      if (attrAt(12, r) == select) {
        std::string item = rowText(r).substr(11, 13);
        return item.substr(0, item.find_last_not_of(' ') + 1);
      }
    }
    return "";
  }
  // The directory DOS has as current on C:.
  std::string dosDirectory() {
    char* out = D().text.files.dosName;
    rt::DosCurrentDirectory(ed::prog(), 3, ed::Near(out));
    return out;
  }
  void editFile(const std::string& answer) {
    atIdle([this] { type("<Alt-E>"); });
    atIdle([this, answer] { type("<Ctrl-Y>" + answer + "<Enter>"); });
  }
};

TEST_F(Picklist, ADirectoryListsItsEntriesSortedAndPicksAFile) {
  editFile("docs");
  atIdle([&] {
    EXPECT_EQ(title(), "c:\\docs\\*.*");
    // The parent first, a file before directories, a name without extension alone.
    EXPECT_EQ(entries(), (std::vector<std::string>{"..\\", "a        txt", "b        txt",
                                                   "empty\\", "notes    doc", "readme",
                                                   "sub\\"}))
        << screenText();
    EXPECT_EQ(highlighted(), "..\\");
    type("r<Enter>");  // a letter jumps to the first entry beginning with it
  });
  atIdle([&] {
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(std::string(D().text.files.current.name), "c:\\docs\\readme");
    EXPECT_EQ(D().base.loop.lastResult, 1);
  });
  EXPECT_EQ(run("start.txt"), 0);
}

TEST_F(Picklist, DirectoriesAreEnteredAndLeftWithoutChangingDosDirectory) {
  editFile("docs");
  atIdle([&] { type("s<Enter>"); });  // into sub
  atIdle([&] {
    EXPECT_EQ(title(), "c:\\docs\\sub\\*.*");
    EXPECT_EQ(entries(), (std::vector<std::string>{"..\\", "inner    txt"}));
    EXPECT_EQ(dosDirectory(), "");
    type("<Enter>");  // the parent entry
  });
  atIdle([&] {
    EXPECT_EQ(title(), "c:\\docs\\*.*");
    type("e<Enter>");  // an empty directory lists only its parent
  });
  atIdle([&] {
    EXPECT_EQ(entries(), std::vector<std::string>{"..\\"});
    type("<Enter>");
  });
  atIdle([&] {
    type("<Enter>");  // up to the root, which has no parent entry
  });
  atIdle([&] {
    EXPECT_EQ(title(), "c:\\*.*");
    std::vector<std::string> shown = entries();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.front(), "..\\");
    type("<Esc>");  // left: the word is skipped and EditFile asks again
  });
  atIdle([&] {
    EXPECT_TRUE(onScreen("File to edit:"));
    EXPECT_EQ(dosDirectory(), "");
    type("<Esc>");
  });
  atIdle([&] { EXPECT_EQ(std::string(D().text.files.current.name), "c:\\start.txt"); });
  EXPECT_EQ(run("start.txt"), 0);
}

TEST_F(Picklist, TheSamePatternAgainStartsBehindThePreviousChoice) {
  editFile("docs\\*.txt");
  atIdle([&] {
    EXPECT_EQ(entries(), (std::vector<std::string>{"a        txt", "b        txt"}));
    type("<Enter>");
  });
  editFile("docs\\*.txt");
  atIdle([&] {
    EXPECT_EQ(highlighted(), "b        txt");
    type("<Enter>");
  });
  editFile("docs\\*.txt");
  atIdle([&] {
    EXPECT_EQ(highlighted(), "b        txt") << "the last entry stays the last";
    type("<Esc>");
  });
  atIdle([&] { type("<Esc>"); });
  atIdle([&] { EXPECT_EQ(D().text.files.fileCount, 3); });
  EXPECT_EQ(run("start.txt"), 0);
}

TEST_F(Picklist, APatternMatchingNothingIsNotFound) {
  editFile("docs\\*.zzz");
  atIdle([&] {
    EXPECT_TRUE(onScreen("File not found. - Press <Esc>")) << screenText();
    type("<Esc>");
  });
  atIdle([&] {
    EXPECT_TRUE(onScreen("File to edit:"));
    type("<Esc>");
  });
  EXPECT_EQ(run("start.txt"), 0);
}

// Wildcards load every match, or go through the picklist, as the option for where the
// names come from says; a directory always shows the picklist.
TEST_F(Picklist, WildcardsOnTheCommandLineFollowTheirOption) {
  struct Case {
    uint8_t loadAll;
    const char* tail;
    bool picklist;
    std::vector<std::string> files;  // after the start-up
  };
  const Case cases[] = {
      {1, "docs\\*.txt", false, {"c:\\docs\\a.txt", "c:\\docs\\b.txt"}},
      {0, "docs\\*.txt", true, {"c:\\docs\\b.txt"}},
      {1, "docs", true, {"c:\\docs\\b.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail + std::string(c.loadAll ? " all" : " pick"));
    registerWithConfig([&](ConfigArea& a) { a.LoadAllMatchesCmdLine = c.loadAll; });
    if (c.picklist) {
      atIdle([&] {
        EXPECT_FALSE(entries().empty()) << screenText();
        type("b<Enter>");
      });
    }
    atIdle([&] {
      EXPECT_EQ(fileNames(), c.files);
    });
    EXPECT_EQ(run(c.tail), 0);
  }
}

}  // namespace
