#include "editor/commands/edit/case_fill.h"

#include <algorithm>
#include <cstring>

#include "editor/commands/command_parts.h"
#include "editor/commands/edit/char_edit.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/position.h"
#include "editor/ui/messages.h"
#include "runtime/strings.h"

using namespace edit;

namespace {

constexpr char kFillPrompt[] = "Fill block with:";

using CaseOperation = uint8_t (*)(uint8_t);

uint8_t SwapCase(uint8_t c) { return c >= 'a' && c <= 'z' ? rt::ToUpper(c) : rt::ToLower(c); }

void ApplyToColumns(CaseOperation op, int16_t first, int16_t last) {
  LineBuffer& b = Buf();
  for (int16_t x = first; x <= last; ++x) b.text[x - 1] = op(b.text[x - 1]);
  b.dirty = 1;
}

// The operation on the block's text when the cursor lies inside the block, else on the
// character under the cursor. The cursor stays where it is.
uint16_t ApplyToBlock(CaseOperation op) {
  RepaintCursorLine();
  uint16_t result = 1;
  if (CursorInBlock()) {
    if (!CommitLine()) return 0;  // the block's lines are reached by moving away from this one
    const BlockState& k = ed::Block();
    int16_t line = Cur().lineNumber;
    SavedView view;
    SaveView(view);
    int16_t last = std::min<int16_t>(k.endLine, Cur().lineCount);
    for (int16_t n = k.beginLine; n <= last; ++n) {
      MoveToLine(n);
      int16_t from, to;
      BlockSpanInLine(&from, &to);
      ApplyToColumns(op, std::max<int16_t>(from, 1), to);
      // A line that cannot be written back (memory ran out, which is reported) ends the
      // conversion: the next line's span would go to this line, still in the buffer.
      if (!CommitLine()) {
        result = 0;
        break;
      }
    }
    MoveToLine(line);
    RestoreView(view);
    if (k.endLine > k.beginLine) RepaintWindow();
  } else if (X() <= L()) {
    ApplyToColumns(op, X(), X());
  }
  return result;
}

}  // namespace

uint16_t Upper(const CommandCall&) { return ApplyToBlock(rt::ToUpper); }
uint16_t Lower(const CommandCall&) { return ApplyToBlock(rt::ToLower); }
uint16_t Flip(const CommandCall&) { return ApplyToBlock(SwapCase); }

uint16_t FillBlock(const CommandCall&) {
  if (!BlockInCurrentFile()) return 0;
  char answer[2] = {};
  if (PromptLine(kFillPrompt, answer, ed::Fill().answer, sizeof answer, false) != 1) return 0;
  if (!CommitLine()) return 0;  // the block's lines are reached by moving away from this one
  const uint8_t fill = uint8_t(answer[0]);
  const BlockState& k = ed::Block();
  SavedView view;
  SaveView(view);
  int16_t line = Cur().lineNumber;
  int16_t last = std::min<int16_t>(k.endLine, Cur().lineCount);
  uint16_t result = 1;
  for (int16_t n = k.beginLine; n <= last; ++n) {
    MoveToLine(n);
    int16_t from, to;
    BlockSpanFull(&from, &to);
    from = std::max<int16_t>(from, 1);
    if (from > to) continue;
    MoveToColumn(from);
    PadToCursor();
    LineBuffer& b = Buf();
    std::memset(b.text + from - 1, fill, size_t(to - from + 1));
    if (b.length < to) b.length = uint16_t(to);
    b.dirty = 1;
    // A line that cannot be written back (memory ran out, which is reported) ends the fill.
    if (!CommitLine()) {
      result = 0;
      break;
    }
  }
  RestoreView(view);
  MoveToLine(line);
  RepaintWindow();
  return result;
}

namespace ed {
FillState& Fill() { return seg::Command().fill; }
}  // namespace ed
