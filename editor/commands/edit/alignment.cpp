#include "editor/commands/edit/alignment.h"

#include <algorithm>

#include "editor/commands/edit/char_edit.h"
#include "editor/commands/edit/cursor_moves.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/position.h"

using namespace edit;

namespace {

// The line's text moved so that its middle lies on the middle of left..right; a line with
// too little indentation to go left, or too little room to go right, moves as far as it can.
void CenterBetween(int16_t left, int16_t right) {
  int16_t first = FirstNonBlank(), last = TrimmedLength();
  BegLine(kInnerCall);
  int16_t shift = int16_t((first + last) / 2 - (left + right) / 2);
  if (shift > 0) DeleteChars(std::min<int16_t>(shift, int16_t(first - 1)));
  if (shift < 0) InsertBlanksInRoom(int16_t(-shift));
}

// Moves the cursor line's indentation from column a to column b, or towards it as far as
// the line has room.
void Reindent(int16_t a, int16_t b) {
  BegLine(kInnerCall);
  if (b > a) InsertBlanksInRoom(int16_t(b - a));
  if (b < a) DeleteChars(int16_t(a - b));
}

}  // namespace

uint16_t CenterLine(const CommandCall&) {
  if (!CommitLine()) return 0;  // the lines of a block are reached by moving away from this one
  int16_t line = Cur().lineNumber;
  SavedView view;
  SaveView(view);
  int16_t left = 1, right = int16_t(Cfg().RightMargin);
  int16_t firstLine = line, lastLine = line;
  const BlockState& k = ed::Block();
  if ((k.type == kLineBlock || k.type == kColumnBlock) && CursorInBlock()) {
    firstLine = k.beginLine;
    lastLine = k.endLine;
    if (k.type == kColumnBlock) {
      left = k.beginColumn;
      right = int16_t(k.endColumn - 1);
    }
  }
  if (right > left && !OnVirtualLine()) {
    MoveToLine(firstLine);
    do {
      CenterBetween(left, right);
    } while (Cur().lineNumber < lastLine && LineDown());
  }
  MoveToLine(line);
  RestoreView(view);
  RepaintWindow();
  return 1;
}

uint16_t AlignIndent(const CommandCall&) {
  int16_t a = FirstNonBlank();
  int16_t line = Cur().lineNumber, column = X();
  if (a > 0 && LineUp()) {
    bool found = SkipBlankLinesUp();
    int16_t b = FirstNonBlank();
    MoveToLine(line);
    if (found) {
      Reindent(a, b);
      MoveToColumn(column);
      RepaintWindow();
      RefreshWindow();  // at once: a repeated AlignIndent shows each line as it goes
    }
  }
  return StepDown();
}
