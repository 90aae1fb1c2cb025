// The line list and the current line buffer: commit and load, moves, insertions and
// deletions with the block marks and the other windows following.
#include <functional>

#include "heap_filler.h"
#include "text_fixture.h"

namespace {

class LineStore : public TextFixture {};

// The middle line's text before and after the commit, and whether the commit has to put it in a
// new record.
struct CommitCase {
  std::string before, after;
  bool moves;
};

TEST_F(LineStore, CommitReusesTheRecordWhileItsRoundedSizeStays) {
  // The expected moves fit a record of ten bytes plus the text, rounded up to a multiple of eight:
  // 6 characters take 16 bytes, 7 to 14 take 24, and 15 take 32.
  const CommitCase cases[] = {
      {"abcdef", "abcdefg", true},           // 16 -> 24 bytes
      {"abcdefg", "abcdefghijklmn", false},  // 24 stays 24
      {"abcdefghijklmn", "abcdefghijklmno", true},
      {"abcdefg", "abc", true},              // shrinking moves too
      {"abc", "", false},
  };
  for (const CommitCase& c : cases) {
    SCOPED_TRACE(c.before + " -> " + c.after);
    // The edited line sits between two others so that a moved record has neighbours to be linked
    // to; Lines() walks the next links and checks each prev on the way.
    AddFile("c:\\a.txt", {"first", c.before, "last"});
    LineDown();
    FarPtr old = Cur().currentLine;
    Type(c.after);
    ASSERT_TRUE(CommitLine());
    // The old pointer is compared but not read, since after a move the record behind it may be
    // gone.
    EXPECT_EQ(!(Cur().currentLine == old), c.moves);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"first", c.after, "last"}));
    EXPECT_EQ(Cur().lineNumber, 2);
    EXPECT_TRUE(Cur().modified);
    EXPECT_FALSE(D().text.line.dirty);
  }
}

TEST_F(LineStore, CommitThatChangesNothingLeavesTheChangedMark) {
  // With strip on, trailing blanks and tabs are cut before the text is compared with the record,
  // so "abc \t " counts as the stored "abc" and sets no mark. With strip off the same blanks are a
  // real change.
  struct Case {
    uint8_t strip;
    std::string typed, stored;
    bool changed;
  } cases[] = {
      {1, "abc   ", "abc", false},
      {1, "abc \t ", "abc", false},
      {0, "abc   ", "abc   ", true},
      {1, "abc", "abc", false},
      {0, "abd", "abd", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    cfg().StripTrailingBlanks = c.strip;
    AddFile("c:\\a.txt", {"abc"});
    Type(c.typed);
    ASSERT_TRUE(CommitLine());
    EXPECT_EQ(Lines(), std::vector<std::string>{c.stored});
    // The buffer has to lose the stripped blanks too, or it would differ from the record it was
    // just committed to.
    EXPECT_EQ(Buffer(), c.stored);
    EXPECT_EQ(bool(Cur().modified), c.changed);
  }
}

TEST_F(LineStore, TypingOnTheVirtualLineAppendsALastLine) {
  cfg().StripTrailingBlanks = 1;
  AddFile("c:\\a.txt", {"one", "two"});
  MoveToLine(2);
  ASSERT_TRUE(DeleteLine());
  EXPECT_EQ(Cur().lineCount, 1);
  EXPECT_EQ(Cur().lineNumber, 2);
  EXPECT_TRUE(Cur().currentLine.isNull());
  // With no record under the cursor there is nothing to delete and no next line to go to; both
  // calls report it by returning false.
  EXPECT_FALSE(DeleteLine());
  EXPECT_FALSE(NextLine());
  Type("x  ");
  ASSERT_TRUE(CommitLine());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "x  "}));  // blanks kept there
  EXPECT_EQ(Cur().lineNumber, 2);
  // The list is a ring through the head, so the head's prev is the last line, here the record the
  // commit has just added.
  EXPECT_EQ(Cur().currentLine, ed::Far<LineRecord>(Cur().head).prev);
}

TEST_F(LineStore, DeletingTheOnlyLineLeavesTheVirtualLineOne) {
  AddFile("c:\\a.txt", {"only"});
  ASSERT_TRUE(DeleteLine());
  EXPECT_EQ(Cur().lineCount, 0);
  EXPECT_EQ(Cur().lineNumber, 1);
  EXPECT_TRUE(Cur().currentLine.isNull());
  EXPECT_FALSE(PrevLine());
  D().base.repaint.windowRepaint = 0;
  LoadLine();
  EXPECT_EQ(D().text.line.length, 0);
  ASSERT_TRUE(MaterializeLine());  // an empty buffer becomes a real line as well
  EXPECT_TRUE(D().base.repaint.windowRepaint);
  EXPECT_EQ(Lines(), std::vector<std::string>{""});
  EXPECT_EQ(Cur().lineNumber, 1);
  // The second call finds a real line under the cursor, so it succeeds without adding another.
  EXPECT_TRUE(MaterializeLine());
  EXPECT_EQ(Cur().lineCount, 1);
}

TEST_F(LineStore, PrevLineFromTheVirtualLineTakesTheLastRecord) {
  AddFile("c:\\a.txt", {"one", "two", "three"});
  MoveToLine(3);
  DeleteLine();
  D().base.repaint.windowRepaint = 0;
  ASSERT_TRUE(LineUp());
  EXPECT_EQ(Cur().lineNumber, 2);
  EXPECT_EQ(Buffer(), "two");
  EXPECT_TRUE(D().base.repaint.windowRepaint);
}

TEST_F(LineStore, LoadLineExpandsTabsToThePhysicalWidth) {
  // A tab fills up to the next multiple of the width. At width 8, "ab\tc" has its tab in column 3,
  // so six blanks fill columns 3 to 8 and c lands in column 9; at width 4, the tab after x in
  // column 5 gives three blanks.
  struct Case {
    uint8_t expand;
    uint16_t width;
    std::string stored, shown;
  } cases[] = {
      {1, 8, "ab\tc", "ab      c"},
      {1, 4, "\tx\ty", "    x   y"},
      {1, 2, "a\t\tb", "a   b"},
      {1, 8, "\t", "        "},
      {0, 8, "ab\tc", "ab\tc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    cfg().TabsExpand = c.expand;
    AddFile("c:\\a.txt", {c.stored});
    // AddFile creates the record, so the width can be set only after it, and the line has to be
    // loaded again to be expanded with that width.
    Cur().physicalTabWidth = c.width;
    LoadLine();
    EXPECT_EQ(Buffer(), c.shown);
  }
}

TEST_F(LineStore, LoadLineStopsAt512Columns) {
  // At eight columns a tab, the 100 tabs would need 800 columns. The expansion ends at 512, the
  // length of the line buffer, so "end" does not show.
  AddFile("c:\\a.txt", {std::string(100, '\t') + "end"});
  EXPECT_EQ(Buffer(), std::string(512, ' '));
  // A file not marked as loaded shows an empty buffer, even though its line is still in the list.
  Cur().loaded = 0;
  LoadLine();
  EXPECT_EQ(D().text.line.length, 0);
}

TEST_F(LineStore, CompressTabsTurnsRunsEndingOnAStopIntoTabs) {
  // A run of blanks is replaced only up to a stop it reaches. In "ab      cd" the six blanks fill
  // columns 3 to 8 and become one tab; in "ab   " they end at column 5 and stay. Blanks behind a
  // double quote or behind an existing tab are left alone, as are those in "abcdefg b", where a
  // tab would save nothing.
  struct Case {
    std::string in, out;
  } cases[] = {
      {std::string(16, ' ') + "word", "\t\tword"},
      {"a      b", "a      b"},          // columns 2..7, the letter on column 8
      {"abcdefg b", "abcdefg b"},        // one blank ending on a stop stays a blank
      {"ab      cd", "ab\tcd"},
      {"\"a              b", "\"a              b"},
      {"x\t        y", "x\t        y"},  // nothing after a tab
      {"abc     ", "abc\t"},
      {"ab   ", "ab   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    std::string s = c.in;
    // The text is compressed in place and the new length returned; the string keeps its old size,
    // so only the first n characters count.
    uint16_t n = CompressTabs(reinterpret_cast<uint8_t*>(s.data()), uint16_t(s.size()), 8);
    EXPECT_EQ(s.substr(0, n), c.out);
  }
}

// An edited line keeps the tabs the edit left alone (width 8): every tab whose blanks are still
// blanks where the edit moved nothing; else those in front of the change, and those behind it
// when the edit moved them by whole stops.
TEST_F(LineStore, KeepUntouchedTabsPutsBackTheTabsTheEditLeftAlone) {
  // old is the stored text with its tabs, edited is the expanded text after the edit. In the
  // whole-stop case c moves from column 9 to 17, exactly one stop of 8, so the tabs behind the
  // change still fit; with "abX      c" it moves to column 10 and they become blanks. In "abX
  // c" nothing moves: only the tab that lost a blank to X is given up.
  struct Case {
    const char* what;
    std::string old, edited, out;
  } cases[] = {
      {"a makefile recipe edited at its end", "\tgcc a.c", "        gcc b.c", "\tgcc b.c"},
      {"a case change keeps every tab", "a\tb\tc", "A       B       C", "A\tB\tC"},
      {"a tab whose blanks were typed over", "a\tb", "a  x    b", "a  x    b"},
      {"a tab in the changed part becomes blanks", "x\ty", "xx      y", "xx      y"},
      {"behind a change of a whole stop", "ab\tc\td", "abcdefghij      c       d",
       "abcdefghij\tc\td"},
      {"behind a change of less than a stop", "ab\tc\td", "abX      c       d",
       "abX      c       d"},
      {"a character typed over a tab's blanks", "ab\tc\td", "abX     c       d", "abX     c\td"},
      {"the same text", "\tone\ttwo", "        one     two", "\tone\ttwo"},
      {"blanks the edit typed stay blanks", "one", "        one", "        one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t out[512];
    uint16_t n = KeepUntouchedTabs(reinterpret_cast<const uint8_t*>(c.old.data()),
                                   uint16_t(c.old.size()),
                                   reinterpret_cast<const uint8_t*>(c.edited.data()),
                                   uint16_t(c.edited.size()), 8, out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), n), c.out);
  }
}

TEST_F(LineStore, CommitWithTabsOutStoresTabsAndShowsThemExpanded) {
  // The 16 blanks end on the stops at columns 8 and 16, so the record gets two tabs, while the
  // buffer goes on holding blanks.
  cfg().TabsOut = 1;
  AddFile("c:\\a.txt", {"old"});
  Type(std::string(16, ' ') + "word");
  ASSERT_TRUE(CommitLine());
  EXPECT_EQ(Lines(), std::vector<std::string>{"\t\tword"});
  EXPECT_EQ(Buffer(), std::string(16, ' ') + "word");
  // Cleared so that the second commit has to set the mark itself, although the record ends up with
  // the same text.
  Cur().modified = 0;
  Type(std::string(16, ' ') + "word");  // compared before compressing: a change
  ASSERT_TRUE(CommitLine());
  EXPECT_EQ(Lines(), std::vector<std::string>{"\t\tword"});
  EXPECT_TRUE(Cur().modified);
}

// A commit that finds no memory for the record keeps the edit in the buffer, still dirty, so
// the first commit that finds memory writes it.
TEST_F(LineStore, CommitWithoutMemoryKeepsTheEditForTheNextCommit) {
  // Every case needs memory: a line that shrinks from 7 characters to 2 falls from 24 bytes to 16
  // and so needs a new record just as a growing one does, and the virtual line has no record yet.
  struct Case {
    const char* what;
    uint8_t tabsOut;
    bool onVirtualLine;
    std::string typed;
    std::vector<std::string> before, after;
  } cases[] = {
      {"a line that grows", 0, false, "abcdefg", {"one", "abc"}, {"one", "abcdefg"}},
      {"a line that shrinks", 0, false, "ab", {"one", "abcdefg"}, {"one", "ab"}},
      {"compressed with TabsOut", 1, false, std::string(16, ' ') + "abcdefghij", {"one", "abc"},
       {"one", "\t\tabcdefghij"}},
      {"typed on the virtual line", 0, true, "new", {"one"}, {"one", "new"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cfg().TabsOut = c.tabsOut;
    AddFile("c:\a.txt", c.before);
    MoveToLine(int16_t(c.before.size()));
    // The way onto the virtual line is to add a line, step onto it and delete it. That leaves the
    // list equal to before, with the cursor one past its end.
    if (c.onVirtualLine) {
      ASSERT_TRUE(InsertLineAfter(Far("gone"), 4));
      LineDown();
      ASSERT_TRUE(DeleteLine());
    }
    // The insert above sets the changed mark; it has to be clear for the check that a failed
    // commit leaves it alone.
    Cur().modified = 0;
    int16_t count = Cur().lineCount;
    Type(c.typed);
    HeapFiller heap;
    // The heap is filled only once the file and the edit are in place, because building the list
    // needs far memory as well.
    heap.fill();
    EXPECT_FALSE(CommitLine());
    EXPECT_TRUE(D().text.line.dirty);
    // With TabsOut on this also shows that a failed commit does not leave compressed text behind:
    // the buffer still has its 16 blanks, so the next try starts from the same text.
    EXPECT_EQ(Buffer(), c.typed);
    EXPECT_EQ(Lines(), c.before) << "the record is unchanged";
    EXPECT_FALSE(Cur().modified);
    EXPECT_EQ(Cur().lineCount, count);
    EXPECT_FALSE(CommitLine()) << "a second try still has no room";
    heap.giveBack();
    EXPECT_TRUE(CommitLine());
    EXPECT_FALSE(D().text.line.dirty);
    EXPECT_EQ(Lines(), c.after);
    EXPECT_TRUE(Cur().modified);
    EXPECT_EQ(Buffer(), c.typed);
    FreeAllLines();
  }
}

// A move whose commit fails stays on the line with the edit: loading another line would
// throw the edit away.
TEST_F(LineStore, MovesWhoseCommitFailsStayOnTheEditedLine) {
  struct Case {
    const char* what;
    std::function<bool()> move;
  } cases[] = {
      {"LineDown", [] { return LineDown(); }},
      {"LineUp", [] { return LineUp(); }},
      {"MoveToLine another line", [] { return MoveToLine(1); }},
      {"MoveToLine this line", [] { return MoveToLine(2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddFile("c:\a.txt", {"one", "two", "three"});
    MoveToLine(2);
    // Growing from 3 characters to 12 changes the rounded size from 16 to 24 bytes, so the commit
    // inside the move cannot reuse the record.
    Type("two and more");
    HeapFiller heap;
    heap.fill();
    // Going to the line already current reports false in any case, so for that move the checks
    // below are what show the failed commit.
    EXPECT_FALSE(c.move());
    EXPECT_EQ(Cur().lineNumber, 2);
    EXPECT_EQ(TextOf(Cur().currentLine), "two");
    EXPECT_EQ(Buffer(), "two and more");
    EXPECT_TRUE(D().text.line.dirty);
    heap.giveBack();
    c.move();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "two and more", "three"}));
    FreeAllLines();
  }
}

TEST_F(LineStore, MovesByNumberClampAndReport) {
  // The target is clamped to 1 up to the line count, and moved tells whether the line number
  // changed. From 5 to 9 the clamp gives 5 again, so the answer is false, while 2 to 99 ends on 5
  // and gives true.
  struct Case {
    int16_t from, to, line;
    bool moved;
  } cases[] = {
      {3, 1, 1, true}, {3, 0, 1, true}, {3, -5, 1, true}, {2, 5, 5, true},
      {2, 99, 5, true}, {1, 4, 4, true}, {4, 4, 4, false}, {5, 9, 5, false},
  };
  // Each line's text is its own number, so the buffer and the record both tell which line is
  // current.
  AddFile("c:\\a.txt", {"1", "2", "3", "4", "5"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    MoveToLine(c.from);
    EXPECT_EQ(MoveToLine(c.to), c.moved);
    EXPECT_EQ(Cur().lineNumber, c.line);
    EXPECT_EQ(Buffer(), std::to_string(c.line));
    EXPECT_EQ(TextOf(Cur().currentLine), std::to_string(c.line));
  }
  EXPECT_FALSE(LineDown());
  MoveToLine(1);
  EXPECT_FALSE(LineUp());
}

TEST_F(LineStore, InsertionsKeepTheCursorOnItsText) {
  AddFile("c:\\a.txt", {"a", "b"});
  ASSERT_TRUE(InsertLineAfter(Far("after"), 5));
  EXPECT_EQ(Cur().lineNumber, 1);
  ASSERT_TRUE(InsertLineBefore(Far("before"), 6));
  EXPECT_EQ(Cur().lineNumber, 2);
  EXPECT_EQ(TextOf(Cur().currentLine), "a");
  MoveToLine(4);
  ASSERT_TRUE(InsertLineBefore(Far("x"), 1));
  EXPECT_EQ(Cur().lineNumber, 5);
  EXPECT_EQ(TextOf(Cur().currentLine), "b");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"before", "a", "after", "x", "b"}));
  EXPECT_TRUE(Cur().modified);
}

TEST_F(LineStore, UnKillBufferKeepsTheNewestMaxKillLines) {
  // Once the limit is passed, the oldest line goes for each one added: 5 appended with a limit of
  // 3 leave "3", "4" and "5". A limit of 0 keeps nothing and does not set the changed mark.
  struct Case {
    uint16_t max;
    int appended;
    std::vector<std::string> kept;
  } cases[] = {
      {30, 31, {}},
      {3, 5, {"3", "4", "5"}},
      {1, 2, {"2"}},
      {0, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    cfg().MaxKillLines = c.max;
    AddFile("c:\\a.txt", {"text"});
    // The kill buffer is a file record of its own, reached through the companion of the current
    // file, so the appends do not go to the file's own text.
    FarPtr kill = Cur().companion;
    for (int i = 1; i <= c.appended; ++i) {
      std::string t = std::to_string(i);
      ASSERT_TRUE(AppendLineTo(kill, Far(t), uint16_t(t.size())));
    }
    FileRecord& k = ed::Far<FileRecord>(kill);
    std::vector<std::string> want = c.kept;
    // The lines wanted for the limit of 30 are built here: of 31 appended only the first is
    // dropped, which leaves "2" to "31".
    if (c.max == 30) {
      for (int i = 2; i <= 31; ++i) want.push_back(std::to_string(i));
    }
    EXPECT_EQ(LinesOf(k), want);
    EXPECT_EQ(k.lineNumber, k.lineCount);
    if (!want.empty()) {
      EXPECT_EQ(TextOf(k.currentLine), want.back());
    }
    EXPECT_EQ(bool(k.modified), !want.empty());
  }
}

TEST_F(LineStore, ScrapBuffersTakeAnyNumberOfLines) {
  cfg().MaxKillLines = 2;
  AddRecord("++sys1++", kScrapKind);
  // Taken before AddFile makes another file current; the appends below then have to reach this
  // record, not the current one.
  FarPtr scrap = D().text.files.currentRecord;
  AddFile("c:\\a.txt", {"text"});
  for (const char* t : {"a", "b", "c"}) ASSERT_TRUE(AppendLineTo(scrap, Far(t), 1));
  EXPECT_EQ(LinesOf(ed::Far<FileRecord>(scrap)), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Lines(), std::vector<std::string>{"text"});
}

// The marks before the delete, the deleted line, and the marks wanted after it. The anchor line is
// moved separately from the begin and the end.
struct BlockCase {
  const char* what;
  uint8_t type;
  int16_t beginLine, beginColumn, endLine, endColumn, anchorLine;
  int16_t deleted;
  int16_t wantBeginLine, wantBeginColumn, wantEndLine, wantEndColumn, wantAnchorLine;
};

TEST_F(LineStore, DeletedLinesMoveTheBlockMarks) {
  const BlockCase cases[] = {
      {"begin line", kCharBlock, 2, 5, 4, 3, 2, 2, 2, 1, 3, 3, 2},
      {"end line", kCharBlock, 2, 5, 4, 3, 2, 4, 2, 5, 3, 512, 2},
      {"end line with anchor", kCharBlock, 2, 5, 4, 3, 4, 4, 2, 5, 3, 512, 3},
      {"inside", kCharBlock1, 2, 5, 4, 3, 4, 3, 2, 5, 3, 3, 3},
      {"before", kCharBlock, 2, 5, 4, 3, 2, 1, 1, 5, 3, 3, 1},
      {"after", kCharBlock, 2, 5, 4, 3, 2, 5, 2, 5, 4, 3, 2},
      {"column begin", kColumnBlock, 2, 5, 4, 8, 2, 2, 2, 5, 3, 8, 2},
      {"column end", kColumnBlock, 2, 5, 4, 8, 2, 4, 2, 5, 3, 8, 2},
      {"line block end", kLineBlock, 2, 1, 3, 513, 2, 3, 2, 1, 2, 512, 2},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    uint16_t id = AddFile("c:\\a.txt", {"1", "2", "3", "4", "5"});
    D().text.block = BlockState{id, 1, c.type, c.beginLine, c.beginColumn, c.endLine, c.endColumn,
                           c.anchorLine, 1, 0};
    MoveToLine(c.deleted);
    ASSERT_TRUE(DeleteLine());
    const BlockState& k = D().text.block;
    EXPECT_EQ(k.fileId, id);
    EXPECT_EQ(k.beginLine, c.wantBeginLine);
    EXPECT_EQ(k.beginColumn, c.wantBeginColumn);
    EXPECT_EQ(k.endLine, c.wantEndLine);
    EXPECT_EQ(k.endColumn, c.wantEndColumn);
    EXPECT_EQ(k.anchorLine, c.wantAnchorLine);
  }
}

TEST_F(LineStore, DeletingTheLineOfAOneLineBlockRemovesIt) {
  // With adjustBlock off the marks are left alone, even when the only line of the block goes.
  for (uint8_t adjust : {1, 0}) {
    uint16_t id = AddFile("c:\\a.txt", {"1", "2", "3"});
    D().text.line.adjustBlock = adjust;
    D().text.block = BlockState{id, 1, kCharBlock, 2, 2, 2, 6, 2, 2, 0};
    MoveToLine(2);
    ASSERT_TRUE(DeleteLine());
    EXPECT_EQ(D().text.block.fileId, adjust ? 0 : id);
    EXPECT_EQ(D().text.block.type, adjust ? kNoBlock : kCharBlock);
  }
}

TEST_F(LineStore, BlocksOfOtherFilesStayWhereTheyAre) {
  uint16_t other = AddFile("c:\\b.txt", {"1", "2", "3"});
  AddFile("c:\\a.txt", {"1", "2", "3"});
  D().text.block = BlockState{other, 1, kCharBlock, 2, 2, 3, 6, 2, 2, 0};
  MoveToLine(2);
  DeleteLine();
  InsertLineAfter(Far("x"), 1);
  EXPECT_EQ(D().text.block.beginLine, 2);
  EXPECT_EQ(D().text.block.endLine, 3);
  EXPECT_EQ(D().text.block.beginColumn, 2);
}

TEST_F(LineStore, InsertedLinesMoveTheMarksBelowTheCursor) {
  struct Case {
    int16_t cursor, wantBegin, wantEnd;
  } cases[] = {{1, 3, 5}, {2, 2, 5}, {3, 2, 5}, {4, 2, 4}, {5, 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    uint16_t id = AddFile("c:\\a.txt", {"1", "2", "3", "4", "5"});
    D().text.block = BlockState{id, 1, kLineBlock, 2, 1, 4, 513, 2, 1, 0};
    MoveToLine(c.cursor);
    ASSERT_TRUE(InsertLineAfter(Far("x"), 1));
    EXPECT_EQ(D().text.block.beginLine, c.wantBegin);
    EXPECT_EQ(D().text.block.endLine, c.wantEnd);
  }
}

TEST_F(LineStore, OtherWindowsOnTheFileFollowInsertsAndDeletes) {
  enum Op { kInsert, kDelete, kGrow };
  struct Case {
    Op op;
    int16_t window, wantLine;
    bool repointed;  // to the file's current line afterwards
  } cases[] = {
      {kInsert, 5, 6, false}, {kInsert, 3, 3, false}, {kInsert, 2, 2, false},
      {kDelete, 5, 4, false}, {kDelete, 3, 3, true},  {kDelete, 2, 2, false},
      {kGrow, 3, 3, true},    {kGrow, 4, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.op) * 100 + c.window);
    // Empties the ring of the case before, so that the inserts made by AddFile find no windows to
    // adjust.
    D().display.windows = WindowState{};
    uint16_t other = AddFile("c:\\b.txt", {"1", "2", "3", "4", "5", "6"});
    uint16_t id = AddFile("c:\\a.txt", {"1", "2", "3", "4", "5", "6"});
    auto w = MakeWindows({id, id, other});
    MoveToLine(c.window);
    Win(w[1]).lineNumber = c.window;
    Win(w[1]).currentLine = Cur().currentLine;
    Win(w[2]).lineNumber = c.window;
    FarPtr before = Cur().currentLine;
    D().display.windows.current.lineNumber = 3;
    MoveToLine(3);
    switch (c.op) {
      case kInsert: ASSERT_TRUE(InsertLineAfter(Far("x"), 1)); break;
      case kDelete: ASSERT_TRUE(DeleteLine()); break;
      case kGrow: Type("a longer line"); ASSERT_TRUE(CommitLine()); break;
    }
    EXPECT_EQ(Win(w[1]).lineNumber, c.wantLine);
    EXPECT_EQ(Win(w[1]).currentLine, c.repointed ? Cur().currentLine : before);
    EXPECT_EQ(Win(w[2]).lineNumber, c.window);        // another file
    EXPECT_EQ(D().display.windows.current.lineNumber, 3);     // the current window is the file's own
  }
}

// What a listener hears: the store reports its changes and nothing else does its part.
std::vector<TextEvent>* gHeard = nullptr;
// The listener is a plain function, so it hands events over through gHeard. While that is null
// they are dropped, which keeps the building of each file out of the list.
void Hear(const TextEvent& e) {
  if (gHeard) gHeard->push_back(e);
}

TEST_F(LineStore, ListenersHearEveryChangeWithItsFileAndLine) {
  enum Op { kInsert, kDelete, kGrow, kLeaveVirtual };
  struct Case {
    Op op;
    TextChange change;
    int16_t line;
  } cases[] = {
      {kInsert, TextChange::LinesInserted, 2},
      {kDelete, TextChange::LineDeleted, 2},
      {kGrow, TextChange::LineReplaced, 2},
      {kLeaveVirtual, TextChange::LeftVirtualLine, 3},
  };
  ListenToText(Hear);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.op));
    AddFile("c:\a.txt", {"1", "2", "3"});
    MoveToLine(c.op == kLeaveVirtual ? 3 : 2);
    if (c.op == kLeaveVirtual) DeleteLine();  // the cursor stays, on the virtual line
    std::vector<TextEvent> heard;
    gHeard = &heard;
    switch (c.op) {
      case kInsert: EXPECT_TRUE(InsertLineAfter(Far("x"), 1)); break;
      case kDelete: EXPECT_TRUE(DeleteLine()); break;
      case kGrow: Type("a longer line"); EXPECT_TRUE(CommitLine()); break;
      case kLeaveVirtual: EXPECT_TRUE(PrevLine()); break;
    }
    // Must come before the ASSERT below can leave the test: heard is destroyed then, and a later
    // event would be written into it. An ASSERT inside the switch would skip this line.
    gHeard = nullptr;
    // Exactly one event is wanted, so a line that moves to a new record is heard as one
    // replacement, not as a delete and an insert.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].change, c.change);
    EXPECT_EQ(heard[0].line, c.line);
    EXPECT_EQ(heard[0].fileRecord, D().text.files.currentRecord);
    if (c.op == kInsert) {
      EXPECT_EQ(heard[0].count, 1);
    }
  }
}

TEST_F(LineStore, LineTextGivesTheBlocksPartOfTheLine) {
  // The end column is not part of the block: 2:3 to 4:3 takes only "en" from "end". The column
  // block covers columns 3 and 4, of which "end" has just the d.
  struct Case {
    uint8_t type;
    int16_t line;
    std::string want;
  } cases[] = {
      {kCharBlock, 2, "cdefgh"},   // begin line: from column 3 on
      {kCharBlock, 3, "middle\tline"},
      {kCharBlock, 4, "en"},       // end line: up to column 2
      {kColumnBlock, 2, "cd"},
      {kColumnBlock, 4, "d"},      // the line ends inside the columns
      {kLineBlock, 2, "abcdefgh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " line " + std::to_string(c.line));
    uint16_t id = AddFile("c:\\a.txt", {"x", "abcdefgh", "middle\tline", "end"});
    D().text.block = BlockState{id, 1, c.type, 2, int16_t(c.type == kLineBlock ? 1 : 3), 4,
                           int16_t(c.type == kLineBlock ? 513 : 3), 2, 3, 0};
    if (c.type == kColumnBlock) D().text.block.endColumn = 5;
    MoveToLine(c.line);
    uint16_t n = 0;
    FarPtr t = LineText(true, &n);
    std::string got(n, '\0');
    pc.mem.read(t.linear(), got.data(), n);
    EXPECT_EQ(got, c.want);
    // With false the block is ignored, and the pointer leads into the record itself rather than to
    // a copy.
    t = LineText(false, &n);
    EXPECT_EQ(t, LineTextOf(Cur().currentLine));
    EXPECT_EQ(n, ed::Far<LineRecord>(Cur().currentLine).length);
  }
}

TEST_F(LineStore, FreeAllLinesGivesEveryRecordBack) {
  AddRecord("c:\\a.txt", kFileKind);
  // Measured after AddRecord, so that the memory of the file record and its list head is in both
  // totals.
  uint32_t empty = rt::FarTotal(ed::prog());
  Cur().loaded = 1;
  for (int i = 0; i < 50; ++i) {
    // The cursor stays on the head, so each line goes in at the front. The lengths run from 0 to
    // 49, which makes records of several sizes.
    ASSERT_TRUE(InsertLineAfter(Far(std::string(i, 'x')), uint16_t(i)));
  }
  FreeAllLines();
  EXPECT_EQ(Cur().lineCount, 0);
  EXPECT_EQ(Cur().lineNumber, 0);
  EXPECT_EQ(Cur().currentLine, Cur().head);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(rt::FarTotal(ed::prog()), empty);
}

}  // namespace
