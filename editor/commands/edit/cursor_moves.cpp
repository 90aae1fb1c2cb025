/*
 * Turns the cursor commands into calls of the position primitives, with distances and target rows
 * taken from the window's height. In box drawing mode the four arrow commands hand over to
 * DrawBoxStep, which draws and then moves the cursor itself, so no step of their own follows. The
 * goto commands ask for a number first and return 0 when they get none.
 */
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

// Counting at least one row keeps Rows() - 1 from going negative, which would turn a page move
// around.
int16_t Rows() { return std::max<int16_t>(int16_t(Win().height), 1); }

}  // namespace

// In box drawing mode the cursor keys draw.
uint16_t CursorDown(const CommandCall&) { return BoxDrawingOn() ? DrawBoxStep(BoxDirection::Down) : StepDown(); }
uint16_t CursorUp(const CommandCall&) { return BoxDrawingOn() ? DrawBoxStep(BoxDirection::Up) : StepUp(); }
uint16_t CursorLeft(const CommandCall&) { return BoxDrawingOn() ? DrawBoxStep(BoxDirection::Left) : StepLeft(); }
uint16_t CursorRight(const CommandCall&) { return BoxDrawingOn() ? DrawBoxStep(BoxDirection::Right) : StepRight(); }

uint16_t BegScreen(const CommandCall&) {
  // Stops at the top row or when StepUp fails, and the command still returns 1 if the cursor never
  // moved.
  while (Cur().rowInWindow > 1 && StepUp()) {
  }
  return 1;
}

uint16_t EndScreen(const CommandCall&) {
  while (Cur().rowInWindow < Rows() && StepDown()) {
  }
  return 1;
}

// A window of 25 rows pages by 24 lines and half-pages by 12.
uint16_t PageDown(const CommandCall&) { return DownKeepingRow(int16_t(Rows() - 1)); }
uint16_t PageUp(const CommandCall&) { return UpKeepingRow(int16_t(Rows() - 1)); }
uint16_t HalfPgDn(const CommandCall&) { return DownKeepingRow(int16_t(Rows() / 2)); }
uint16_t HalfPgUp(const CommandCall&) { return UpKeepingRow(int16_t(Rows() / 2)); }

uint16_t MakeTop(const CommandCall&) { return SetScreenRow(1); }
uint16_t MakeCenter(const CommandCall&) { return SetScreenRow(int16_t(Rows() / 2)); }
uint16_t MakeBottom(const CommandCall&) { return SetScreenRow(Rows()); }

uint16_t BegFile(const CommandCall&) {
  if (MoveToLine(1)) RepaintWindow();
  MoveToColumn(1);
  SetScreenRow(1);
  return 1;
}

uint16_t EndFile(const CommandCall&) {
  if (MoveToLine(Cur().lineCount)) RepaintWindow();
  SetScreenRow(int16_t(Rows() - 1));  // a row stays free below the last line
  EndLine(kInnerCall);
  return 1;
}

uint16_t BegLine(const CommandCall&) { return MoveToColumn(1); }

uint16_t EndLine(const CommandCall&) {
  // With stripping on, a line of 3 letters and 2 trailing blanks puts the cursor at column 4,
  // otherwise at column 6.
  int16_t length = Cfg().StripTrailingBlanks ? TrimmedLength() : L();
  return MoveToColumn(int16_t(length + 1));
}

uint16_t ScreenLeft(const CommandCall&) {
  ShiftView(Cfg().ScrollStep);
  return 1;
}

uint16_t ScreenRight(const CommandCall&) {
  ShiftView(int16_t(-Cfg().ScrollStep));
  return 1;
}

uint16_t GotoLine(const CommandCall&) {
  int n = PromptNumber(kGotoLine, 6, -1);
  // The number is capped at 32767 before the cast, because 40000 would wrap to a negative line.
  if (n < 0 || !MoveToLine(int16_t(std::min(n, int(INT16_MAX))))) return 0;
  RepaintWindow();
  return 1;
}

uint16_t GotoColumn(const CommandCall&) {
  int16_t was = X();
  int n = PromptNumber(kGotoColumn, 4, -1);
  if (n < 0) return 0;
  SetColumn(int16_t(n));
  // Success is judged by whether the column changed, so asking for the current column returns 0
  // without a repaint.
  if (X() == was) return 0;
  RepaintWindow();
  return 1;
}
