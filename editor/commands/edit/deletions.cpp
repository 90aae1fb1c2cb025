/*
 * Deletes around the cursor by combining column steps with edits of the line buffer, and hands
 * over to JoinLine where a deletion crosses a line end. DelToEol and DelRtWord work between
 * StartKill and StoreKill, so what they remove becomes one UnKill entry; the other commands open
 * no such collection.
 */
#include "editor/commands/edit/deletions.h"

#include "editor/commands/edit/char_edit.h"
#include "editor/commands/edit/cursor_moves.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/kill_buffer.h"
#include "editor/commands/edit/line_edit.h"
#include "editor/commands/edit/position.h"

using namespace edit;

uint16_t Backspace(const CommandCall&) {
  if (StepLeft()) {
    if (InsertOn()) {
      DeleteChars(1);
    } else {
      OverwriteChar(' ');
      StepLeft();
    }
    return 1;
  }
  if (!StepUp()) return 0;
  EndLine(kInnerCall);
  JoinLine(kInnerCall);
  return 1;
}

uint16_t DelCh(const CommandCall&) {
  if (X() > L() && Cfg().DelChJoins) return JoinLine(kInnerCall);
  return DeleteChars(1);
}

uint16_t DelToEol(const CommandCall&) {
  StartKill();
  // The cursor's own column counts too: with length 10 and the cursor at column 4, 10 - 4 + 1 = 7
  // characters go.
  DeleteChars(int16_t(L() - X() + 1));
  StoreKill();
  return 1;
}

uint16_t DelRtWord(const CommandCall&) {
  if (X() > L()) return JoinLine(kInnerCall);
  // Column 1 counts as a word's start because StepLeft fails there. In "foo bar", column 1 leaves
  // "bar", while column 2 leaves "f bar".
  bool atStart = true;
  if (StepLeft()) {
    atStart = !IsWordCharAtCursor();
    StepRight();
  }
  StartKill();
  if (IsWordCharAtCursor()) {
    // From a word's start the blanks behind it go too; from inside it only its rest.
    while (IsWordCharAtCursor()) DeleteChars(1);
    if (atStart && IsBlankAtCursor()) DeleteBlanksAtCursor();
  } else if (IsBlankAtCursor()) {
    DeleteBlanksAtCursor();
  } else {
    DeleteChars(1);
  }
  StoreKill();
  return 1;
}

uint16_t DelLtWord(const CommandCall&) {
  if (!StepLeft()) return Backspace(kInnerCall);
  if (X() > L()) {
    EndLine(kInnerCall);
    return 1;
  }
  if (IsWordCharAtCursor()) {
    for (;;) {
      DeleteChars(1);
      if (!StepLeft()) return 1;
      if (!IsWordCharAtCursor()) break;
    }
    if (CharAtCursor() != ' ') {
      StepRight();
      return 1;
    }
  }
  if (CharAtCursor() != ' ') {
    DeleteChars(1);
    return 1;
  }
  // Blanks before the deleted word go as well: "ab cd" with the cursor behind it becomes "ab". The
  // loop ends one column too far left, on the 'b', hence the StepRight.
  for (;;) {
    if (!DeleteBlankAtCursor()) {
      StepRight();
      return 1;
    }
    if (!StepLeft()) return 1;
  }
}
