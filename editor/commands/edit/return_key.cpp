/*
 * Looks at the text above for an indent and an opening brace, returns to the original line, then
 * splits it or steps down, and places the cursor. The search moves the current line, so it has to
 * finish before the edit.
 */
#include "editor/commands/edit/return_key.h"

#include "editor/commands/edit/char_edit.h"
#include "editor/commands/edit/cursor_moves.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/line_edit.h"
#include "editor/commands/edit/position.h"
#include "editor/commands/edit/tabs.h"

using namespace edit;

namespace {

// Scanned from its end, the text ends in an opening brace before any closing one.
bool OpensBrace(const uint8_t* text, int16_t n) {
  // The last brace decides: "} else {" gives true, "{ }" false, and text without braces false.
  for (int16_t i = int16_t(n - 1); i >= 0; --i) {
    if (text[i] == '{') return true;
    if (text[i] == '}') return false;
  }
  return false;
}

}  // namespace

uint16_t Return(const CommandCall&) {
  const ConfigArea& c = Cfg();
  FileRecord& f = Cur();
  bool split = c.InsertMode && !c.ReturnDoesNotSplit;
  int16_t orig = f.lineNumber;
  int16_t indent = 0;
  bool brace = false;
  if (!MaterializeLine()) return 0;
  if ((f.cLike || c.AutoIndent) && SkipBlankLinesUp()) {
    bool here = f.lineNumber == orig;
    // On the cursor's own line only the text left of it counts: at column 5, four characters.
    int16_t examined = here && X() <= L() ? int16_t(X() - 1) : L();
    if (f.cLike) brace = OpensBrace(Buf().text, examined);
    if (c.AutoIndent && (here || c.BlankLineIndent)) indent = FirstNonBlank();
  }
  MoveToLine(orig);
  // Splitting inside the leading blanks would carry them down and add the indent again. For text
  // starting at column 5, the split happens there and four blanks are inserted.
  if (X() < indent) MoveToColumn(indent);
  if (split) {
    SplitLine(kInnerCall);
    if (StepDown() && c.AutoIndent) {
      BegLine(kInnerCall);
      InsertCopies(' ', int16_t(indent - 1));
    }
  } else if (!StepDown()) {
    AddLine(kInnerCall);
  }
  MoveToColumn(indent > 0 ? indent : int16_t(1));
  if (brace) Tab(kInnerCall);
  return 1;
}
