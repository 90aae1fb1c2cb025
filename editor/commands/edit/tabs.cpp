#include "editor/commands/edit/tabs.h"

#include "editor/commands/block/block_shift.h"
#include "editor/base/commands.h"
#include "editor/commands/edit/char_edit.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/position.h"

using namespace edit;

namespace {

int16_t CursorTabWidth() {
  uint16_t w = Cur().cursorTabWidth;
  return int16_t(w == 0 ? 8 : w);
}

// Where the words of the nearest non-blank line above begin, from the cursor column on.
int16_t SmartDistance(int16_t plain) {
  // The place to come back to, kept after the write-back, which may move the line's record;
  // the line after the last has no number to go back to.
  CommitLine();
  const LinePlace here = CurrentLinePlace();
  int16_t x = X();
  if (!LineUp()) return plain;
  int16_t distance = plain;
  if (SkipBlankLinesUp()) {
    const LineBuffer& b = Buf();
    int16_t at = x;
    if (L() < x) {
      distance = 0;
    } else {
      while (at <= L() && b.text[at - 1] != ' ') ++at;
      while (at <= L() && b.text[at - 1] == ' ') ++at;
      distance = int16_t(at - x);
    }
  }
  ReturnToLine(here);
  return distance;
}

// With TabShiftsBlock in insert mode inside the block, the block moves instead.
bool ShiftsBlock(CommandHandler shift, uint16_t* result) {
  if (!Cfg().TabShiftsBlock || !InsertOn() || !CursorInBlock()) return false;
  *result = 1;
  for (int16_t i = 0; i < CursorTabWidth(); ++i) {
    if (shift(kInnerCall) == 0) {
      *result = 0;
      break;
    }
  }
  return true;
}

}  // namespace

int16_t TabDistance(bool smartAllowed) {
  int16_t w = CursorTabWidth();
  int16_t plain = int16_t(w - (X() - 1) % w);
  if (smartAllowed && Cfg().SmartTabs && !Cur().cLike) return SmartDistance(plain);
  return plain;
}

uint16_t Tab(const CommandCall&) {
  uint16_t result;
  if (ShiftsBlock(ShiftBlockRight, &result)) return result;
  int16_t n = TabDistance(true);
  if (!InsertOn()) {
    MoveToColumn(int16_t(X() + n));
  } else if (Cfg().TabsExpand) {
    InsertCopies(' ', n);
  } else {
    InsertChar('\t');
  }
  return 1;
}

uint16_t TabLeft(const CommandCall&) {
  uint16_t result;
  if (ShiftsBlock(ShiftBlockLeft, &result)) return result;
  int16_t w = CursorTabWidth();
  int16_t i = int16_t(TabDistance(false) - w);
  if (i == 0 && X() > 1) i = int16_t(-w);
  if (!InsertOn()) {
    MoveToColumn(int16_t(X() + i));
    return 1;
  }
  // Up to one stop's worth of blanks left of the cursor go; other text stops it.
  for (; i < 0; ++i) {
    if (!StepLeft() || !DeleteBlankAtCursor()) break;
  }
  return 1;
}
