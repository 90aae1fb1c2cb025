/*
 * Sets the ends of the single block from the cursor position. The four kind commands share Mark,
 * whose extending flag carries the state between calls: one call starts a block that follows the
 * cursor and the next fixes it. A further call outside the fixed block stretches it, while one
 * inside starts a new block. The corner commands set one end each and turn extending off.
 */
#include "editor/commands/block/block_marking.h"

#include "editor/text/block.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/position.h"

using namespace edit;

namespace {

BlockState& K() { return ed::Block(); }

// The cursor line exists, the current file holds the block, which takes the kind.
void TakeBlockAtCursor(uint8_t kind) {
  MaterializeLine();
  ClaimBlock();
  K().type = kind;
  RepaintWindow();
}

// An existing, fixed block grows to take in the cursor.
void StretchToCursor() {
  BlockState& k = K();
  int16_t line = Cur().lineNumber, column = Cur().columnInLine;
  if (k.type == kColumnBlock) {
    if (line < k.beginLine) k.beginLine = line;
    // Each edge moves outwards only, and the end column is exclusive: a cursor in column 9 gives
    // endColumn 10.
    if (line > k.endLine) k.endLine = line;
    if (column < k.beginColumn) k.beginColumn = column;
    if (column >= k.endColumn) k.endColumn = int16_t(column + 1);
  } else if (line < k.beginLine || (line == k.beginLine && column <= k.beginColumn)) {
    SetBeginAtCursor();
  } else {
    SetEndAtCursor();
  }
  k.marked = BlockNonEmpty();
}

uint16_t Mark(uint8_t kind) {
  TakeBlockAtCursor(kind);
  BlockState& k = K();
  if (k.extending) {
    // The block is brought to the cursor a last time before it stops following.
    BlockFollowCursor();
    k.extending = 0;
  } else if (!BlockInCurrentFile() || CursorInBlock()) {
    k.extending = 1;
    SetBeginAtCursor();
    SetEndAtCursor();
    k.anchorLine = Cur().lineNumber;
    // A line block is anchored in column 1 whatever column the cursor is in.
    k.anchorColumn = kind == kLineBlock ? 1 : int16_t(Cur().columnInLine);
    k.marked = BlockNonEmpty();
  } else {
    StretchToCursor();
  }
  return 1;
}

// The two-key corners: always an exclusive character block, marking off.
void CornerAtCursor() {
  TakeBlockAtCursor(kCharBlock1);
  K().extending = 0;
}

}  // namespace

uint16_t MarkCharacter(const CommandCall&) { return Mark(kCharBlock); }
uint16_t MarkStream(const CommandCall&) { return Mark(kCharBlock1); }
uint16_t MarkLine(const CommandCall&) { return Mark(kLineBlock); }
uint16_t MarkColumn(const CommandCall&) { return Mark(kColumnBlock); }

uint16_t MarkBlockBegin(const CommandCall&) {
  CornerAtCursor();
  SetBeginAtCursor();
  K().marked = BlockNonEmpty();
  K().anchorLine = Cur().lineNumber;
  K().anchorColumn = Cur().columnInLine;
  return 1;
}

uint16_t MarkBlockEnd(const CommandCall&) {
  CornerAtCursor();
  SetEndAtCursor();
  K().marked = BlockNonEmpty();
  return 1;
}

uint16_t MarkWord(const CommandCall&) {
  if (!IsWordCharAtCursor()) return 0;
  int16_t column = X();
  // MarkStream would fix a block that is still extending, whereas the first call below has to
  // start one.
  UnmarkBlock(kInnerCall);
  while (StepLeft()) {
    if (!IsWordCharAtCursor()) {
      StepRight();
      break;
    }
  }
  MarkStream(kInnerCall);
  // Runs to the first character past the word, where the second MarkStream fixes the end.
  while (StepRight() && IsWordCharAtCursor()) {
  }
  MarkStream(kInnerCall);
  MoveToColumn(column);
  return 1;
}
