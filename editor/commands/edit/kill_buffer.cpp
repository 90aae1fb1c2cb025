/*
 * Keeps deleted text as lines of a second file record, the current file's companion; without one
 * nothing is stored. Characters collected between StartKill and StoreKill are appended with
 * kFragmentBit set in their length, whole lines without it. UnKill reads that bit to choose
 * between inserting at the cursor and inserting a line of its own.
 */
#include "editor/commands/edit/kill_buffer.h"

#include <cstring>

#include "editor/commands/edit/char_edit.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/position.h"

using namespace edit;

void StartKill() {
  State().collecting = 1;
  State().scratchLength = 0;
}

void StoreKill() {
  EditState& s = State();
  FarPtr buffer = Cur().companion;
  if (s.collecting && s.scratchLength != 0 && !buffer.isNull()) {
    AppendLineTo(buffer, ed::Near(s.scratch), uint16_t(s.scratchLength | kFragmentBit));
  }
  s.collecting = 0;
}

void KillLine() {
  FarPtr buffer = Cur().companion;
  if (!buffer.isNull()) AppendLineTo(buffer, ed::Near(Buf().text), Buf().length);
}

uint16_t UnKill(const CommandCall&) {
  FarPtr buffer = Cur().companion;
  if (buffer.isNull()) return 0;
  FileRecord& u = ed::Far<FileRecord>(buffer);
  if (u.lineCount == 0) return 0;
  FarPtr entry = ed::Far<LineRecord>(u.head).prev;
  uint16_t length = ed::Far<LineRecord>(entry).length;
  uint16_t n = length & ~kFragmentBit;
  if (length & kFragmentBit) {
    uint8_t text[kLineBufferSize];
    n = n < kLineBufferSize ? n : kLineBufferSize;
    ed::mem().read(LineTextOf(entry).linear(), text, n);
    SavedView view;
    SaveView(view);
    InsertString(text, int16_t(n));
    RestoreView(view);
  } else {
    // A refused insertion returns before the unlinking below, so the entry stays in the buffer for
    // another try.
    if (!InsertLineBefore(LineTextOf(entry), n)) return 0;
    RepaintWindow();
    LineUp();
  }
  // The companion's current line must leave the entry before it is unlinked, or it would still
  // refer to a removed record.
  u.currentLine = ed::Far<LineRecord>(entry).prev;
  UnlinkLine(entry);
  --u.lineCount;
  u.lineNumber = u.lineCount;
  return 1;
}
