// The ring of file records: adding with companions, finding, stepping, switching, removing,
// names as the ring writes them down and the settings that come from a name's extension.
#include <filesystem>
#include <fstream>

#include "runtime/dos_call.h"

#include "text_fixture.h"

namespace {

// Both helpers read the ring through its current record. Ring() also checks the links on the way,
// so a test that compares names proves the ring's structure too.
class FileRing : public TextFixture {
 protected:
  // Names of the ring from the current record on.
  std::vector<std::string> Ring() {
    std::vector<std::string> names;
    // The walk follows far pointers from the current record, so the ring must hold at least one
    // record. The test at the loop's end lets a ring of one give its single name.
    FarPtr start = D().text.files.currentRecord, p = start;
    do {
      names.push_back(RecordOf(p).name);
      // Each step forward must be undone by prev, so a record linked in one direction only fails
      // here even when the names come out right.
      EXPECT_EQ(ed::Far<FileRecord>(ed::Far<FileRecord>(p).next).prev, p);
      p = ed::Far<FileRecord>(p).next;
    } while (!(p == start) && names.size() < 100);
    // The loop gives up at 100 names when the links never lead back to the start, and this count
    // then exposes the broken ring. Companions and scrap buffers count as records too.
    EXPECT_EQ(names.size(), D().text.files.recordCount);
    return names;
  }
  std::string CurrentName() { return Cur().name; }
};

TEST_F(FileRing, AFileComesAfterItsCompanionBehindTheCurrentRecord) {
  ASSERT_NE(AddRecord("++sys1++", kScrapKind), 0);
  uint16_t a = AddRecord("c:\\a.txt", kFileKind);
  uint16_t b = AddRecord("c:\\b.txt", kFileKind);
  // New records go in right after the current one, companion first. From ++sys1++ the ring grows
  // to ++sys1++, +:\a.txt, c:\a.txt, then +:\b.txt and c:\b.txt follow a.txt. Read from b.txt, it
  // wraps round to ++sys1++ at once.
  EXPECT_EQ(Ring(), (std::vector<std::string>{"c:\\b.txt", "++sys1++", "+:\\a.txt", "c:\\a.txt",
                                              "+:\\b.txt"}));
  // One scrap buffer plus two files with a companion each make 5. The companions appear in neither
  // of the two counts below.
  EXPECT_EQ(D().text.files.recordCount, 5);
  EXPECT_EQ(D().text.files.fileCount, 2);
  EXPECT_EQ(D().text.files.scrapCount, 1);
  EXPECT_EQ(Cur().fileNumber, b);
  EXPECT_GT(b, a);
  const FileRecord& companion = ed::Far<FileRecord>(Cur().companion);
  EXPECT_EQ(std::string(companion.name), "+:\\b.txt");
  EXPECT_EQ(companion.kind, kCompanionKind);
  EXPECT_TRUE(companion.companion.isNull());
  EXPECT_NE(companion.fileNumber, b);
  // An empty list on line 0, columns and rows at 1, nothing marked.
  EXPECT_EQ(Cur().lineCount, 0);
  EXPECT_EQ(Cur().lineNumber, 0);
  EXPECT_EQ(Cur().currentLine, Cur().head);
  // An empty list is a head that points to itself, and the current line rests on that head.
  EXPECT_EQ(ed::Far<LineRecord>(Cur().head).next, Cur().head);
  EXPECT_EQ(Cur().columnInLine, 1);
  EXPECT_EQ(Cur().rowInWindow, 1);
  EXPECT_FALSE(Cur().modified || Cur().loaded || Cur().newFile || Cur().readOnly);
}

TEST_F(FileRing, StepFileVisitsOnlyFiles) {
  AddRecord("++sys1++", kScrapKind);
  AddRecord("c:\\one.txt", kFileKind);
  EXPECT_EQ(CurrentName(), "c:\\one.txt");
  StepFile(0);
  EXPECT_EQ(CurrentName(), "c:\\one.txt");  // alone, it stays
  StepFile(1);
  EXPECT_EQ(CurrentName(), "c:\\one.txt");
  // This buffer lands between one.txt and two.txt, so stepping has both a scrap buffer and
  // companions to skip.
  AddRecord("++sys2++", kScrapKind);
  AddRecord("c:\\two.txt", kFileKind);
  AddRecord("c:\\three.txt", kFileKind);
  // Direction 0 follows the order of adding and 1 goes against it. From three.txt, 0 wraps to
  // one.txt, and from one.txt, 1 wraps back to three.txt.
  struct Step {
    int direction;
    const char* name;
  } steps[] = {{0, "c:\\one.txt"}, {0, "c:\\two.txt"}, {0, "c:\\three.txt"}, {1, "c:\\two.txt"},
               {1, "c:\\one.txt"}, {1, "c:\\three.txt"}};
  for (const Step& s : steps) {
    StepFile(s.direction);
    EXPECT_EQ(CurrentName(), s.name);
  }
}

TEST_F(FileRing, FindRecordComparesNamesByteForByte) {
  uint16_t scrap = AddRecord("++sys1++", kScrapKind);
  uint16_t file = AddRecord("c:\\a.txt", kFileKind);
  // A different case or a missing last letter is a miss and gives 0. A companion is found by its
  // own name and has the number just below its file's, since it is added first.
  struct Case {
    const char* name;
    uint16_t found;
  } cases[] = {{"++SYS1++", 0}, {"++sys1++", scrap}, {"c:\\A.TXT", 0}, {"c:\\a.txt", file},
               {"c:\\a.tx", 0}, {"+:\\a.txt", uint16_t(file - 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Hits move the current record from case to case, so the position that a miss must leave alone
    // is taken anew each time.
    FarPtr before = D().text.files.currentRecord;
    EXPECT_EQ(FindRecord(c.name), c.found);
    if (c.found) {
      EXPECT_EQ(CurrentName(), c.name);
    } else {
      EXPECT_EQ(D().text.files.currentRecord, before);
    }
  }
}

TEST_F(FileRing, FindOrAddRecordKeepsFilesAndBuffersApart) {
  uint16_t scrap = AddRecord("name", kScrapKind);
  uint16_t file = AddRecord("c:\\a.txt", kFileKind);
  // A name that exists as the other kind gives 0, and the current record stays where it was.
  EXPECT_EQ(FindOrAddRecord("c:\\a.txt", kScrapKind), 0);
  EXPECT_EQ(Cur().fileNumber, file);
  StepFile(0);
  EXPECT_EQ(FindOrAddRecord("name", kFileKind), 0);
  EXPECT_EQ(Cur().fileNumber, file);
  EXPECT_EQ(FindOrAddRecord("name", kScrapKind), scrap);
  EXPECT_EQ(FindOrAddRecord("+:\\a.txt", kScrapKind), file - 1);  // buffers of both kinds
  EXPECT_EQ(FindOrAddRecord("c:\\a.txt", kFileKind), file);
  uint16_t records = D().text.files.recordCount;
  EXPECT_GT(FindOrAddRecord("c:\\b.txt", kFileKind), file);
  // A new file brings its companion along, hence two more records.
  EXPECT_EQ(D().text.files.recordCount, records + 2);
}

TEST_F(FileRing, SwitchingCommitsTheLineAndLoadsTheOther) {
  uint16_t a = AddFile("c:\\a.txt", {"a1", "a2"});
  uint16_t b = AddFile("c:\\b.txt", {"b1", "b2", "b3"});
  MoveToLine(3);
  SelectRecord(a);
  EXPECT_EQ(Buffer(), "a1");
  MoveToLine(2);
  Type("changed");
  SelectRecord(b);
  EXPECT_EQ(Cur().lineNumber, 3);
  EXPECT_EQ(Buffer(), "b3");
  EXPECT_FALSE(Cur().modified);
  // The flag belongs to a, which is no longer current, so the records of the other files have to
  // be looked at as well.
  EXPECT_TRUE(AnyFileModified());
  StepFile(0);
  EXPECT_EQ(Cur().fileNumber, a);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"a1", "changed"}));
  EXPECT_EQ(Buffer(), "changed");
  EXPECT_TRUE(Cur().modified);
}

TEST_F(FileRing, SwitchingStopsMarkingAndDropsAnEmptyBlock) {
  uint16_t a = AddFile("c:\\a.txt", {"a1", "a2"});
  uint16_t b = AddFile("c:\\b.txt", {"b1"});
  // This block runs from 1, 1 to 1, 3 and so has content. Leaving its file ends the extending, but
  // the block stays marked and still belongs to b.
  D().text.block = BlockState{b, 0, kCharBlock, 1, 1, 1, 3, 1, 1, 1};
  SelectRecord(a);
  EXPECT_EQ(D().text.block.fileId, b);
  EXPECT_FALSE(D().text.block.extending);
  EXPECT_TRUE(D().text.block.marked);
  // Start and end are both 2, 2, so nothing is inside, and switching away clears the file number
  // and type.
  D().text.block = BlockState{a, 0, kCharBlock, 2, 2, 2, 2, 2, 2, 1};
  SelectRecord(b);
  EXPECT_EQ(D().text.block.fileId, 0);
  EXPECT_EQ(D().text.block.type, kNoBlock);
}

TEST_F(FileRing, AnyFileModifiedCountsOnlyFiles) {
  AddRecord("++sys1++", kScrapKind);
  Cur().modified = 1;
  AddFile("c:\\a.txt", {"x"});
  EXPECT_FALSE(AnyFileModified());
  Cur().modified = 1;  // the current-file state counts before it is saved
  EXPECT_TRUE(AnyFileModified());
}

TEST_F(FileRing, RemovingTheCurrentFileMakesThePreviousFileCurrent) {
  AddRecord("++sys1++", kScrapKind);
  // Far memory in use with the scrap buffer alone. Once both files and their companions are gone
  // the total must be back at this figure, which shows that their lines and records were freed.
  uint32_t empty = rt::FarTotal(ed::prog());
  uint16_t a = AddFile("c:\\a.txt", {"a1"});
  uint16_t b = AddFile("c:\\b.txt", {"b1", "b2"});
  D().text.block = BlockState{b, 1, kLineBlock, 1, 1, 2, 513, 1, 1, 0};
  // Text not yet stored in b must vanish with it and not turn up in the line buffer of a, which
  // becomes current.
  Type("unsaved");
  uint16_t records = D().text.files.recordCount;
  RemoveRecord(b);
  EXPECT_EQ(Cur().fileNumber, a);
  EXPECT_EQ(Buffer(), "a1");
  EXPECT_EQ(D().text.block.fileId, 0);
  // Removing a file takes out one record only. Its companion stays in the ring until it is removed
  // by its own number, so 5 records become 4 here.
  EXPECT_EQ(D().text.files.recordCount, records - 1);
  EXPECT_EQ(D().text.files.fileCount, 1);
  EXPECT_EQ(FindRecord("c:\\b.txt"), 0);
  RemoveRecord(b - 1);  // its companion: nothing else changes
  EXPECT_EQ(Cur().fileNumber, a);
  RemoveRecord(a - 1);
  RemoveRecord(a);  // the last file: the scrap buffer is what is left
  EXPECT_EQ(CurrentName(), "++sys1++");
  EXPECT_EQ(D().text.files.fileCount, 0);
  EXPECT_EQ(D().text.files.recordCount, 1);
  EXPECT_EQ(rt::FarTotal(ed::prog()), empty);
  // With the last record gone the current pointer is null, and there is no ring left to walk.
  RemoveRecord(Cur().fileNumber);
  EXPECT_TRUE(D().text.files.currentRecord.isNull());
  EXPECT_EQ(D().text.files.recordCount, 0);
}

TEST_F(FileRing, RemovingAnotherRecordKeepsTheCurrentOne) {
  uint16_t a = AddFile("c:\\a.txt", {"a1"});
  AddFile("c:\\b.txt", {"b1"});
  Type("typed");
  RemoveRecord(a);
  EXPECT_EQ(CurrentName(), "c:\\b.txt");
  EXPECT_EQ(Buffer(), "typed");
  // Removing some other record neither stores nor reloads the line being edited.
  EXPECT_TRUE(D().text.line.dirty);
  // The companion of a.txt outlives its file here too.
  EXPECT_EQ(Ring(), (std::vector<std::string>{"c:\\b.txt", "+:\\a.txt", "+:\\b.txt"}));
}

TEST_F(FileRing, NamesAreWrittenDownAsCompleteLowerCase83Paths) {
  std::filesystem::create_directories(dir + "/sub/deeper");
  Regs r;
  // DOS function 3Bh changes the current directory to the path at DS:DX. The directory must exist,
  // and the names without a root below are completed from it.
  r.ah() = 0x3B;
  std::strcpy(D().text.files.dosName, "c:\\sub");
  r.ds = ed::Near(D().text.files.dosName).seg;
  r.dx = ed::Near(D().text.files.dosName).off;
  ASSERT_EQ(ErrorOf(rt::DosCall(ed::prog(), r)), 0);
  std::string longPath = "c:";
  for (int i = 0; i < 10; ++i) longPath += "\\abcdefgh";  // 92 characters
  // Too many .. steps stop at the root, and each part is cut to 8 and 3 characters:
  // VeryLongName.Text becomes verylong.tex. The longest path accepted is 99 characters, which with
  // its closing zero fills the 100 bytes of out; one more is refused.
  struct Case {
    std::string in;
    bool ok;
    std::string out;
  } cases[] = {
      {"File.TXT", true, "c:\\sub\\file.txt"},
      {"deeper/x.c", true, "c:\\sub\\deeper\\x.c"},
      {"..\\top.h", true, "c:\\top.h"},
      {"..\\..\\..\\top.h", true, "c:\\top.h"},
      {"C:\\Dir\\.\\Other\\..\\name.pas", true, "c:\\dir\\name.pas"},
      {"c:/VeryLongName.Text", true, "c:\\verylong.tex"},
      {"c:\\LongDirectory\\Long.Extension", true, "c:\\longdire\\long.ext"},
      {"c:name", true, "c:\\sub\\name"},
      {"*.*", true, "c:\\sub\\*.*"},
      {longPath + "\\abcdef", true, longPath + "\\abcdef"},  // 99 characters
      {longPath + "\\abcdefg", false, ""},
      {"q:\\x.txt", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    char out[100] = "untouched";
    EXPECT_EQ(WriteDownFileName(c.in.c_str(), out), c.ok);
    if (c.ok) {
      EXPECT_EQ(std::string(out), c.out);
    }
  }
}

TEST_F(FileRing, ResolveFileNameTellsWhetherTheFileExists) {
  std::filesystem::create_directories(dir + "/docs");
  std::ofstream(dir + "/here.txt") << "x";
  // Result 0 is an existing file, 1 a missing one and 2 a directory or a pattern. An unknown drive
  // also gives 1, and its name is not compared.
  struct Case {
    const char* in;
    int result;
    const char* out;
  } cases[] = {
      {"HERE.TXT", 0, "c:\\here.txt"},
      {"missing.txt", 1, "c:\\missing.txt"},
      // The picklist opens for these; no key comes, so it is left.
      {"docs", 2, "c:\\docs\\*.*"},
      {"c:\\", 2, "c:\\*.*"},
      {"*.txt", 2, "c:\\*.txt"},
      {"q:\\x", 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // The name is completed in place, so it needs a writable buffer with room to grow: docs
    // becomes c:\docs\*.*.
    char name[100];
    std::strcpy(name, c.in);
    EXPECT_EQ(ResolveFileName(name), c.result);
    if (c.out) {
      EXPECT_EQ(std::string(name), c.out);
    }
  }
}

TEST_F(FileRing, TabWidthsAndTheCLikeFlagFollowTheExtension) {
  std::strcpy(cfg().TabTable[5].Extension, ".TXT");  // an entry of the configuration program
  cfg().TabTable[5].PhysicalTabWidth = 2;
  cfg().TabTable[5].CursorTabWidth = 3;
  // The two defaults differ, so a mix-up of physical and cursor width would show.
  cfg().PhysicalTabWidth = 8;
  cfg().CursorTabWidth = 6;
  // Widths ignore the case of the extension, but the C-like flag does not: X.C gets 4 and 4 like
  // x.c, yet is not C-like. A dot in a directory name is no extension, so c:\dir.c\readme takes
  // the defaults 8 and 6.
  struct Case {
    const char* name;
    uint8_t cMode;
    uint16_t physical, cursor;
    bool cLike;
  } cases[] = {
      {"c:\\x.c", 1, 4, 4, true},       {"c:\\X.C", 1, 4, 4, false},
      {"c:\\x.Pas", 1, 2, 2, false},    {"c:\\x.asm", 1, 8, 8, false},
      {"c:\\notes.txt", 1, 2, 3, false}, {"c:\\x.hpp", 1, 8, 6, true},
      {"c:\\x.cp", 1, 8, 6, false},     {"c:\\x.pp", 1, 8, 6, false},
      {"c:\\x.h", 0, 8, 8, false},      {"c:\\dir.c\\readme", 1, 8, 6, false},
      {"++sys1++", 1, 8, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CMode has to be set before the record is added, because the settings are worked out then.
    cfg().CMode = c.cMode;
    AddRecord(c.name, kFileKind);
    EXPECT_EQ(Cur().physicalTabWidth, c.physical);
    EXPECT_EQ(Cur().cursorTabWidth, c.cursor);
    EXPECT_EQ(bool(Cur().cLike), c.cLike);
  }
  // An .asm file starts with cursor width 8 and no C-like flag, so the 6 and the flag seen below
  // can only come from applying the settings again.
  AddRecord("c:\\x.asm", kFileKind);
  std::strcpy(Cur().name, "c:\\x.cxx");  // a new name takes its extension's settings
  ApplyExtensionSettings();
  EXPECT_EQ(Cur().physicalTabWidth, 8);
  EXPECT_EQ(Cur().cursorTabWidth, 6);
  EXPECT_TRUE(Cur().cLike);
}

TEST_F(FileRing, CommandLineNamesAreRememberedWhileTheyFit) {
  std::string fifty(50, 'a'), fortyEight(48, 'b');
  RememberFileName("one.c");
  RememberFileName("two.c");
  EXPECT_EQ(std::string(D().text.files.rememberedName), "one.c two.c");
  // Filling the list directly sets its length exactly: 50 characters, a space and 48 more make 99,
  // the most that fits.
  std::strcpy(D().text.files.rememberedName, fifty.c_str());
  RememberFileName(fortyEight.c_str());  // 99 characters
  EXPECT_EQ(std::string(D().text.files.rememberedName), fifty + " " + fortyEight);
  // A space and one letter would make 101, so the name is dropped whole and the list stays as it
  // was.
  RememberFileName("x");
  EXPECT_EQ(std::string(D().text.files.rememberedName), fifty + " " + fortyEight);
  D().text.files.rememberedName[0] = 0;
  // A single name of 100 characters is too long even for an empty list, and no part of it is kept.
  RememberFileName(std::string(100, 'c').c_str());
  EXPECT_EQ(std::string(D().text.files.rememberedName), "");
}

}  // namespace
