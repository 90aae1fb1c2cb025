#include "editor/commands/edit/deletions.h"

#include "editor/commands/edit/char_edit.h"
#include "editor/commands/edit/cursor_moves.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/kill_buffer.h"
#include "editor/commands/edit/line_edit.h"
#include "editor/commands/edit/position.h"

using namespace edit;

uint16_t Backspace() {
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
  EndLine();
  JoinLine();
  return 1;
}

uint16_t DelCh() {
  if (X() > L() && Cfg().DelChJoins) return JoinLine();
  return DeleteChars(1);
}

uint16_t DelToEol() {
  StartKill();
  DeleteChars(int16_t(L() - X() + 1));
  StoreKill();
  return 1;
}

uint16_t DelRtWord() {
  if (X() > L()) return JoinLine();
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

uint16_t DelLtWord() {
  if (!StepLeft()) return Backspace();
  if (X() > L()) {
    EndLine();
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
  for (;;) {
    if (!DeleteBlankAtCursor()) {
      StepRight();
      return 1;
    }
    if (!StepLeft()) return 1;
  }
}
