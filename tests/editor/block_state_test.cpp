// The block state: which columns it covers, where the cursor stands against it, how it
// follows the cursor while marking and what leaving its file does to it.
#include "text_fixture.h"

namespace {

// Each test gets a file of five lines, and the expected columns lean on their lengths: "line two"
// has 8 characters, "line four" 9 and "five" 4.
class Block : public TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    id = AddFile("c:\\a.txt", {"line one", "line two", "line three", "line four", "five"});
  }
  void Mark(uint8_t type, int16_t bl, int16_t bc, int16_t el, int16_t ec) {
    // The anchor is put on the begin and extending is 0, so this is a finished block that does not
    // follow the cursor.
    D().text.block = BlockState{id, 0, type, bl, bc, el, ec, bl, bc, 0};
  }
  void Cursor(int16_t line, int16_t column) {
    MoveToLine(line);
    // Set directly after the move, so that a column far behind the text, such as 400, can be
    // tested.
    Cur().columnInLine = column;
  }
  uint16_t id = 0;
};

std::string Where(uint8_t type, int16_t line, int16_t column) {
  return std::to_string(type) + " " + std::to_string(line) + ":" + std::to_string(column);
}

// first and last are inclusive while a block's end column is exclusive: end column 6 means that
// last is 5.
struct SpanCase {
  uint8_t type;
  int16_t line;
  bool any;
  int16_t first, last;
};

// Char and column blocks from (2, 3) to (4, 6); the line block covers lines 2 to 4.
TEST_F(Block, SpanOfALineCoversTheMarkedColumnsAndTheSpaceBehindTheText) {
  const SpanCase cases[] = {
      {kCharBlock, 1, false, 0, 0},   {kCharBlock, 2, true, 3, 512}, {kCharBlock, 3, true, 1, 512},
      {kCharBlock, 4, true, 1, 5},    {kCharBlock, 5, false, 0, 0},  {kColumnBlock, 3, true, 3, 5},
      {kColumnBlock, 4, true, 3, 5},  {kLineBlock, 2, true, 1, 512}, {kLineBlock, 4, true, 1, 512},
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " line " + std::to_string(c.line));
    if (c.type == kLineBlock) {
      Mark(c.type, 2, 1, 4, 513);
    } else {
      Mark(c.type, 2, 3, 4, 6);
    }
    // Preset to a value no expected span has; they are compared only where a span is expected.
    int16_t first = -1, last = -1;
    EXPECT_EQ(BlockSpanInLine(c.line, &first, &last), c.any);
    if (c.any) {
      EXPECT_EQ(first, c.first);
      EXPECT_EQ(last, c.last);
    }
  }
}

TEST_F(Block, NoSpanWithoutABlockInTheFile) {
  int16_t first, last;
  Mark(kCharBlock, 2, 3, 4, 1);  // ends in column 1: nothing of line 4
  EXPECT_FALSE(BlockSpanInLine(4, &first, &last));
  EXPECT_TRUE(BlockSpanInLine(3, &first, &last));
  Mark(kCharBlock, 2, 3, 2, 3);  // empty
  EXPECT_FALSE(BlockSpanInLine(2, &first, &last));
  EXPECT_FALSE(D().text.block.marked);
  Mark(kCharBlock, 2, 3, 4, 6);
  D().text.block.fileId = uint16_t(id + 7);
  EXPECT_FALSE(BlockSpanInLine(3, &first, &last));
  EXPECT_FALSE(BlockInCurrentFile());
}

TEST_F(Block, SpanOfTheCursorLineStopsAtTheText) {
  struct Case {
    uint8_t type;
    int16_t line, endColumn;
    // last is clipped to the text, fullLast is not: with end column 20 on "line four" they are 9
    // and 19.
    int16_t first, last, fullLast;
  } cases[] = {
      {kCharBlock, 2, 6, 3, 8, 512},   // "line two": the rest of the text
      {kCharBlock, 4, 6, 1, 5, 5},
      {kCharBlock, 4, 20, 1, 9, 19},   // the end lies behind "line four"
      {kColumnBlock, 5, 8, 3, 4, 7},   // "five" ends inside the columns
      {kColumnBlock, 3, 8, 3, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " line " + std::to_string(c.line));
    Mark(c.type, 2, 3, 5, c.endColumn);
    if (c.type == kCharBlock) D().text.block.endLine = 4;
    Cursor(c.line, 1);
    int16_t first, last;
    // Without a line argument the span is that of the cursor line, so Cursor has to come first.
    BlockSpanInLine(&first, &last);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    BlockSpanFull(&first, &last);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.fullLast);
  }
}

TEST_F(Block, CursorInBlockTakesTheColumnsOfItsLine) {
  struct Case {
    uint8_t type;
    int16_t line, column;
    bool inside;
  } cases[] = {
      {kCharBlock, 2, 2, false}, {kCharBlock, 2, 3, true},  {kCharBlock, 2, 400, true},
      {kCharBlock, 3, 1, true},  {kCharBlock, 4, 5, true},  {kCharBlock, 4, 6, false},
      {kCharBlock, 1, 5, false}, {kCharBlock, 5, 1, false}, {kColumnBlock, 3, 2, false},
      {kColumnBlock, 3, 3, true}, {kColumnBlock, 3, 5, true}, {kColumnBlock, 3, 6, false},
      {kLineBlock, 3, 512, true}, {kLineBlock, 4, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Where(c.type, c.line, c.column));
    if (c.type == kLineBlock) {
      Mark(c.type, 2, 1, 4, 513);
    } else {
      Mark(c.type, 2, 3, 4, 6);
    }
    Cursor(c.line, c.column);
    EXPECT_EQ(CursorInBlock(), c.inside);
  }
}

// The begin is the upper or left corner whichever way the cursor went. From anchor 3:5 to 3:2,
// kCharBlock ends at 6 to keep the anchor's character; kCharBlock1 going up to 2:7 ends at 3:5, in
// front of it. A column block picks lines and columns separately: cursor 2:2 gives 2:2 to 3:6.
TEST_F(Block, MarkingFollowsTheCursorFromTheAnchor) {
  struct Case {
    uint8_t type;
    int16_t line, column;
    int16_t beginLine, beginColumn, endLine, endColumn;
  } cases[] = {
      // Anchor at line 3, column 5.
      {kCharBlock, 3, 8, 3, 5, 3, 9},     // the character under the cursor belongs to it
      {kCharBlock1, 3, 8, 3, 5, 3, 8},
      {kCharBlock, 3, 2, 3, 2, 3, 6},     // before the anchor: the anchor's character too
      {kCharBlock1, 2, 7, 2, 7, 3, 5},
      {kCharBlock, 5, 1, 3, 5, 5, 2},
      {kColumnBlock, 2, 2, 2, 2, 3, 6},   // left of the anchor: begin at the cursor
      {kColumnBlock, 4, 9, 3, 5, 4, 10},
      {kLineBlock, 1, 7, 1, 1, 3, 513},
      {kLineBlock, 4, 7, 3, 1, 4, 513},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Where(c.type, c.line, c.column));
    int16_t anchorColumn = c.type == kLineBlock ? 1 : 5;
    // The final 1 is extending: the block is still being marked and starts out empty at 3:5.
    D().text.block = BlockState{id, 0, c.type, 3, 5, 3, 5, 3, anchorColumn, 1};
    Cursor(c.line, c.column);
    D().display.paint = PaintState{};
    BlockFollowCursor();
    const BlockState& k = D().text.block;
    EXPECT_EQ(k.beginLine, c.beginLine);
    EXPECT_EQ(k.beginColumn, c.beginColumn);
    EXPECT_EQ(k.endLine, c.endLine);
    EXPECT_EQ(k.endColumn, c.endColumn);
    EXPECT_TRUE(k.marked);
    EXPECT_TRUE(D().base.repaint.lineRepaint);
  }
}

TEST_F(Block, FollowingOnTheVirtualLineCreatesIt) {
  D().text.block = BlockState{id, 0, kCharBlock, 4, 2, 4, 2, 4, 2, 1};
  MoveToLine(5);
  DeleteLine();
  Cur().columnInLine = 1;
  BlockFollowCursor();
  EXPECT_EQ(Cur().lineCount, 5);
  EXPECT_EQ(D().text.block.endLine, 5);
  EXPECT_EQ(D().text.block.endColumn, 2);
  D().text.block.extending = 0;  // a fixed block stays
  // The cursor now stands above the block, so a begin line still at 4 shows that nothing followed
  // it.
  Cursor(1, 1);
  BlockFollowCursor();
  EXPECT_EQ(D().text.block.beginLine, 4);
}

// Three blocks, all still being marked: the filled one keeps its corners and just stops extending,
// the empty one loses its file id and type, and the one of another file is left alone.
TEST_F(Block, LeavingTheFileStopsMarkingOrDropsAnEmptyBlock) {
  D().text.block = BlockState{id, 0, kCharBlock, 2, 3, 4, 6, 2, 3, 1};
  LeaveFileBlock();
  EXPECT_EQ(D().text.block.fileId, id);
  EXPECT_FALSE(D().text.block.extending);
  EXPECT_EQ(D().text.block.endColumn, 6);
  D().text.block = BlockState{id, 0, kCharBlock, 2, 3, 2, 3, 2, 3, 1};
  LeaveFileBlock();
  EXPECT_EQ(D().text.block.fileId, 0);
  EXPECT_EQ(D().text.block.type, kNoBlock);
  D().text.block = BlockState{uint16_t(id + 9), 0, kCharBlock, 2, 3, 2, 3, 2, 3, 1};
  LeaveFileBlock();  // another file's block is not this file's business
  EXPECT_EQ(D().text.block.fileId, id + 9);
  EXPECT_TRUE(D().text.block.extending);
}

// A block of another file is wiped and its file id set to the current file; a block already in
// this file keeps its corners. UnmarkBlock then lets go of the file id as well.
TEST_F(Block, ClaimingTakesTheBlockIntoTheCurrentFile) {
  D().text.block = BlockState{uint16_t(id + 9), 1, kColumnBlock, 2, 3, 4, 6, 2, 3, 0};
  ClaimBlock();
  EXPECT_EQ(D().text.block.fileId, id);
  EXPECT_EQ(D().text.block.type, kNoBlock);
  EXPECT_EQ(D().text.block.beginLine, 0);
  D().text.block = BlockState{id, 1, kColumnBlock, 2, 3, 4, 6, 2, 3, 0};
  ClaimBlock();
  EXPECT_EQ(D().text.block.beginLine, 2);
  EXPECT_EQ(UnmarkBlock({}), 1);
  EXPECT_EQ(D().text.block.fileId, 0);
  EXPECT_TRUE(D().base.repaint.windowRepaint);
}

}  // namespace
