/*
 * Puts the lines of a named buffer into the current file at the cursor and marks what arrived as
 * the block. PutBuffer notes the buffer's details, goes back to the home file, and checks kind and
 * memory before it touches the text. Column text is laid over or into successive lines; other
 * kinds become new lines, with the cursor line split beforehand and joined again afterwards where
 * needed. Cursor, view and screen row are restored at the end.
 */
#include <algorithm>
#include <cstring>

#include "editor/text/block.h"
#include "editor/model/scrap_buffer.h"
#include "editor/commands/edit/char_edit.h"
#include "editor/commands/edit/cursor_moves.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/line_edit.h"
#include "editor/commands/edit/position.h"
#include "editor/model/file_ring.h"
#include "editor/ui/messages.h"
#include "runtime/far_heap.h"

using namespace edit;

namespace {

LineRecord& Rec(FarPtr p) { return ed::Far<LineRecord>(p); }

struct Scrap {
  FarPtr record;
  int16_t count;
  uint16_t kind, width;
  uint8_t end;
};

// Far memory the put needs beyond what it frees as it goes: the lines it copies, and room for
// a split line and a line growing under column text.
uint32_t BytesNeeded(const Scrap& s, bool consume) {
  uint32_t bytes = 2 * LineRecordBytes(kLineBufferSize);
  // When consuming, each buffer line is freed once it is copied, so only the two spare full-size
  // lines are counted.
  if (consume) return bytes;
  FileRecord& b = FileRecordAt(s.record);
  for (FarPtr p = Rec(b.head).next; p != b.head; p = Rec(p).next) bytes += LineRecordBytes(Rec(p).length);
  return bytes;
}

// A used buffer line is freed with consume.
void FreeBufferLine(const Scrap& s, FarPtr p) {
  FileRecord& b = FileRecordAt(s.record);
  UnlinkLine(p);
  --b.lineCount;
  // The buffer's position goes back to its head, so it does not stay on the line just taken out.
  b.currentLine = b.head;
  b.lineNumber = 0;
}

// Column text at the insertion column of every line, padded to the width: a rectangle.
bool PutColumnLine(const uint8_t* text, uint16_t length, int16_t column, uint16_t width, bool insert) {
  if (!MaterializeLine()) return false;
  MoveToColumn(column);
  int16_t n = int16_t(std::min<uint16_t>(length, width));
  // Text of 5 characters in a block 8 wide gets 3 blanks; longer text was already cut to the
  // width.
  int16_t pad = int16_t(width - n);
  if (insert) {
    InsertString(text, n);
    if (pad > 0) InsertCopies(' ', pad);
  } else {
    OverwriteString(text, n);
    if (pad > 0) OverwriteCopies(' ', pad);
  }
  return CommitLine();
}

void JoinAtEnd() {
  EndLine(kInnerCall);
  JoinLine(kInnerCall);
}

}  // namespace

uint16_t PutBuffer(const char* name, uint16_t flags) {
  bool consume = flags & kPutConsume;
  uint16_t home = Cur().fileNumber;
  int16_t line = Cur().lineNumber, column = X(), row = Cur().rowInWindow;
  SavedView view;
  SaveView(view);
  uint16_t found = FindRecord(name);
  if (found == 0) return 0;
  if (found == home) return 0;
  // Read while the buffer is still the current file; after SelectRecord, Cur() means the home file
  // again.
  Scrap s{ed::CurrentFileRecord(), Cur().lineCount, Cur().scrapType, Cur().scrapWidth,
          Cur().scrapFlag};
  SelectRecord(home);
  if (FileRecordAt(s.record).kind != kScrapKind || s.count == 0 || s.kind > kColumnBlock) return 0;
  RequestRepaint(Repaint::Window);
  if (rt::FarTotal(ed::prog()) < BytesNeeded(s, consume)) {
    ReportOutOfMemory();
    return 0;
  }

  ConfigArea& c = Cfg();
  bool splitBefore = s.kind == kLineBlock && c.SplitBeforeLinePaste;
  if (IsCharBlock(uint8_t(s.kind)) || splitBefore) {
    uint8_t strip = c.StripTrailingBlanks;
    // Stripping is off during the split, or the blanks up to the cursor could be lost and the
    // rejoined text would move left. The setting is restored before the result is tested, so a
    // failed split keeps it too.
    c.StripTrailingBlanks = 0;
    if (IsCharBlock(uint8_t(s.kind))) {
      PadToCursor();
    } else {
      BegLine(kInnerCall);
    }
    uint16_t split = SplitLine(kInnerCall);
    c.StripTrailingBlanks = strip;
    if (split == 0) return 0;
  }

  bool ok = true;
  int16_t inserted = 0;
  uint16_t lastLength = 0;
  FarPtr p = Rec(FileRecordAt(s.record).head).next;
  for (int16_t i = 0; i < s.count && ok; ++i) {
    // Fetched now, because the line may be freed before the loop moves on.
    FarPtr after = Rec(p).next;
    FarPtr text = LineTextOf(p);
    uint16_t length = std::min<uint16_t>(Rec(p).length & 0x7FFF, kLineBufferSize);
    if (s.kind == kColumnBlock) {
      ok = PutColumnLine(ed::mem().at(text.linear(), length), length, column, s.width,
                         flags & kPutInsert);
      // The last line takes no step down, so no extra empty line is added after the rectangle.
      if (ok && i + 1 < s.count && !LineDown()) {
        // The rectangle goes on below the end of the file.
        ok = InsertLineAfter(text, 0) && LineDown();
      }
    } else {
      ok = InsertLineAfter(text, length) && LineDown();
    }
    // Freed only after it went in, so a line that failed stays in the buffer.
    if (consume && ok) FreeBufferLine(s, p);
    p = after;
    if (ok) {
      ++inserted;
      lastLength = length;
    }
  }

  BlockState& k = ed::Block();
  ClearBlockMarks();
  if (inserted > 0) {
    k.fileId = home;
    k.type = uint8_t(s.kind);
    if (s.kind == kColumnBlock) {
      k.beginLine = line;
      k.beginColumn = column;
      k.endLine = int16_t(line + inserted - 1);
      k.endColumn = int16_t(column + s.width);
    } else {
      k.endLine = Cur().lineNumber;
      k.beginLine = int16_t(k.endLine - inserted + 1);
      k.beginColumn = 1;
      k.endColumn = int16_t(lastLength + 1);
      if (s.kind == kLineBlock) k.endColumn = 513;
      if (IsCharBlock(uint8_t(s.kind))) {
        if (s.end == kEndsBeyond) ++k.endColumn;
        if (s.end == kEndsWhole) k.endColumn = 513;
        // The tail is joined first, while the cursor is still on the last inserted line; the front
        // join below moves it away.
        if (s.end == kEndsInLine) JoinAtEnd();
      }
      if (IsCharBlock(uint8_t(s.kind)) || splitBefore) {
        MoveToLine(line);
        JoinAtEnd();
      }
    }
    k.marked = BlockNonEmpty();
  }
  if (!(flags & kPutKeepMarked)) ClearBlockMarks();
  GotoLineColumn(line, column);
  RestoreView(view);
  SetScreenRow(row);
  RepaintWindow();
  // A put that stopped midway returns 0, but the lines already inserted stay in the file.
  return ok ? 1 : 0;
}
