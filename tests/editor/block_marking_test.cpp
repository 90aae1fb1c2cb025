// Marking a block as the user does it: the four kinds, the corners one at a time, a word,
// stretching a fixed block, and shifting the block's lines sideways.
#include "editor/base/commands.h"
#include "tests/editor/edit_scenario.h"

namespace {

// Makes the two closures a table row needs: marked sets a block up before the keys are played,
// block checks it afterwards. Both capture by value because they run after the helper has
// returned.
class BlockMarking : public EditScenario {
 protected:
  // The block ends as given, of this kind.
  std::function<void()> block(uint8_t type, int bl, int bc, int el, int ec) {
    return [=, this] {
      EXPECT_EQ(D().text.block.type, type) << "kind";
      expectBlock(bl, bc, el, ec);
      // Still set if the keys had opened a mark without closing it.
      EXPECT_EQ(D().text.block.extending, 0) << "still marking";
    };
  }
  std::function<void(ConfigArea&, FileRecord&)> marked(uint8_t type, int bl, int bc, int el,
                                                       int ec) {
    return [=, this](ConfigArea&, FileRecord&) { markBlock(type, bl, bc, el, ec); };
  }
};

TEST_F(BlockMarking, KindsCornersAndWords) {
  // Gives kCharBlock1, the kind with the exclusive end, a key that opens and closes the mark as
  // Alt-A does for kCharBlock.
  bind({{"Shift-F10", cmd::MarkStream}});
  const std::vector<std::string> two = {"abcdefgh", "ijklmnop", "qrstuvwx"};
  // A row gives the text, the cursor and the keys, then the text, cursor and result expected, then
  // setup and check; {} stands for unchanged text. End columns are exclusive: going from column 2
  // to 5, kCharBlock takes in the character under the cursor and ends at 6, while kCharBlock1 ends
  // at 5. A line block ends at 513, one past column 512. Marking backwards keeps the anchor's
  // character, so 3:4 up to 1:4 ends at 3:5.
  runCases({
      {"inclusive: four characters", two, {1, 2}, "<Alt-A> <Right> <Right> <Right> <Alt-A>", {},
       {1, 5}, 1, nullptr, block(kCharBlock, 1, 2, 1, 6)},
      {"exclusive: three", two, {1, 2}, "<Shift-F10> <Right> <Right> <Right> <Shift-F10>", {}, {1, 5}, 1,
       nullptr, block(kCharBlock1, 1, 2, 1, 5)},
      {"a line twice on one line", two, {2, 4}, "<Alt-L> <Alt-L>", {}, {2, 4}, 1, nullptr,
       block(kLineBlock, 2, 1, 2, 513)},
      {"marking backwards", two, {3, 4}, "<Alt-A> <Up> <Up> <Alt-A>", {}, {1, 4}, 1, nullptr,
       block(kCharBlock, 1, 4, 3, 5)},
      {"column left of the anchor", two, {1, 5}, "<Alt-K> <Left> <Left> <Down> <Alt-K>", {},
       {2, 3}, 1, nullptr, block(kColumnBlock, 1, 3, 2, 6)},
      {"column past the line ends", {"ab", "", "abcdefgh"}, {1, 6}, "<Alt-K> <Down> <Down> <Right> <Alt-K>",
       {}, {3, 7}, 1, nullptr, block(kColumnBlock, 1, 6, 3, 8)},
      {"outside a fixed block: stretched", two, {3, 2}, "<Alt-A>", {}, {3, 2}, 1,
       marked(kCharBlock, 1, 2, 1, 5), block(kCharBlock, 1, 2, 3, 3)},
      {"inside it: a new one starts", two, {1, 3}, "<Alt-A> <Right> <Alt-A>", {}, {1, 4}, 1,
       marked(kCharBlock, 1, 2, 1, 6), block(kCharBlock, 1, 3, 1, 5)},
      {"a line mark turns a column block into lines", two, {3, 1}, "<Alt-L>", {}, {3, 1}, 1,
       marked(kColumnBlock, 1, 2, 2, 4), block(kLineBlock, 1, 1, 3, 513)},
      {"corners one at a time", two, {1, 3}, "<F7> <Down> <F8>", {}, {2, 3}, 1, nullptr,
       block(kCharBlock1, 1, 3, 2, 3)},
      {"the end before the begin: empty", two, {2, 3}, "<F7> <Up> <F8>", {}, {1, 3}, 1, nullptr,
       [this] { EXPECT_FALSE(BlockNonEmpty()); }},
      {"a word from its middle", {"foo barbaz qux"}, {1, 7}, "<Ctrl-K> t", {}, {1, 7}, 1, nullptr,
       block(kCharBlock1, 1, 5, 1, 11)},
      {"a word at column 1", {"foo bar"}, {1, 2}, "<Ctrl-K> t", {}, {1, 2}, 1, nullptr,
       block(kCharBlock1, 1, 1, 1, 4)},
      {"no word under the cursor: the block stays", {"foo bar"}, {1, 4}, "<Ctrl-K> t", {}, {1, 4},
       0, marked(kLineBlock, 1, 1, 1, 513), block(kLineBlock, 1, 1, 1, 513)},
      {"typing in front of a column block leaves its columns", two, {1, 1}, "x", {"xabcdefgh", two[1], two[2]},
       {1, 2}, 1, marked(kColumnBlock, 1, 3, 2, 5), block(kColumnBlock, 1, 3, 2, 5)},
      {"typing in front of a character block moves its begin", two, {1, 1}, "x",
       {"xabcdefgh", two[1], two[2]}, {1, 2}, 1, marked(kCharBlock, 1, 3, 2, 5),
       block(kCharBlock, 1, 4, 2, 5)},
  });
}

TEST_F(BlockMarking, ShiftSideways) {
  const std::vector<std::string> lines = {" a", "xb", "cc", "dd"};
  auto elsewhere = [this](ConfigArea&, FileRecord&) {
    D().text.block.fileId = 999;  // a file that is not current
    D().text.block.type = kLineBlock;
    D().text.block.beginLine = 1, D().text.block.endLine = 3;
  };
  // A column shift works inside the rectangle. With columns 2 to 4 of "abcdefg", left drops b and
  // puts a blank in column 4, giving "acd efg"; right puts a blank in column 2 and drops d, giving
  // "a bcefg". A character block that ends at column 1 holds nothing of its end line, so that line
  // stays. With the cursor outside the block the shift falls back to the cursor line.
  runCases({
      {"left: the first character of every line, blank or not", lines, {2, 1}, "<Shift-F7>",
       {"a", "b", "c", "dd"}, {2, 1}, 1, marked(kLineBlock, 1, 1, 3, 513)},
      {"right", lines, {1, 2}, "<Shift-F8>", {"  a", " xb", lines[2], lines[3]}, {1, 2}, 1,
       marked(kLineBlock, 1, 1, 2, 513)},
      {"a character block ending at column 1 leaves its end line", {"ab", "cd", "ef"}, {1, 1},
       "<Shift-F8>", {" ab", "cd", "ef"}, {1, 1}, 1, marked(kCharBlock1, 1, 1, 2, 1)},
      {"column left: the text right of the block stays", {"abcdefg", "ab", "abcd"}, {1, 1},
       "<Shift-F7>", {"acd efg", "a", "acd"}, {1, 1}, 1, marked(kColumnBlock, 1, 2, 3, 5)},
      {"column right", {"abcdefg", "ab", "abcd"}, {2, 1}, "<Shift-F8>",
       {"a bcefg", "a b", "a bc"}, {2, 1}, 1, marked(kColumnBlock, 1, 2, 3, 5)},
      {"outside the block: the cursor line only", lines, {4, 1}, "<Shift-F8>",
       {lines[0], lines[1], lines[2], " dd"}, {4, 1}, 1, marked(kLineBlock, 1, 1, 2, 513)},
      {"the block in another file: the cursor line only", lines, {2, 1}, "<Shift-F8>",
       {lines[0], " xb", lines[2], lines[3]}, {2, 1}, 1, elsewhere},
  });
}

}  // namespace
