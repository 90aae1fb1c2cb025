#include "editor/commands/edit/match_pairs.h"

#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/position.h"
#include "editor/ui/messages.h"

using namespace edit;

namespace {

constexpr char kNoMatch[] = "No match found.";
constexpr int kPairCount = 4;

struct Bracket {
  uint8_t partner;
  bool forward;
};

// The bracket a character is, from the pairs string: four opening characters, then their
// partners in the same order.
bool BracketOf(uint8_t ch, Bracket* bracket) {
  const uint8_t* pairs = Cfg().Pairs;
  for (int i = 0; i < kPairCount; ++i) {
    uint8_t open = pairs[i], close = pairs[i + kPairCount];
    if (open == 0 || close == 0 || open == close) continue;
    if (ch == open) {
      *bracket = {close, true};
      return true;
    }
    if (ch == close) {
      *bracket = {open, false};
      return true;
    }
  }
  return false;
}

// The next character of the text, over line ends and empty lines; false at the end.
bool StepForward() {
  if (StepRightInText()) return true;
  do {
    if (!StepDown()) return false;
  } while (L() == 0);
  MoveToColumn(1);
  return true;
}

// The character before, over line starts and empty lines; false at the start.
bool StepBackward() {
  if (StepLeft()) return true;
  do {
    if (!StepUp()) return false;
  } while (L() == 0);
  MoveToColumn(L());
  return true;
}

}  // namespace

uint16_t MatchPairs(const CommandCall&) {
  const FileRecord& f = Cur();
  const int16_t line = f.lineNumber, column = f.columnInLine, row = f.rowInWindow;
  Bracket bracket;
  if (X() > L()) return 0;
  const uint8_t self = CharAtCursor();
  if (!BracketOf(self, &bracket)) return 0;
  for (int depth = 1;;) {
    if (!(bracket.forward ? StepForward() : StepBackward())) break;
    uint8_t ch = CharAtCursor();
    if (ch == self) {
      ++depth;
    } else if (ch == bracket.partner && --depth == 0) {
      return 1;
    }
  }
  GotoLineColumn(line, column);
  SetScreenRow(row);
  ShowError(kNoMatch);
  return 0;
}
