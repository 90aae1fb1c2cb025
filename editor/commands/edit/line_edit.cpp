#include "editor/commands/edit/line_edit.h"

#include <algorithm>
#include <cstring>

#include "editor/commands/edit/char_edit.h"
#include "editor/commands/edit/cursor_moves.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/kill_buffer.h"
#include "editor/commands/edit/position.h"

using namespace edit;

namespace {

FarPtr BufferText(int16_t from = 1) { return ed::Near(Buf().text + from - 1); }

// After a split at column x the marks at or right of it lie on the new line.
void MarksFollowSplit(int16_t x) {
  if (!HoldsBlock()) return;
  BlockState& k = ed::Block();
  int16_t line = Cur().lineNumber;
  if (IsCharBlock(k.type)) {
    if (k.beginLine == line && k.beginColumn >= x) {
      ++k.beginLine;
      k.beginColumn = int16_t(k.beginColumn - x + 1);
    }
    if (k.endLine == line && k.endColumn > x) {
      ++k.endLine;
      k.endColumn = int16_t(k.endColumn - x + 1);
    }
  } else if (k.type == kColumnBlock) {
    if (k.beginLine == line && k.beginColumn >= x) ++k.beginLine;
    if (k.endLine == line && k.endColumn >= x) ++k.endLine;
  }
}

// Before the next line joins the cursor line at column a + 1: marks on later lines rise.
void MarksFollowJoin(int16_t a) {
  if (!HoldsBlock()) return;
  BlockState& k = ed::Block();
  int16_t line = Cur().lineNumber;
  bool character = IsCharBlock(k.type);
  auto rise = [&](LeS16& markLine, LeS16& markColumn) {
    if (markLine <= line) return;
    if (markLine == line + 1 && character) markColumn += a;
    --markLine;
  };
  rise(k.beginLine, k.beginColumn);
  rise(k.endLine, k.endColumn);
  k.marked = BlockNonEmpty();
}

}  // namespace

uint16_t DelLine(const CommandCall&) {
  if (!OnVirtualLine() || L() != 0) KillLine();
  bool deleted = DeleteLine();
  LoadLine();
  if (!deleted) return 0;
  RepaintWindow();
  return 1;
}

uint16_t AddLine(const CommandCall&) {
  if (!InsertLineAfter(BufferText(), 0)) return 0;
  RepaintWindow();
  return StepDown();
}

uint16_t InsertLine(const CommandCall&) {
  if (!InsertLineBefore(BufferText(), 0)) return 0;
  RepaintWindow();
  return StepUp();
}

uint16_t DupLine(const CommandCall&) {
  if (!InsertLineAfter(BufferText(), Buf().length)) return 0;
  RepaintWindow();
  return StepDown();
}

uint16_t SplitLine(const CommandCall&) {
  int16_t x = X();
  int16_t n = x > L() ? 0 : int16_t(L() - x + 1);
  if (!InsertLineAfter(BufferText(std::min<int16_t>(x, L() + 1)), uint16_t(n))) return 0;
  MarksFollowSplit(x);
  DeleteChars(n);
  RepaintWindow();
  // Without room for the shortened line it stays in the buffer, which keeps it until a
  // later commit succeeds.
  return CommitLine() ? 1 : 0;
}

uint16_t JoinLine(const CommandCall&) {
  FileRecord& f = Cur();
  LineBuffer& b = Buf();
  SavedView view;
  SaveView(view);
  if (b.length >= kLineBufferSize || f.lineNumber >= f.lineCount) return 0;
  PadToCursor();
  int16_t a = L();
  int16_t room = int16_t(kLineBufferSize - a);
  // The blanks that placed the next line's text must survive the write-back.
  ConfigArea& c = Cfg();
  uint8_t strip = c.StripTrailingBlanks;
  c.StripTrailingBlanks = 0;
  // The padded line is written back before anything else changes: without room for it the
  // join is refused with the buffer as it is.
  if (!CommitLine()) {
    c.StripTrailingBlanks = strip;
    return 0;
  }
  const BlockState marks = ed::Block();
  MarksFollowJoin(a);
  LineDown();
  int16_t m = std::min<int16_t>(L(), room);
  EditState& s = State();
  std::memcpy(s.scratch, b.text, size_t(m));
  uint8_t adjust = b.adjustBlock;
  b.adjustBlock = 0;  // the marks were moved above
  if (L() > room) {
    const uint16_t whole = b.length;
    BegLine(kInnerCall);
    DeleteChars(m);  // the rest stays behind as the next line
    if (!CommitLine()) {
      // No room for the rest: the next line is left as it was, and so are the marks.
      std::memmove(b.text + m, b.text, b.length);
      std::memcpy(b.text, s.scratch, size_t(m));
      b.length = whole;
      b.dirty = 0;
      b.adjustBlock = adjust;
      ed::Block() = marks;
      LineUp();
      c.StripTrailingBlanks = strip;
      RestoreView(view);
      return 0;
    }
  } else {
    DeleteLine();
  }
  b.adjustBlock = adjust;
  LineUp();
  std::memcpy(b.text + a, s.scratch, size_t(m));
  b.length = uint16_t(a + m);
  if (m > 0) b.dirty = 1;
  c.StripTrailingBlanks = strip;
  CommitLine();
  RestoreView(view);
  RepaintWindow();
  return 1;
}

uint16_t UndoCursorline(const CommandCall&) {
  Buf().dirty = 0;
  LoadLine();
  RepaintCursorLine();
  return 1;
}
