/*
 * Wraps by searching left from the margin for a blank, splitting the line after it and indenting
 * the new line.
 */
#include "editor/edit/word_wrap.h"

#include "editor/edit/char_edit.h"
#include "editor/edit/cursor_moves.h"
#include "editor/edit/edit_context.h"
#include "editor/edit/line_edit.h"
#include "editor/edit/position.h"

using namespace edit;

void WrapLine(int16_t indent) {
  int16_t s = X();
  int16_t margin = int16_t(Cfg().RightMargin);
  MoveToColumn(int16_t(margin + 1));
  while (X() > 1 && CharAtCursor() != ' ') StepLeft();
  int16_t indentation = FirstNonBlank();
  if (CharAtCursor() == ' ' && indentation != 0 && indentation < X()) {
    while (X() <= L() && CharAtCursor() == ' ') StepRight();
  } else {
    // One word covers the margin: it stays, what follows it moves.
    MoveToColumn(int16_t(margin + 1));
    while (X() <= L() && CharAtCursor() != ' ') StepRight();
    // No blank follows the word, so the line stays whole and the cursor returns.
    if (X() > L()) {
      MoveToColumn(s);
      return;
    }
    StepRight();
  }
  int16_t b = X();
  SplitLine();
  if (!StepDown()) return;
  BegLine();
  InsertCopies(' ', int16_t(indent - 1));
  // With the cursor at 75, the break at 70 and indent 5, it lands in column 10.
  if (s - b + indent > 0) MoveToColumn(int16_t(s - b + indent));
}
