#include "editor/commands/edit/word_wrap.h"

#include <algorithm>

#include "editor/commands/edit/char_edit.h"
#include "editor/commands/edit/cursor_moves.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/line_edit.h"
#include "editor/commands/edit/position.h"

using namespace edit;

namespace {

// The right margin as far as the line buffer can follow it: a margin from the configuration
// area beyond it (or beyond 16 signed bits) joins lines only while a blank and a word fit.
int16_t Margin() {
  return int16_t(std::min<uint16_t>(Cfg().RightMargin, uint16_t(kLineBufferSize - 2)));
}

// The column the lines after the first of a paragraph start at: the second line's
// indentation when there is one, else the first line's; 1 without auto-indent.
int16_t ParagraphIndent() {
  if (!Cfg().AutoIndent) return 1;
  int16_t indent = FirstNonBlank();
  if (LineDown()) {
    if (!IsBlankLine()) indent = FirstNonBlank();
    LineUp();
  }
  return indent < Margin() ? indent : int16_t(1);
}

// The next line's text joins the cursor line one blank behind its text of length t, without
// its leading blanks. False when nothing could be joined.
bool JoinNextLine(int16_t t) {
  MoveToColumn(int16_t(t + 2));
  DeleteChars(int16_t(L() - X() + 1));  // trailing blanks would only take room
  if (!JoinLine(kInnerCall)) return false;
  DeleteBlanksAtCursor();
  return true;
}

}  // namespace

WrapResult WrapLine(int16_t indent) {
  const uint8_t* text = Buf().text;
  auto blankAt = [&](int16_t column) { return column > L() || text[column - 1] == ' '; };
  int16_t s = X();
  int16_t margin = Margin();
  // Back from the column behind the margin to a blank.
  int16_t at = int16_t(margin + 1);
  while (at > 1 && !blankAt(at)) --at;
  int16_t indentation = FirstNonBlank();
  int16_t b;
  if (blankAt(at) && indentation != 0 && indentation < at) {
    while (at <= L() && text[at - 1] == ' ') ++at;
    b = at;
  } else {
    // One word covers the margin: it stays, what follows it moves. Blanks behind the last
    // word are no break: they would make a line of blanks; nor is an indentation that
    // reaches past the margin: the word is the first one behind it.
    int16_t end = TrimmedLength();
    at = std::max<int16_t>(int16_t(margin + 1), indentation);
    while (at <= end && text[at - 1] != ' ') ++at;
    if (at > end) return kWrapOneWord;
    b = int16_t(at + 1);
  }
  MoveToColumn(b);
  if (!SplitLine(kInnerCall)) {
    MoveToColumn(s);
    return kWrapNoLine;
  }
  if (!StepDown()) return kWrapNoLine;
  BegLine(kInnerCall);
  // The indentation takes only the room the line has left, so none of its text is pushed out.
  InsertBlanksInRoom(int16_t(indent - 1));
  if (s < b) {
    // The cursor was in the long word that stays: it stays there too.
    StepUp();
    MoveToColumn(s);
  } else if (s - b + indent > 0) {
    MoveToColumn(int16_t(s - b + indent));
  }
  return kWrapped;
}

uint16_t WrapPara(const CommandCall&) {
  if (!SkipBlankLinesDown()) return 0;
  int16_t indent = ParagraphIndent();
  for (;;) {
    int16_t t = TrimmedLength();
    if (t <= Margin()) {
      if (t == 0 || !StepDown()) break;
      if (IsBlankLine()) break;
      StepUp();
      if (!JoinNextLine(t)) break;
      continue;
    }
    MoveToColumn(int16_t(t + 1));  // behind the text, so the cursor goes on to the new line
    WrapResult r = WrapLine(indent);
    if (r == kWrapNoLine) break;
    if (r == kWrapOneWord && !StepDown()) break;
  }
  MoveToColumn(indent);
  RepaintWindow();
  return 1;
}
