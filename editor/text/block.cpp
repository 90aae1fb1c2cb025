/*
 * Works out which columns of a line the marked block covers, and moves the block's corners as the
 * cursor moves or lines come and go. The state is one BlockState in the data segment, where file
 * number 0 means no block. Span turns the corners into columns, and the queries built on it differ
 * in their limit for an open end. While marking is on, BlockFollowCursor rebuilds both corners
 * from the anchor and the cursor.
 */
#include "editor/text/block.h"

#include <algorithm>

#include "editor/text/text_parts.h"
#include "editor/base/editor.h"
#include "editor/base/repaint.h"
#include "editor/text/file_record.h"
#include "editor/text/line_store.h"
#include "editor/text/text_events.h"

namespace {

BlockState& K() { return ed::Block(); }
const FileRecord& Cur() { return ed::CurrentFile(); }
bool Column() { return K().type == kColumnBlock; }

// First and last covered column of a line, with `open` as the last column of an open end.
void Span(int16_t line, int16_t open, int16_t* first, int16_t* last) {
  const BlockState& k = K();
  *first = Column() || line == k.beginLine ? int16_t(k.beginColumn) : 1;
  *last = Column() || line == k.endLine ? int16_t(k.endColumn - 1) : open;
}

}  // namespace

bool BlockNonEmpty() {
  const BlockState& k = K();
  return k.fileId != 0 &&
         (k.beginLine < k.endLine || (k.beginLine == k.endLine && k.beginColumn < k.endColumn));
}

bool BlockInCurrentFile() {
  if (K().fileId != Cur().fileNumber) return false;
  K().marked = BlockNonEmpty();
  return K().marked;
}

bool CursorInBlock() {
  if (!BlockInCurrentFile()) return false;
  int16_t line = Cur().lineNumber, column = Cur().columnInLine;
  if (line < K().beginLine || line > K().endLine) return false;
  int16_t first, last;
  Span(line, 512, &first, &last);
  return column >= first && column <= last;
}

bool BlockSpanInLine(int16_t line, int16_t* first, int16_t* last) {
  *first = *last = 0;
  if (!BlockInCurrentFile() || line < K().beginLine || line > K().endLine) return false;
  Span(line, 512, first, last);
  if (*first < 1) *first = 1;
  return *first <= *last;
}

void BlockSpanInLine(int16_t* first, int16_t* last) {
  int16_t length = int16_t(ed::Line().length);
  Span(Cur().lineNumber, length, first, last);
  // A column block over columns 10 to 12 on a line of 5 characters gives 10 and 5, which callers
  // read as no text.
  if (*last > length) *last = length;
}

void BlockSpanFull(int16_t* first, int16_t* last) { Span(Cur().lineNumber, 512, first, last); }

FarPtr LineText(bool block, uint16_t* length) {
  if (block) {
    LoadLine();
    const BlockState& k = K();
    int16_t line = Cur().lineNumber;
    // Lines covered from end to end skip the column arithmetic and are returned like an unblocked
    // line; the others yield a pointer into the line buffer, good only while that buffer holds
    // this line.
    bool whole = k.type == kLineBlock ||
                 (k.type != kColumnBlock && line > k.beginLine && line < k.endLine);
    if (!whole) {
      int16_t first, last;
      BlockSpanInLine(&first, &last);
      if (first < 1) first = 1;
      *length = last >= first ? uint16_t(last - first + 1) : 0;
      return ed::Near(&ed::Line().text[first - 1]);
    }
  }
  return CurrentLineText(length);
}

void ClearBlockMarks() {
  BlockState& k = K();
  k = BlockState{};
  // Needed after the reset, because a zeroed type would mean kCharBlock.
  k.type = kNoBlock;
}

void RemoveBlock() {
  ClearBlockMarks();
  RequestRepaint(Repaint::Window);
}

void BlockFollowText(const TextEvent& e) {
  BlockState& k = K();
  if (k.fileId == 0 || e.fileRecord.isNull() || k.fileId != FileRecordAt(e.fileRecord).fileNumber)
    return;
  int16_t l = e.line;
  if (e.change == TextChange::LinesInserted) {
    // Lines go in behind line l, so a corner on l stays: with a block over 3 to 6, two lines
    // inserted at 4 move only the end, to 8.
    if (k.beginLine > l) k.beginLine = int16_t(k.beginLine + e.count);
    if (k.endLine > l) k.endLine = int16_t(k.endLine + e.count);
    return;
  }
  if (e.change != TextChange::LineDeleted || !ed::Line().adjustBlock) return;
  if (l == k.beginLine && l == k.endLine) {
    RemoveBlock();
    return;
  }
  bool column = k.type == kColumnBlock;
  bool anchorMoved = false;
  if (l == k.beginLine && !column) k.beginColumn = 1;
  if (l < k.beginLine) {
    if (k.anchorLine == k.beginLine) {
      --k.anchorLine;
      anchorMoved = true;
    }
    --k.beginLine;
  }
  if (l == k.endLine && !column) k.endColumn = 512;
  if (l <= k.endLine) {
    if (!anchorMoved && k.anchorLine == k.endLine) --k.anchorLine;
    --k.endLine;
  }
}

uint16_t UnmarkBlock(const CommandCall&) {
  RemoveBlock();
  return 1;
}

void LeaveFileBlock() {
  if (BlockInCurrentFile()) {
    K().extending = 0;
  } else if (K().fileId != 0 && K().fileId == Cur().fileNumber) {
    RemoveBlock();
  }
}

void ClaimBlock() {
  if (K().fileId == Cur().fileNumber) return;
  RemoveBlock();
  // RemoveBlock has also reset the kind and the corners, so a caller sets those after claiming.
  K().fileId = Cur().fileNumber;
}

void SetBeginAtCursor() {
  BlockState& k = K();
  k.beginLine = Cur().lineNumber;
  k.beginColumn = Cur().columnInLine;
  if (k.type == kLineBlock) {
    k.beginColumn = 1;
    k.endColumn = 513;
  }
}

void SetEndAtCursor() {
  BlockState& k = K();
  k.endLine = Cur().lineNumber;
  k.endColumn = Cur().columnInLine;
  if (k.type == kLineBlock) {
    k.beginColumn = 1;
    k.endColumn = 513;
  } else if (k.type == kCharBlock || k.type == kColumnBlock) {
    ++k.endColumn;
  }
}

void BlockFollowCursor() {
  BlockState& k = K();
  if (!k.extending || k.fileId == 0 || k.fileId != Cur().fileNumber) return;
  MaterializeLine();
  int16_t line = Cur().lineNumber, column = Cur().columnInLine;
  RequestRepaint(Repaint::CursorLine);
  // Tested against the old corners, before they change: the cursor line alone is enough only if
  // the block began and ended on it.
  if (line != k.beginLine || line != k.endLine) RequestRepaint(Repaint::Window);
  if (k.type == kColumnBlock) {
    k.beginLine = std::min<int16_t>(line, k.anchorLine);
    k.endLine = std::max<int16_t>(line, k.anchorLine);
    if (column < k.anchorColumn) {
      k.beginColumn = column;
      k.endColumn = int16_t(k.anchorColumn + 1);
    } else {
      k.beginColumn = k.anchorColumn;
      k.endColumn = int16_t(column + 1);
    }
  } else if (line < k.anchorLine || (line == k.anchorLine && column < k.anchorColumn)) {
    k.endLine = k.anchorLine;
    // The anchor is now the end, and the inclusive kind adds 1 to keep its character in the block.
    // SetBeginAtCursor must follow, as it replaces this column with 513 for a line block.
    k.endColumn = int16_t(k.anchorColumn + (k.type == kCharBlock ? 1 : 0));
    SetBeginAtCursor();
  } else {
    k.beginLine = k.anchorLine;
    k.beginColumn = k.anchorColumn;
    SetEndAtCursor();
  }
  k.marked = BlockNonEmpty();
}

namespace ed {
BlockState& Block() { return seg::Text().block; }
}  // namespace ed
