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
