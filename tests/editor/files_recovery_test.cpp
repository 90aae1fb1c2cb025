// Recovery copies: a session that ends with unsaved changes keeps the text of each changed
// file in the swap directory, and the next start says where.
#include <sys/stat.h>

#include <map>
#include <string>

#include "editor/files/recovery.h"
#include "tests/editor/files_scenario.h"

namespace {

class Recovery : public FileScenario {
 protected:
  // The recovery copies in the directory: the name each one's name file holds (empty when
  // there is none), with the copy's text, by number.
  std::map<int, std::pair<std::string, std::string>> copies() {
    std::map<int, std::pair<std::string, std::string>> found;
    for (int n = 1; n <= 99; ++n) {
      char copy[16], name[16];
      std::snprintf(copy, sizeof copy, "pelmatsr.r%02d", n);
      std::snprintf(name, sizeof name, "pelmatsr.n%02d", n);
      if (fileExists(copy)) found[n] = {fileExists(name) ? readFile(name) : "", readFile(copy)};
    }
    return found;
  }
  int modeOf(const std::string& name) {
    struct stat st {};
    if (stat((dir + "/" + name).c_str(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
  }
};

TEST_F(Recovery, EachChangedFileIsKeptBesideItsNameAndNothingIsReplaced) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) writeFile(name, std::string(name) + "\r\n");
  // A file of the user's where the first copy would go.
  writeFile("pelmatsr.r01", "mine\r\n");
  // a.txt changed and left, c.txt changed on the cursor line (not yet written back to its
  // line record); b.txt as loaded.
  atIdle([&] { type("x <Alt-N> <Alt-N> z"); });
  EXPECT_EQ(run("a.txt b.txt c.txt", true), 0);

  EXPECT_EQ(readFile("pelmatsr.r01"), "mine\r\n");
  auto kept = copies();
  kept.erase(1);
  std::map<std::string, std::string> byName;
  for (const auto& [number, copy] : kept) {
    char copyName[16], nameFile[16];
    std::snprintf(copyName, sizeof copyName, "pelmatsr.r%02d", number);
    std::snprintf(nameFile, sizeof nameFile, "pelmatsr.n%02d", number);
    EXPECT_EQ(modeOf(copyName), 0600) << copyName;
    EXPECT_EQ(modeOf(nameFile), 0600) << nameFile;
    byName[copy.first] = copy.second;
  }
  std::map<std::string, std::string> expected = {{"c:\\a.txt\r\n", "xa.txt\r\n"}, {"c:\\c.txt\r\n", "zc.txt\r\n"}};
  EXPECT_EQ(byName, expected);
  EXPECT_EQ(kept.size(), 2u);
  // The files themselves are as they were.
  EXPECT_EQ(readFile("a.txt"), "a.txt\r\n");
  EXPECT_EQ(readFile("c.txt"), "c.txt\r\n");
  // No swap file is left.
  EXPECT_FALSE(fileExists("pelmatsr.sw1"));
  EXPECT_FALSE(fileExists("pelmatsr.sw3"));
}

TEST_F(Recovery, AUserWhoLeavesTheEditorIsNotGivenCopies) {
  writeFile("a.txt", "a.txt\r\n");
  atIdle([&] { type("x"); });
  EXPECT_EQ(run("a.txt", false), 0);
  EXPECT_TRUE(copies().empty());
  EXPECT_FALSE(fileExists("pelmatsr.n01"));
}

TEST_F(Recovery, TheNextStartSaysWhereEachCopyIs) {
  writeFile("pelmatsr.r01", "kept\r\n");
  writeFile("pelmatsr.n01", "c:\\work\\notes.txt\r\n");
  writeFile("pelmatsr.r02", "no name\r\n");           // its name file is gone
  writeFile("pelmatsr.r03", "odd name\r\n");
  writeFile("pelmatsr.n03", "\x1b]0;title\a\r\n");    // bytes that are no file name
  writeFile("pelmatsr.n04", "c:\\gone.txt\r\n");      // the user removed its copy
  EXPECT_EQ(run(""), 0);
  const std::string lines = "Going resident.  Hotkey is <Alt Q>\r\n"
                            "Unsaved text of c:\\work\\notes.txt is kept in c:\\pelmatsr.r01\r\n"
                            "Unsaved text is kept in c:\\pelmatsr.r02\r\n"
                            "Unsaved text is kept in c:\\pelmatsr.r03\r\n";
  EXPECT_NE(console().find(lines), std::string::npos) << console();
  EXPECT_EQ(console().find("gone"), std::string::npos) << console();
  EXPECT_FALSE(fileExists("pelmatsr.n04"));
  EXPECT_TRUE(fileExists("pelmatsr.n01"));
  EXPECT_EQ(readFile("pelmatsr.r01"), "kept\r\n");
}

TEST(RecoveredName, OnlyAPlainFirstLineIsAName) {
  struct Case {
    std::string bytes;
    std::string name;
  };
  const Case cases[] = {
      {"c:\\notes.txt\r\n", "c:\\notes.txt"},
      {"c:\\notes.txt", "c:\\notes.txt"},
      {"c:\\a.txt\nc:\\b.txt\r\n", "c:\\a.txt"},
      {"", ""},
      {"\r\n", ""},
      {"c:\\a b.txt\r\n", ""},
      {"c:\\\x1b[2J\r\n", ""},
      {"c:\\caf\xe9.txt\r\n", ""},
      {"c:\\" + std::string(96, 'x') + "\r\n", "c:\\" + std::string(96, 'x')},
      {"c:\\" + std::string(97, 'x') + "\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    char out[100];
    std::memset(out, '#', sizeof out);
    size_t n = RecoveredName(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), out);
    EXPECT_EQ(n, c.name.size());
    EXPECT_EQ(std::string(out), c.name);
  }
}

}  // namespace
