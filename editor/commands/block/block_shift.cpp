/*
 * Shifts lines by deleting or inserting one character at the left edge, through a line routine
 * handed to Shift. In column mode a second edit at the right edge cancels the movement of the text
 * beyond the block. Shift commits line after line and then puts the cursor back.
 */
#include "editor/commands/block/block_shift.h"

#include "editor/text/block.h"
#include "editor/commands/edit/char_edit.h"
#include "editor/commands/edit/cursor_moves.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/position.h"

using namespace edit;

namespace {

void ShiftLineLeft(bool column, const BlockState& k) {
  if (column) {
    if (L() >= k.endColumn) {
      MoveToColumn(k.endColumn);
      InsertChar(' ');
    }
    MoveToColumn(k.beginColumn);
  }
  DeleteChars(1);
}

void ShiftLineRight(bool column, const BlockState& k) {
  if (column) {
    if (k.endColumn - 1 <= L()) {
      // With columns 4 to 9 marked (endColumn 10), deleting column 9 pulls column 10 left, and the
      // blank put in at 4 pushes it back.
      MoveToColumn(int16_t(k.endColumn - 1));
      DeleteChars(1);
    }
    MoveToColumn(k.beginColumn);
  }
  InsertChar(' ');
}

uint16_t Shift(void (*shiftLine)(bool, const BlockState&)) {
  const BlockState& k = ed::Block();
  if (!CommitLine()) return 0;  // the shift moves over the block's lines
  int16_t line = Cur().lineNumber, column = X(), row = Cur().rowInWindow;
  int16_t n = int16_t(k.endLine - k.beginLine + 1);
  if (IsCharBlock(k.type) && k.endColumn == 1) --n;
  bool columnMode = k.type == kColumnBlock;
  LeaveFileBlock();
  if (!BlockInCurrentFile() || line < k.beginLine || line > k.endLine) {
    n = 1;
    columnMode = false;
  } else {
    MoveToLine(k.beginLine);
  }
  for (int16_t i = 0; i < n; ++i) {
    BegLine(kInnerCall);
    shiftLine(columnMode, k);
    if (!CommitLine()) break;
    if (!LineDown()) break;
  }
  GotoLineColumn(line, column);
  SetScreenRow(row);
  RepaintWindow();
  return 1;
}

}  // namespace

uint16_t ShiftBlockLeft(const CommandCall&) { return Shift(ShiftLineLeft); }
uint16_t ShiftBlockRight(const CommandCall&) { return Shift(ShiftLineRight); }
