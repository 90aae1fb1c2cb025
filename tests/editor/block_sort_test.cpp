// Sort: the lines of a column block ordered by the text in its columns.
#include "editor/base/commands.h"
#include "tests/editor/edit_scenario.h"

namespace {

class BlockSort : public EditScenario {
 protected:
  std::function<void(ConfigArea&, FileRecord&)> columns(int bl, int bc, int el, int ec) {
    return [=, this](ConfigArea&, FileRecord&) { markBlock(kColumnBlock, bl, bc, el, ec); };
  }
};

TEST_F(BlockSort, ByTheBlockColumns) {
  runCases({
      {"only the block's lines, by its columns", {"zz9", "a.c", "b.a", "c.b", "aa0"}, {1, 1},
       "<Shift-F3>", {"zz9", "b.a", "c.b", "a.c", "aa0"}, {1, 1}, 1, columns(2, 3, 4, 4),
       [this] { expectBlock(2, 3, 4, 4); }},
      {"a short line sorts as blanks, before printable keys", {"xx!", "xxb", "x", "xxa"}, {2, 2},
       "<Shift-F3>", {"x", "xx!", "xxa", "xxb"}, {2, 2}, 1, columns(1, 3, 4, 4)},
      {"equal keys keep their order", {"1 k", "2 a", "3 k", "4 a"}, {1, 1}, "<Shift-F3>",
       {"2 a", "4 a", "1 k", "3 k"}, {1, 1}, 1, columns(1, 3, 4, 4)},
      {"upper case before lower case, digits first, bytes unsigned", {"b", "\xe9", "B", "1", "a"},
       {1, 1}, "<Shift-F3>", {"1", "B", "a", "b", "\xe9"}, {1, 1}, 1, columns(1, 1, 5, 2)},
      {"the key is the columns the user sees, the lines keep their tabs",
       {"\tb", "        a", "c"}, {1, 1}, "<Shift-F3>", {"        a", "\tb", "c"}, {1, 1}, 1,
       [this](ConfigArea& c, FileRecord&) {
         // The tab shows b in column 9, level with the a of the second line, although it is the
         // second character of its line; the block therefore covers column 9.
         c.TabsExpand = 1;
         c.TabsOut = 1;
         markBlock(kColumnBlock, 1, 9, 2, 10);
       },
       [this] { EXPECT_EQ(D().base.config.TabsOut, 1); }},
      {"a block that is not a column block", {"b", "a"}, {1, 1}, "<Shift-F3>", {}, {1, 1}, 0,
       [this](ConfigArea&, FileRecord&) { markBlock(kLineBlock, 1, 1, 2, 513); }},
      {"no block", {"b", "a"}, {1, 1}, "<Shift-F3>", {}, {1, 1}, 0},
      {"with two windows nothing happens", {"b", "a"}, {1, 1}, "<Ctrl-O> h <Shift-F3>", {},
       {1, 1}, -1, columns(1, 1, 2, 2)},
  });
}

}  // namespace
