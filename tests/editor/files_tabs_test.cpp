// Tabs through loading, editing and saving a file of the host: lines are stored as read and
// shown expanded at the file's physical width; a line the user edited is written back with the
// tabs the edit left alone (blanks where it changed them), or compressed into tabs while TabsOut
// is on; lines not edited keep their bytes.
#include <string>
#include <vector>

#include "tests/editor/files_scenario.h"

namespace {

using TabsRoundTrip = FileScenario;

TEST_F(TabsRoundTrip, EditedLinesFollowTheOptionsOthersKeepTheirBytes) {
  const std::vector<std::string> lines = {"\tone", "        two", "ab\tc",
                                          "    s = \"a       b\";", "        five"};
  // Line 1 and 2 get a character at their end, line 4 a Tab and a character in front.
  const char* keys = "<End> x <Down> <End> y <Down> <Down> <Home> <Tab> z <Ctrl-K> s";
  struct Case {
    const char* what;
    const char* name;  // ".c": physical and cursor tab width 4; ".txt": 8
    uint8_t tabsOut, tabsExpand;
    std::string shown;  // the first line in the line buffer after loading
    std::vector<std::string> saved;
  };
  const Case cases[] = {
      {"width 4, the tabs the edit left alone kept", "t.c", 0, 1, "    one",
       {"\tonex", "        twoy", "ab\tc", "    z    s = \"a       b\";", "        five"}},
      {"width 4, tabs written, none behind a quote", "t.c", 1, 1, "    one",
       {"\tonex", "\t\ttwoy", "ab\tc", "\tz\t s = \"a       b\";", "        five"}},
      {"width 8, tabs written", "t.txt", 1, 1, "        one",
       {"\tonex", "\ttwoy", "ab\tc", "\tz    s = \"a       b\";", "        five"}},
      {"not expanded: tabs stay tabs, Tab types one", "t.txt", 0, 0, "\tone",
       {"\tonex", "        twoy", "ab\tc", "\tz    s = \"a       b\";", "        five"}},
      {"not expanded, tabs written up to the first tab", "t.txt", 1, 0, "\tone",
       {"\tonex", "\ttwoy", "ab\tc", "\tz    s = \"a       b\";", "        five"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    std::string file;
    for (const std::string& l : lines) file += l + "\r\n";
    writeFile(c.name, file);
    registerWithConfig([&](ConfigArea& a) {
      a.TabsOut = c.tabsOut;
      a.TabsExpand = c.tabsExpand;
      a.MakeBackups = 0;
    });
    atIdle([&] {
      EXPECT_EQ(storedLines(), lines);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(D().text.line.text), D().text.line.length),
                c.shown);
      type(keys);
    });
    atIdle([&] {
      EXPECT_EQ(D().text.files.current.modified, 0);
      std::string saved;
      for (const std::string& l : c.saved) saved += l + "\r\n";
      EXPECT_EQ(readFile(c.name), saved);
    });
    EXPECT_EQ(run(c.name), 0);
  }
}

}  // namespace
