/*
 * Jumps to a corner of the block, changing to the block's file if needed, or swaps the cursor with
 * the remembered position. Both set the line first and the screen row second, because SetScreenRow
 * limits the row by the line number then current.
 */
#include "editor/commands/edit/jumps.h"

#include <algorithm>

#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/position.h"
#include "editor/model/file_ring.h"

using namespace edit;

namespace {

uint16_t GotoBlockCorner(bool end) {
  const BlockState& k = ed::Block();
  if (!BlockNonEmpty() || k.extending) return 0;
  if (k.fileId != Cur().fileNumber && !SelectRecord(k.fileId)) return 0;
  FileRecord& f = Cur();
  int16_t line = end ? k.endLine : k.beginLine;
  int16_t column = k.type == kLineBlock ? f.columnInLine : end ? k.endColumn : k.beginColumn;
  int16_t row = int16_t(line - f.lineNumber + f.rowInWindow);
  row = std::clamp<int16_t>(row, 1, std::max<int16_t>(int16_t(Win().height), 1));
  GotoLineColumn(line, column);
  SetScreenRow(row);
  RepaintStatus();
  return 1;
}

}  // namespace

uint16_t GotoBlockBeg(const CommandCall&) { return GotoBlockCorner(false); }
uint16_t GotoBlockEnd(const CommandCall&) { return GotoBlockCorner(true); }

uint16_t PrevPosition(const CommandCall&) {
  FileRecord& f = Cur();
  int16_t line = f.lineNumber, column = f.columnInLine, row = f.rowInWindow;
  GotoLineColumn(f.prevLine, f.prevColumn);
  SetScreenRow(f.prevRow);
  // The place just left becomes the remembered one, so a second call returns to it.
  f.prevLine = line;
  f.prevColumn = column;
  f.prevRow = row;
  return 1;
}
