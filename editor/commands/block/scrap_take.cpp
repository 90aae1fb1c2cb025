#include <algorithm>
#include <cstring>

#include "editor/text/block.h"
#include "editor/commands/block/block_marking.h"
#include "editor/model/scrap_buffer.h"
#include "editor/commands/edit/char_edit.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/position.h"
#include "editor/model/file_ring.h"
#include "editor/ui/messages.h"
#include "runtime/far_heap.h"

using namespace edit;

namespace {

BlockState& K() { return ed::Block(); }
LineRecord& Rec(FarPtr p) { return ed::Far<LineRecord>(p); }

// The line's length in the line buffer, tabs expanded.
int16_t LengthOfLine(int16_t line) {
  MoveToLine(line);
  return L();
}

// Where the cursor of the block's file stands after a cut so that it stays on its text.
void CursorAfterCut(const BlockState& k, bool leaveColumn, int16_t& line, int16_t& column) {
  bool character = IsCharBlock(k.type);
  if (CursorInBlock()) {
    if (k.type == kColumnBlock) {
      if (!leaveColumn) column = k.beginColumn;
    } else {
      line = k.beginLine;
      column = k.beginColumn;
    }
  } else if (character && k.beginColumn > 1 && line == k.endLine + 1) {
    int16_t length = LengthOfLine(k.endLine);
    if (length + 1 < k.endColumn) {
      line = k.endLine;
      column = int16_t(length + column + 1);
    }
  }
  if (column >= k.endColumn) {
    if (character && line == k.endLine) {
      line = k.beginLine;
      column = int16_t(k.beginColumn + column - k.endColumn);
    } else if (k.type == kColumnBlock && line >= k.beginLine && line <= k.endLine) {
      column = int16_t(column - (k.endColumn - k.beginColumn));
    }
  }
  column = std::clamp<int16_t>(column, 1, kLineBufferSize);
}

// The end column of a character block turned into the buffer's end state; an end at column 1
// moves to the end of the line before.
uint8_t SettleCharacterEnd(BlockState& k) {
  uint8_t end = kEndsInLine;
  if (LengthOfLine(k.endLine) + 1 < k.endColumn) end = kEndsBeyond;
  if (k.endColumn == 1) {
    --k.endLine;
    k.endColumn = 513;
  }
  if (k.endColumn == 513) end = kEndsWhole;
  return end;
}

// The block's lines appended to the buffer; the number appended, -1 when memory ran out.
int AppendBlockLines(FarPtr buffer, const BlockState& k, int16_t n) {
  for (int16_t i = 0; i < n; ++i) {
    MoveToLine(int16_t(k.beginLine + i));
    uint16_t length;
    FarPtr text = LineText(true, &length);
    if (k.type == kColumnBlock && Cur().lineNumber > Cur().lineCount) length = 0;
    if (!AppendLineTo(buffer, text, length)) return -1 - i;
  }
  return n;
}

// Far memory the take needs: a record for each of the block's lines, and room for the two
// lines whose tabs are expanded.
uint32_t BytesToTake(const BlockState& k, int16_t n) {
  uint32_t bytes = 2 * LineRecordBytes(kLineBufferSize);
  if (k.type == kColumnBlock) return bytes + uint32_t(n) * LineRecordBytes(uint16_t(k.endColumn - k.beginColumn));
  MoveToLine(k.beginLine);
  FarPtr p = Cur().currentLine;
  for (int16_t i = 0; i < n && Cur().lineNumber + i <= Cur().lineCount; ++i, p = Rec(p).next)
    bytes += LineRecordBytes(Rec(p).length);
  return bytes;
}

// The buffer's first n lines go.
void DropFirstLines(FarPtr buffer, int n) {
  FileRecord& b = FileRecordAt(buffer);
  for (; n > 0 && b.lineCount > 0; --n) {
    UnlinkLine(Rec(b.head).next);
    --b.lineCount;
    --b.lineNumber;
  }
}

// The buffer's last n lines go, its cursor on the last line again.
void DropLastLines(FarPtr buffer, int n) {
  FileRecord& b = FileRecordAt(buffer);
  for (; n > 0 && b.lineCount > 0; --n) {
    UnlinkLine(Rec(b.head).prev);
    --b.lineCount;
  }
  b.currentLine = Rec(b.head).prev;
  b.lineNumber = b.lineCount;
}

// The line buffer holds the text in front of the begin column and what followed the block,
// joined at the begin column; the lines between are deleted.
void CutCharacterBlock(const BlockState& k, uint8_t end) {
  uint8_t joined[kLineBufferSize];
  MoveToLine(k.beginLine);
  int16_t head = std::min<int16_t>(int16_t(k.beginColumn - 1), kLineBufferSize);
  std::memset(joined, ' ', size_t(head));
  std::memcpy(joined, Buf().text, size_t(std::min(head, L())));
  int16_t tailLine = end == kEndsInLine ? int16_t(k.endLine) : int16_t(k.endLine + 1);
  int16_t from = end == kEndsInLine ? int16_t(k.endColumn) : 1;
  int16_t length = head;
  int16_t last = tailLine;
  if (tailLine <= Cur().lineCount) {
    MoveToLine(tailLine);
    int16_t tail = std::max<int16_t>(int16_t(L() - from + 1), 0);
    tail = std::min<int16_t>(tail, int16_t(kLineBufferSize - head));
    std::memcpy(joined + head, Buf().text + from - 1, size_t(tail));
    length = int16_t(head + tail);
  } else {
    last = k.endLine;
  }
  uint8_t adjust = Buf().adjustBlock;
  Buf().adjustBlock = 0;
  MoveToLine(int16_t(k.beginLine + 1));
  for (int16_t i = k.beginLine; i < last; ++i) {
    if (!DeleteLine()) break;
  }
  Buf().adjustBlock = adjust;
  MoveToLine(k.beginLine);
  std::memcpy(Buf().text, joined, size_t(length));
  Buf().length = uint16_t(length);
  Buf().dirty = 1;
  CommitLine();
}

void CutBlock(const BlockState& k, uint8_t end, int16_t n) {
  if (IsCharBlock(k.type)) {
    CutCharacterBlock(k, end);
    return;
  }
  uint8_t adjust = Buf().adjustBlock;
  Buf().adjustBlock = 0;
  MoveToLine(k.beginLine);
  for (int16_t i = 0; i < n; ++i) {
    if (k.type == kColumnBlock) {
      MoveToColumn(k.beginColumn);
      DeleteChars(int16_t(k.endColumn - k.beginColumn));
      if (!LineDown()) break;
    } else if (!DeleteLine()) {
      break;
    }
  }
  CommitLine();
  Buf().adjustBlock = adjust;
}

// The removed block lines that stood on the screen above the cursor.
int16_t RemovedLinesAbove(const BlockState& k, uint8_t end, int16_t cursorLine, int16_t row) {
  int16_t top = int16_t(cursorLine - row + 1);
  int16_t last = k.endLine;
  if (IsCharBlock(k.type) && end == kEndsInLine) --last;
  int16_t from = std::max<int16_t>(top, k.beginLine), to = std::min<int16_t>(last, int16_t(cursorLine - 1));
  return to >= from ? int16_t(to - from + 1) : 0;
}

}  // namespace

uint16_t TakeBlock(const char* name, uint16_t flags) {
  bool cut = flags & kTakeCut;
  if (!BlockNonEmpty()) {
    if (!Cfg().CopyLineWithoutBlock) return 0;
    MarkLine(kInnerCall);
    MarkLine(kInnerCall);
  }
  uint16_t home = Cur().fileNumber;
  if (FindOrAddRecord(name, kScrapKind) == 0) return 0;
  FarPtr buffer = ed::CurrentFileRecord();
  BlockState& k = K();
  int oldLines = (flags & kTakeAppend) ? 0 : int(Cur().lineCount);
  Cur().currentLine = ed::Far<LineRecord>(Cur().head).prev;
  Cur().lineNumber = Cur().lineCount;
  uint16_t kind = k.type;
  uint16_t width = uint16_t(k.endColumn - k.beginColumn);

  SelectRecord(k.fileId);
  uint8_t modified = Cur().modified;
  int16_t line = Cur().lineNumber, column = X(), row = Cur().rowInWindow;
  if (cut) CursorAfterCut(k, flags & kTakeLeaveCursor, line, column);
  SavedView view;
  SaveView(view);
  uint8_t end = IsCharBlock(k.type) ? SettleCharacterEnd(k) : kEndsInLine;
  BlockState taken = k;
  int16_t n = int16_t(k.endLine - k.beginLine + 1);
  int16_t cursorLine = line;
  if (cut && k.type != kColumnBlock) {
    if (line > k.endLine)
      line = int16_t(line - (IsCharBlock(k.type) && end == kEndsInLine ? n - 1 : n));
    if (k.beginLine < cursorLine) row = int16_t(row - RemovedLinesAbove(k, end, cursorLine, row));
  }

  // All of the block into the buffer first: a take that runs out of memory changes nothing.
  int appended = -1;
  if (rt::FarTotal(ed::prog()) < BytesToTake(taken, n)) {
    ReportOutOfMemory();
  } else {
    appended = AppendBlockLines(buffer, taken, n);
  }
  bool done = appended >= 0;
  if (done) {
    DropFirstLines(buffer, oldLines);
    if (cut) CutBlock(taken, end, n);
  } else {
    DropLastLines(buffer, -1 - appended);
  }
  FileRecord& b = FileRecordAt(buffer);
  if (done) {
    b.scrapType = kind;
    b.scrapWidth = width;
    b.scrapFlag = end;
  }
  if (!done || !(flags & kTakeKeepMarked) || cut) {
    ClearBlockMarks();
  } else {
    k.marked = BlockNonEmpty();
  }
  GotoLineColumn(line, column);
  RestoreView(view);
  MoveToColumn(column);
  Cur().rowInWindow = std::max<int16_t>(row, 1);
  if (!cut || !done) Cur().modified = modified;
  SelectRecord(home);
  RepaintWindow();
  return done ? 1 : 0;
}
