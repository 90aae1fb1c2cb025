#include "editor/commands/edit/cursor_moves.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "editor/commands/edit/box_drawing.h"
#include "editor/commands/edit/edit_context.h"
#include "editor/commands/edit/position.h"
#include "editor/ui/messages.h"

using namespace edit;

namespace {

constexpr char kGotoLine[] = "Goto line:";
constexpr char kGotoColumn[] = "Goto column:";

int16_t Rows() { return std::max<int16_t>(int16_t(Win().height), 1); }

// n lines down, the cursor keeping its row while the text scrolls under it.
uint16_t DownKeepingRow(int16_t n) {
  FileRecord& f = Cur();
  if (n > 1 && f.lineNumber >= f.lineCount && f.rowInWindow != 1) {
    f.rowInWindow = 1;
    RepaintWindow();
  }
  if (!MoveToLine(int16_t(std::min<int>(f.lineNumber + n, INT16_MAX)))) return 0;
  RepaintWindow();
  return 1;
}

// n lines up; the view stops with line 1 on the top row.
uint16_t UpKeepingRow(int16_t n) {
  FileRecord& f = Cur();
  int16_t target = f.lineNumber;
  if (f.lineNumber > f.rowInWindow) {
    target = std::max<int16_t>(int16_t(f.lineNumber - n), int16_t(f.rowInWindow));
    RepaintWindow();
  } else if (n > 1) {
    f.rowInWindow = 1;
    target = 1;
    RepaintWindow();
  }
  return MoveToLine(target) ? 1 : 0;
}

}  // namespace

// In box drawing mode the cursor keys draw.
uint16_t CursorDown() { return BoxDrawingOn() ? DrawBoxStep(BoxDirection::Down) : StepDown(); }
uint16_t CursorUp() { return BoxDrawingOn() ? DrawBoxStep(BoxDirection::Up) : StepUp(); }
uint16_t CursorLeft() { return BoxDrawingOn() ? DrawBoxStep(BoxDirection::Left) : StepLeft(); }
uint16_t CursorRight() { return BoxDrawingOn() ? DrawBoxStep(BoxDirection::Right) : StepRight(); }

uint16_t BegScreen() {
  while (Cur().rowInWindow > 1 && StepUp()) {
  }
  return 1;
}

uint16_t EndScreen() {
  while (Cur().rowInWindow < Rows() && StepDown()) {
  }
  return 1;
}

uint16_t PageDown() { return DownKeepingRow(int16_t(Rows() - 1)); }
uint16_t PageUp() { return UpKeepingRow(int16_t(Rows() - 1)); }
uint16_t HalfPgDn() { return DownKeepingRow(int16_t(Rows() / 2)); }
uint16_t HalfPgUp() { return UpKeepingRow(int16_t(Rows() / 2)); }
uint16_t RollDown() { return DownKeepingRow(1); }
uint16_t RollUp() { return UpKeepingRow(1); }

uint16_t ScrollUp() {
  int16_t row = Cur().rowInWindow;
  return row < Rows() ? SetScreenRow(int16_t(row + 1)) : RollUp();
}

uint16_t ScrollDown() {
  int16_t row = Cur().rowInWindow;
  return row > 1 ? SetScreenRow(int16_t(row - 1)) : RollDown();
}

uint16_t MakeTop() { return SetScreenRow(1); }
uint16_t MakeCenter() { return SetScreenRow(int16_t(Rows() / 2)); }
uint16_t MakeBottom() { return SetScreenRow(Rows()); }

uint16_t BegFile() {
  if (MoveToLine(1)) RepaintWindow();
  MoveToColumn(1);
  SetScreenRow(1);
  return 1;
}

uint16_t EndFile() {
  if (MoveToLine(Cur().lineCount)) RepaintWindow();
  SetScreenRow(int16_t(Rows() - 1));  // a row stays free below the last line
  EndLine();
  return 1;
}

uint16_t BegLine() { return MoveToColumn(1); }

uint16_t EndLine() {
  int16_t length = Cfg().StripTrailingBlanks ? TrimmedLength() : L();
  return MoveToColumn(int16_t(length + 1));
}

uint16_t ScreenLeft() {
  ShiftView(Cfg().ScrollStep);
  return 1;
}

uint16_t ScreenRight() {
  ShiftView(int16_t(-Cfg().ScrollStep));
  return 1;
}

uint16_t GotoLine() {
  int n = PromptNumber(kGotoLine, 6, -1);
  if (n < 0 || !MoveToLine(int16_t(std::min(n, int(INT16_MAX))))) return 0;
  RepaintWindow();
  return 1;
}

uint16_t GotoColumn() {
  int16_t was = X();
  int n = PromptNumber(kGotoColumn, 4, -1);
  if (n < 0) return 0;
  SetColumn(int16_t(n));
  if (X() == was) return 0;
  RepaintWindow();
  return 1;
}
