/*
 * Edits the current file through one line buffer laid over a circular list of far records.
 * LoadLine fills the buffer from the cursor's record and CommitLine writes it back, so a full move
 * runs commit, move, load; NextLine, PrevLine and GotoLineNumber do the middle step alone and
 * leave the buffer as it was. Number 0 is the head, 1 to lineCount are stored lines, and lineCount
 * + 1 is the virtual line, which gets a record when CommitLine appends it. Commits that change
 * text, insertions and deletions mark the file modified.
 */
#include "editor/text/line_store.h"

#include <cstring>

#include "editor/text/text_parts.h"
#include "editor/base/config_area.h"
#include "editor/base/editor.h"
#include "editor/text/file_record.h"
#include "editor/text/line_cursor.h"
#include "editor/text/text_events.h"
#include "runtime/far_heap.h"

namespace {

FileRecord& Cur() { return ed::CurrentFile(); }
LineBuffer& Buf() { return ed::Line(); }
LineRecord& Rec(FarPtr p) { return ed::Far<LineRecord>(p); }
uint8_t* TextAt(FarPtr p, uint16_t n) { return ed::mem().at(p.linear(), n); }

bool OnVirtualLine() { return Cur().lineNumber > Cur().lineCount; }

void Report(TextChange change, int16_t line, int16_t count = 1) {
  ReportTextEvent(TextEvent{change, ed::CurrentFileRecord(), line, count});
}

// The old neighbour is read before a link changes. This also works on an empty list, where the
// head is its own neighbour on both sides and ends up pointing at the new record both ways.
void LinkAfter(FarPtr at, FarPtr rec) {
  FarPtr next = Rec(at).next;
  Rec(rec).prev = at;
  Rec(rec).next = next;
  Rec(next).prev = rec;
  Rec(at).next = rec;
}

// A new record with the text linked in after `at`; null after "Out of memory".
FarPtr NewLineAfter(FarPtr at, FarPtr text, uint16_t length) {
  FarPtr rec = AllocLine(length);
  if (rec.isNull()) return rec;
  ed::mem().move(LineTextOf(rec).linear(), text.linear(), length & 0x7FFF);
  Rec(rec).length = length;
  LinkAfter(at, rec);
  return rec;
}

// The buffer again from the stored text of the current record.
void ReloadBuffer() {
  LineRecord& r = Rec(Cur().currentLine);
  uint16_t n = r.length & 0x7FFF;
  Buf().length =
      ExpandTabs(TextAt(LineTextOf(Cur().currentLine), n), n, Cur().physicalTabWidth, Buf().text);
}

// The current line moved as the cursor moves; false, nothing moved, when it would not.
template <class Move>
bool MoveWith(Move move) {
  FileRecord& f = Cur();
  // The cursor keeps its own number and record; both are copied back together after a successful
  // move, so the two fields stay in step.
  LineCursor at(f);
  if (!move(at)) return false;
  f.lineNumber = at.number();
  f.currentLine = at.record();
  return true;
}

}  // namespace

FarPtr AllocLine(uint16_t length) {
  FarPtr rec = rt::FarAlloc(ed::prog(), LineRecordBytes(length));
  if (rec.isNull()) {
    ReportTextEvent(TextEvent{TextChange::OutOfMemory, FarPtr(), 0, 0});
    return rec;
  }
  Rec(rec) = LineRecord{FarPtr(), FarPtr(), length};
  return rec;
}

void FreeLine(FarPtr record) {
  if (record.isNull()) return;
  // The size is worked out again from the stored length, so a length written in place must round
  // to the size that was allocated. The fragment bit does not count in it.
  rt::FarFree(ed::prog(), record, LineRecordBytes(Rec(record).length));
}

void UnlinkLine(FarPtr record) {
  LineRecord& r = Rec(record);
  Rec(r.prev).next = r.next;
  Rec(r.next).prev = r.prev;
  FreeLine(record);
}

uint16_t ExpandTabs(const uint8_t* text, uint16_t length, uint16_t tabWidth, uint8_t* out) {
  if (ed::Cfg().TabsExpand) return ExpandTabStops(text, length, tabWidth, out);
  uint16_t k = length < kLineBufferSize ? length : kLineBufferSize;
  std::memmove(out, text, k);
  return k;
}

bool CommitLine() {
  LineBuffer& b = Buf();
  FileRecord& f = Cur();
  if (!b.dirty || ed::CurrentFileRecord().isNull()) return true;
  if (f.lineNumber < 1) {  // on the head: there is no line to write to
    b.dirty = 0;
    return true;
  }
  bool real = !OnVirtualLine();
  const uint8_t* text = b.text;
  uint16_t length = b.length;
  uint8_t packed[kLineBufferSize];
  if (real) {
    if (ed::Cfg().StripTrailingBlanks) {
      while (b.length && (b.text[b.length - 1] == ' ' || b.text[b.length - 1] == '\t')) --b.length;
      length = b.length;
    }
    LineRecord& old = Rec(f.currentLine);
    const uint16_t oldLength = old.length & 0x7FFF;
    const uint8_t* oldText = TextAt(LineTextOf(f.currentLine), oldLength);
    if (ed::Cfg().TabsOut) {
      if (oldLength == b.length && std::memcmp(oldText, b.text, b.length) == 0) {
        b.dirty = 0;
        return true;
      }
      // Into a copy: a commit that fails keeps the buffer as the user typed it.
      std::memcpy(packed, b.text, b.length);
      length = CompressTabs(packed, b.length, f.physicalTabWidth);
      text = packed;
    } else {
      // The line's tabs that the edit left alone stay tabs (a recipe line of a makefile keeps
      // its tab); the buffer shows them as blanks.
      if (ed::Cfg().TabsExpand && std::memchr(oldText, '\t', oldLength) != nullptr) {
        // With width 8, a stored tab and "ab" edited to eight blanks and "abc" gives a tab and
        // "abc": 4 bytes, where the buffer holds 11.
        length = KeepUntouchedTabs(oldText, oldLength, b.text, b.length, f.physicalTabWidth, packed);
        text = packed;
      }
      // Compared after the tabs are restored, so a line that ends up the same is not marked
      // modified and keeps its fragment bit.
      if (oldLength == length && std::memcmp(oldText, text, length) == 0) {
        b.dirty = 0;
        return true;
      }
    }
  }
  FarPtr rec = f.currentLine;
  // Lengths 7 to 14 take 24 bytes, so growing from 10 to 14 stays in place, while 15 takes 32 and
  // needs a new record. The virtual line has no stored record to measure, so it is tested first.
  if (!real || LineRecordBytes(length) != LineRecordBytes(Rec(rec).length)) {
    // Without memory the buffer stays dirty: the edit is kept until a commit succeeds.
    FarPtr fresh = AllocLine(length);
    if (fresh.isNull()) return false;
    if (real) {
      LineRecord& old = Rec(rec);
      LinkAfter(old.prev, fresh);
      UnlinkLine(rec);
    } else {
      LinkAfter(Rec(f.head).prev, fresh);
      ++f.lineCount;
    }
    rec = fresh;
    f.currentLine = rec;
    Report(TextChange::LineReplaced, f.lineNumber);
  }
  Rec(rec).length = length;
  std::memcpy(TextAt(LineTextOf(rec), length), text, length);
  b.dirty = 0;
  // The stored form may now hold compressed tabs; the buffer is refilled to show what LoadLine
  // would show.
  if (ed::Cfg().TabsOut) ReloadBuffer();
  MarkModified(f);
  return true;
}

bool MaterializeLine() {
  if (!OnVirtualLine()) return true;
  // Marked dirty even when nothing was typed, since CommitLine skips a clean buffer and would
  // append no line.
  Buf().dirty = 1;
  Report(TextChange::LeftVirtualLine, Cur().lineNumber);
  return CommitLine();
}

void LoadLine() {
  LineBuffer& b = Buf();
  FileRecord& f = Cur();
  b.dirty = 0;
  b.length = 0;
  if (f.lineNumber >= 1 && f.lineNumber <= f.lineCount && f.loaded) ReloadBuffer();
}

bool NextLine() { return MoveWith([](LineCursor& at) { return at.next(); }); }

bool PrevLine() {
  if (Cur().lineNumber <= 1) return false;
  if (OnVirtualLine()) Report(TextChange::LeftVirtualLine, Cur().lineNumber);
  return MoveWith([](LineCursor& at) { return at.prev(); });
}

void HeadLine() {
  Cur().lineNumber = 0;
  Cur().currentLine = Cur().head;
}

bool GotoLineNumber(int16_t n) {
  FileRecord& f = Cur();
  if (n == f.lineNumber || f.lineCount == 0) return false;
  int16_t was = f.lineNumber;
  if (OnVirtualLine()) Report(TextChange::LeftVirtualLine, f.lineNumber);
  MoveWith([n](LineCursor& at) {
    at.seek(n);
    return true;
  });
  return f.lineNumber != was;
}

// A move whose commit failed stays on the line: loading the next one would lose the edit.
bool LineDown() {
  if (!CommitLine() || !NextLine()) return false;
  LoadLine();
  return true;
}

bool LineUp() {
  if (!CommitLine() || !PrevLine()) return false;
  LoadLine();
  return true;
}

bool MoveToLine(int16_t n) {
  if (!CommitLine()) return false;
  bool moved = GotoLineNumber(n);
  LoadLine();
  return moved;
}

bool InsertLineAfter(FarPtr text, uint16_t length) {
  if (!MaterializeLine()) return false;
  FileRecord& f = Cur();
  if (NewLineAfter(f.currentLine, text, length).isNull()) return false;
  // A piece of a split line no longer goes on in the line behind it.
  EndPiece(f.currentLine);
  ++f.lineCount;
  MarkModified(f);
  Report(TextChange::LinesInserted, f.lineNumber);
  return true;
}

bool InsertLineBefore(FarPtr text, uint16_t length) {
  if (!MaterializeLine()) return false;
  if (Cur().lineNumber <= 1) {
    HeadLine();
  } else {
    PrevLine();
  }
  bool inserted = InsertLineAfter(text, length);
  NextLine();
  return inserted && NextLine();
}

bool AppendLineTo(FarPtr fileRecord, FarPtr text, uint16_t length) {
  FileRecord& f = FileRecordAt(fileRecord);
  if (f.kind == kCompanionKind) {
    uint16_t keep = ed::Cfg().MaxKillLines;
    if (keep == 0) return true;
    // With a limit of 100, 100 lines and the cursor on the last, the oldest goes, count and number
    // fall to 99, and the append brings both back to 100.
    if (f.lineCount >= int16_t(keep)) {
      FarPtr oldest = Rec(f.head).next;
      if (oldest == f.currentLine) {
        f.currentLine = f.head;
        f.lineNumber = 0;
      } else if (f.lineNumber > 0) {
        --f.lineNumber;  // the current line keeps its number right
      }
      UnlinkLine(oldest);
      --f.lineCount;
    }
  }
  FarPtr rec = NewLineAfter(f.currentLine, text, length);
  if (rec.isNull()) return false;
  f.currentLine = rec;
  ++f.lineCount;
  ++f.lineNumber;
  MarkModified(f);
  return true;
}

bool DeleteLine() {
  FileRecord& f = Cur();
  if (OnVirtualLine() || f.lineNumber < 1) return false;
  FarPtr gone = f.currentLine;
  f.currentLine = Rec(gone).next;
  EndPiece(Rec(gone).prev);
  UnlinkLine(gone);
  MarkModified(f);
  --f.lineCount;
  if (f.lineNumber > f.lineCount) f.currentLine = FarPtr();
  Report(TextChange::LineDeleted, f.lineNumber);
  return true;
}

void FreeAllLinesOf(FileRecord& f) {
  if (f.head.isNull()) return;
  // The count ends the loop, not the links, so lineCount must match the list. The head record
  // itself is kept for reuse.
  while (f.lineCount != 0) {
    UnlinkLine(Rec(f.head).next);
    --f.lineCount;
  }
  f.lineNumber = 0;
  f.currentLine = f.head;
  Rec(f.head).next = f.head;
  Rec(f.head).prev = f.head;
}

void FreeAllLines() { FreeAllLinesOf(Cur()); }

FarPtr CurrentLineText(uint16_t* length) {
  const FileRecord& f = Cur();
  if (f.currentLine.isNull() || f.lineNumber < 1) {
    *length = 0;
    return ed::Near(Buf().text);
  }
  *length = uint16_t(Rec(f.currentLine).length & ~kFragmentBit);
  return LineTextOf(f.currentLine);
}

bool CurrentLineGoesOn() {
  const FileRecord& f = Cur();
  return f.lineNumber >= 1 && f.lineNumber <= f.lineCount && (Rec(f.currentLine).length & kFragmentBit);
}

void EndPiece(FarPtr record) {
  if (record.isNull() || record == Cur().head) return;
  Rec(record).length = uint16_t(Rec(record).length & ~kFragmentBit);
}

LinePlace CurrentLinePlace() {
  const FileRecord& f = Cur();
  return {f.lineNumber, f.currentLine};
}

void ReturnToLine(const LinePlace& place) {
  // Nothing is committed here: LoadLine clears the dirty mark and refills the buffer, so a pending
  // edit has to be written before this call.
  FileRecord& f = Cur();
  f.lineNumber = place.number;
  f.currentLine = place.record;
  LoadLine();
}

namespace ed {
LineBuffer& Line() { return seg::Text().line; }
}  // namespace ed

void MarkModified(FileRecord& f) {
  f.modified = 1;
  seg::Text().edits = seg::Text().edits + 1;
}

uint32_t TextEdits() { return seg::Text().edits; }
