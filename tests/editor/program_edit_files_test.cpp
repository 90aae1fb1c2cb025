// EditFiles over the file ring, for lists without wildcards and without bad names.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/commands/files/edit_files.h"
#include "tests/editor/editor_fixture.h"
#include "tests/case_name.h"

namespace {

class EditFilesTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    ASSERT_NE(AddRecord("++sys1++", kScrapKind), 0);
    for (const char* name : {"a.txt", "prog.doc", "both.c", "both.h"}) make(name);
  }
  void make(const std::string& name) { std::ofstream(dir + "/" + name) << "x\r\n"; }

  // Runs EditFiles on a copy of the list in the data segment.
  int16_t edit(const std::string& list, bool fromPrompt) {
    char* buffer = D().base.loop.tail;
    std::snprintf(buffer, sizeof D().base.loop.tail, "%s", list.c_str());
    return EditFiles(buffer, fromPrompt);
  }

  // The names of the normal files, in ring order from the current record on.
  std::vector<std::string> files() {
    std::vector<std::string> names;
    SaveCurrentFile();
    FarPtr start = D().text.files.currentRecord, p = start;
    do {
      const FileRecord& f = ed::Far<FileRecord>(p);
      if (f.kind == kFileKind) names.push_back(f.name);
      p = f.next;
    } while (!(p == start) && names.size() < 100);
    return names;
  }
};

struct ListCase {
  const char* list;
  std::vector<std::string> ring;  // from the current file on
  std::string remembered;
};

class EditFilesList : public EditFilesTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(EditFilesList, NamesBecomeFilesAndTheFirstIsCurrent) {
  const ListCase& c = GetParam();
  EXPECT_EQ(edit(c.list, false), 0);
  EXPECT_EQ(files(), c.ring);
  EXPECT_EQ(D().text.files.fileCount, c.ring.size());
  EXPECT_STREQ(D().text.files.rememberedName, c.remembered.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    EditFiles, EditFilesList,
    ::testing::Values(
        ListCase{"a.txt", {"c:\\a.txt"}, "a.txt"},
        ListCase{"  a.txt\tnew.txt  ", {"c:\\a.txt", "c:\\new.txt"}, "a.txt new.txt"},
        ListCase{"new.txt a.txt", {"c:\\new.txt", "c:\\a.txt"}, "new.txt a.txt"},
        ListCase{"A.TXT a.txt .\\a.txt", {"c:\\a.txt"}, "A.TXT a.txt .\\a.txt"},
        // A name without an extension takes the first default extension that exists.
        ListCase{"prog", {"c:\\prog.doc"}, "prog"},
        ListCase{"both", {"c:\\both.c"}, "both"},
        ListCase{"nothing", {"c:\\nothing"}, "nothing"},
        // Options of the command line are no names; a word of two characters is one.
        ListCase{"-n12 /Lmacros.mac a.txt -e", {"c:\\a.txt", "c:\\-e"}, "a.txt -e"}),
    [](const auto& info) { return caseName(info.param.list, info.index); });

TEST_F(EditFilesTest, NewFilesAreMarkedAndLeaveNothingOnDisk) {
  make("old.txt");
  EXPECT_EQ(edit("old.txt new.txt", false), 0);
  EXPECT_EQ(D().text.files.current.newFile, 0);
  EXPECT_STREQ(D().text.files.current.name, "c:\\old.txt");
  StepFile(0);
  EXPECT_STREQ(D().text.files.current.name, "c:\\new.txt");
  EXPECT_EQ(D().text.files.current.newFile, 1);
  EXPECT_FALSE(std::filesystem::exists(dir + "/new.txt"));
}

TEST_F(EditFilesTest, FromThePromptNothingIsRememberedAndDashesAreNames) {
  EXPECT_EQ(edit("-nfile", true), 0);
  EXPECT_STREQ(D().text.files.current.name, "c:\\-nfile");
  EXPECT_STREQ(D().text.files.rememberedName, "");
}

TEST_F(EditFilesTest, AnEmptyListMakesNoFile) {
  for (const char* list : {"", "   ", "\t"}) {
    EXPECT_EQ(edit(list, false), kEditFilesNoFile) << '"' << list << '"';
    EXPECT_EQ(D().text.files.fileCount, 0);
  }
}

}  // namespace
