// Block transfers as the user meets them: copy, cut and paste of each kind, the moves and
// copies through the work buffer, deletion into the UnKill buffer, the named buffers, a block
// in another file, and far memory running out halfway through a copy.
#include "editor/base/commands.h"
#include "editor/model/file_ring.h"
#include "runtime/far_heap.h"
#include "tests/editor/edit_scenario.h"

namespace {

// Adds to the mark and check closures a reader for the lines of a ring record, so that buffers and
// files that are not current can be compared too.
class BlockScrap : public EditScenario {
 protected:
  std::function<void(ConfigArea&, FileRecord&)> marked(uint8_t type, int bl, int bc, int el,
                                                       int ec) {
    return [=, this](ConfigArea&, FileRecord&) { markBlock(type, bl, bc, el, ec); };
  }
  std::function<void()> block(int bl, int bc, int el, int ec) {
    return [=, this] {
      // Asked as well because line and column say nothing about which file the block is in.
      EXPECT_TRUE(BlockInCurrentFile());
      expectBlock(bl, bc, el, ec);
    };
  }
  static std::function<void()> noBlock() {
    return [] { EXPECT_FALSE(BlockNonEmpty()); };
  }
  // The lines of a ring record.
  std::vector<std::string> linesOf(FarPtr record) {
    FileRecord& f = FileRecordAt(record);
    std::vector<std::string> lines;
    // head is an anchor in front of the text: the first line is the one behind it, and lineCount
    // ends the walk.
    FarPtr p = ed::Far<LineRecord>(f.head).next;
    for (int n = 0; n < f.lineCount; ++n, p = ed::Far<LineRecord>(p).next) {
      // The top bit of length is not part of the count and is masked off.
      uint16_t length = ed::Far<LineRecord>(p).length & 0x7FFF;
      std::string s = pc.mem.readString(LineTextOf(p).linear(), length);
      // Holds the string to the recorded length whatever readString returned, so missing text
      // shows up as NULs in the comparison.
      s.resize(length);
      lines.push_back(s);
    }
    return lines;
  }
};

TEST_F(BlockScrap, CutCopyPaste) {
  bind({{"Shift-F10", cmd::PasteOver}});
  const std::string a510(510, 'a');
  // The scrap outlives a row, so the order matters. The first row cuts "cdef" and "gh" from 1:3 to
  // 2:3; the second pastes them at column 2 of "xyz" and expects "xcdef" and "ghyz". Likewise the
  // rectangle of two rows "cde" is copied in one row and written over "123456" and "12" by
  // Shift-F10 in the next. With a510 the text copied to column 509 fills 509 to 512, and the two
  // a's pushed behind it fall off.
  runCases({
      {"cut from the middle of one line into the middle of another", {"abcdef", "ghijkl", "mn"},
       {3, 1}, "<Grey->", {"abijkl", "mn"}, {2, 1}, 1, marked(kCharBlock1, 1, 3, 2, 3), noBlock()},
      {"pasting it inside a line splits the line around it", {"xyz"}, {1, 2}, "<Grey*>",
       {"xcdef", "ghyz"}, {1, 2}, 1, nullptr, block(1, 2, 2, 3)},
      {"a block that takes its line's end leaves the rest on its own line", {"ab", "cd"}, {2, 2},
       "<Grey+> <Grey*>", {"ab", "cab", "d"}, {2, 2}, 1, marked(kCharBlock, 1, 1, 1, 4)},
      {"copy does not change the file", {"abc", "def"}, {1, 1}, "<Grey+>", {}, {1, 1}, 1,
       marked(kCharBlock, 1, 2, 2, 2),
       [this] {
         EXPECT_EQ(D().text.files.current.modified, 0);
         EXPECT_FALSE(BlockNonEmpty());
       }},
      {"a line block goes in below the cursor line", {"a", "b", "c"}, {2, 1}, "<Grey+> <Grey*>",
       {"a", "b", "a", "c"}, {2, 1}, 1, marked(kLineBlock, 1, 1, 1, 513), block(3, 1, 3, 513)},
      {"above it with SplitBeforeLinePaste", {"a", "b"}, {2, 1}, "<Grey+> <Grey*>",
       {"a", "a", "b"}, {2, 1}, 1,
       [this](ConfigArea& c, FileRecord&) {
         c.SplitBeforeLinePaste = 1;
         markBlock(kLineBlock, 1, 1, 1, 513);
       }},
      {"no block: nothing to copy", {"a", "b"}, {2, 1}, "<Grey+>", {}, {2, 1}, 0},
      {"no block with CopyLineWithoutBlock: the cursor line", {"a", "b"}, {2, 1},
       "<Grey+> <Grey*>", {"a", "b", "b"}, {2, 1}, 1,
       [](ConfigArea& c, FileRecord&) { c.CopyLineWithoutBlock = 1; }},
      {"a column block past the line ends", {"abcdef", "ab", "abcdef"}, {2, 1}, "<Grey->",
       {"abf", "ab", "abf"}, {2, 1}, 1, marked(kColumnBlock, 1, 3, 3, 6)},
      {"a column rectangle near the end of the file gets lines", {"abcdefg", "abcdefg", "xy"},
       {3, 2}, "<Grey+> <Grey*>", {"abcdefg", "abcdefg", "xcdey", " cde"}, {3, 2}, 1,
       marked(kColumnBlock, 1, 3, 2, 6), block(3, 2, 4, 5)},
      {"column text written over keeps longer lines", {"123456", "12"}, {1, 2}, "<Shift-F10>",
       {"1cde56", "1cde"}, {1, 2}, 1, nullptr, block(1, 2, 2, 5)},
      {"column text pushed across column 512 loses what falls off", {a510, "wxyz"}, {1, 509},
       "<Alt-C>", {std::string(508, 'a') + "wxyz", "wxyz"}, {1, 509}, 1,
       marked(kColumnBlock, 2, 1, 2, 5), block(1, 509, 1, 513)},
      {"a column block up to column 512", {std::string(512, 'b'), "c"}, {2, 1}, "<Grey->",
       {std::string(509, 'b'), "c"}, {2, 1}, 1, marked(kColumnBlock, 1, 510, 2, 513)},
  });
}

TEST_F(BlockScrap, MovesCopiesAndBuffers) {
  std::vector<std::string> forty;
  for (int i = 1; i <= 40; ++i) forty.push_back("line " + std::to_string(i));
  // Rows share the named buffer x: one stores "abc", the next gets it, and the third appends "def"
  // and gets both. The result belongs to the last command, so the store row expects 0 from asking
  // for X. A column block moved within itself lands as if taken out first: without "bcd" the line
  // is "aef", and inserting at column 3 gives "aebcdf".
  runCases({
      {"a character block moved into itself stays", {"abcdef"}, {1, 3}, "<Alt-M>", {}, {1, 2},
       1, marked(kCharBlock1, 1, 2, 1, 5), block(1, 2, 1, 5)},
      {"a line block moved onto itself goes below the next line", {"a", "b", "c"}, {2, 1},
       "<Alt-M>", {"c", "a", "b"}, {1, 1}, 1, marked(kLineBlock, 1, 1, 2, 513), block(2, 1, 3, 513)},
      {"a column block moved within itself goes to the cursor", {"abcdef", "ghijkl"}, {1, 3},
       "<Alt-M>", {"aebcdf", "gkhijl"}, {1, 3}, 1, marked(kColumnBlock, 1, 2, 2, 5),
       block(1, 3, 2, 6)},
      {"copy a block", {"abc", "def"}, {2, 4}, "<Alt-C>", {"abc", "defbc"}, {2, 4}, 1,
       marked(kCharBlock1, 1, 2, 1, 4), block(2, 4, 2, 6)},
      {"overlay a column block", {"abc", "defgh"}, {2, 4}, "<Alt-Z>", {"abc", "defab"}, {2, 4}, 1,
       marked(kColumnBlock, 1, 1, 1, 3)},
      {"overlay needs a column block", {"abc", "def"}, {2, 1}, "<Alt-Z>", {}, {2, 1}, 0,
       marked(kLineBlock, 1, 1, 1, 513)},
      {"delete a block: the UnKill buffer keeps the last 30 lines", forty, {1, 1}, "<Alt-G>",
       kNoLines, {1, 1}, 1, marked(kLineBlock, 1, 1, 40, 513),
       [this] {
         std::vector<std::string> kept = linesOf(D().text.files.current.companion);
         // Must stop here on a mismatch: front() and back() of an empty vector are undefined.
         ASSERT_EQ(kept.size(), 30u);
         EXPECT_EQ(kept.front(), "line 11");
         EXPECT_EQ(kept.back(), "line 40");
       }},
      {"store in x keeps the block; X is another buffer", {"abc", "def"}, {2, 1},
       "<Ctrl-B> s x <Enter> <Ctrl-B> l X <Enter>", {}, {2, 1}, 0,
       marked(kLineBlock, 1, 1, 1, 513), [this] { EXPECT_TRUE(BlockNonEmpty()); }},
      {"get from x", {"abc", "def"}, {2, 1}, "<Ctrl-B> l x <Enter>", {"abc", "def", "abc"}, {2, 1},
       1},
      {"append to x", {"abc", "def"}, {2, 1}, "<Ctrl-B> a x <Enter> <Ctrl-B> l x <Enter>",
       {"abc", "def", "abc", "def"}, {2, 1}, 1, marked(kLineBlock, 2, 1, 2, 513)},
      {"a buffer that does not exist", {"abc"}, {1, 1}, "<Ctrl-B> l nothing <Enter>", {}, {1, 1},
       0},
  });
}

TEST_F(BlockScrap, MoveFromAnotherFile) {
  writeFile("a.txt", "one\r\ntwo\r\nthree\r\n");
  writeFile("b.txt", "x\r\ny\r\n");
  // In a.txt: line 2 marked, then over to b.txt, which takes it.
  type("<Down> <Alt-L> <Alt-L> <Ctrl-K> n <Alt-M>");
  // Keys and check are lined up first; run then starts the editor with both files.
  atIdle([this] {
    EXPECT_EQ(D().base.loop.lastResult, 1);
    EXPECT_EQ(text(), (std::vector<std::string>{"x", "two", "y"}));
    EXPECT_TRUE(BlockInCurrentFile());
    FarPtr p = D().text.files.currentRecord;
    // Steps before testing, so the search begins behind the current record. The ring also holds
    // records that are not files, hence the test of kind, and the loop ends only at a.txt, which
    // must therefore still be in the ring.
    do {
      p = ed::Far<FileRecord>(p).next;
    } while (ed::Far<FileRecord>(p).kind != kFileKind ||
             std::string(ed::Far<FileRecord>(p).name).find("a.txt") == std::string::npos);
    // The move also takes the line out of the source file, though that file is not current.
    EXPECT_EQ(linesOf(p), (std::vector<std::string>{"one", "three"}));
  });
  EXPECT_EQ(run("a.txt b.txt"), 0);
}

TEST_F(BlockScrap, OutOfMemoryHalfwayChangesNothing) {
  std::vector<std::string> lines(40, std::string(200, 'q'));
  lines[0] = "first";
  // Shared by reference between fill and release. release must empty it, or the next row would
  // free the same blocks again.
  std::vector<FarPtr> filler;
  auto fill = [&, this](ConfigArea&, FileRecord&) {
    // The far heap full but for about twenty of the block's lines.
    for (FarPtr p; !(p = rt::FarAlloc(ed::prog(), 64)).isNull();) filler.push_back(p);
    // Gives back 80 blocks of 64 bytes, 5120 bytes together. The 39 lines of 200 characters need
    // 7800 for their text alone, so a copy can start but not finish.
    for (int i = 0; i < 80; ++i) {
      rt::FarFree(ed::prog(), filler.back(), 64);
      filler.pop_back();
    }
    markBlock(kLineBlock, 1, 1, 40, 513);
  };
  auto release = [&, this] {
    for (FarPtr p : filler) rt::FarFree(ed::prog(), p, 64);
    filler.clear();
    EXPECT_TRUE(linesOf(D().text.files.scrapBuffer) == std::vector<std::string>{"kept"});
  };
  // The scrap holds one line, "kept"; the heap is then filled.
  auto starved = [&, this](ConfigArea& c, FileRecord& f) {
    FarPtr scrap = D().text.files.scrapBuffer;
    FreeAllLinesOf(FileRecordAt(scrap));
    FarPtr kept = rt::FarAlloc(ed::prog(), 8);
    pc.mem.write(kept.linear(), "kept", 4);
    AppendLineTo(scrap, kept, 4);
    // This block merely carries the text over: the scrap must still read "kept" after it is freed.
    rt::FarFree(ed::prog(), kept, 8);
    FileRecordAt(scrap).scrapType = kLineBlock;
    // Comes last, since the allocations above need a heap with room.
    fill(c, f);
  };
  // Each row starts from a fresh one-line scrap and a nearly full heap, and must end with result
  // 0, its text unchanged and "kept" still in the scrap.
  runCases({
      {"copy: the scrap keeps what it held", lines, {1, 1}, "<Grey+> <Esc>", {}, {1, 1}, 0,
       starved, release},
      {"cut: the text stays", lines, {1, 1}, "<Grey-> <Esc>", {}, {1, 1}, 0,
       starved, release},
      {"copy block: no lines added", lines, {1, 1}, "<Alt-C> <Esc>", {}, {1, 1}, 0,
       starved, release},
  });
}

}  // namespace
