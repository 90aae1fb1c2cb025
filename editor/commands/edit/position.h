#pragma once
// The small positioning operations every editing command uses: the cursor column and the
// view, the screen row, the character under the cursor, and the one-line steps.
#include <cstdint>

#include "editor/base/command_call.h"

// Cursor column, screen column and left shift, for commands that move the cursor for a while.
struct SavedView {
  int16_t column, screenColumn, shift;
};

// Clamped to 1..512; the view scrolls sideways only as far as keeps the cursor in the window.
// Always 1.
uint16_t SetColumn(int16_t column);
// 0 when the cursor is there already, else SetColumn and 1.
uint16_t MoveToColumn(int16_t column);
// MoveToLine, then MoveToColumn; true when either moved.
bool GotoLineColumn(int16_t line, int16_t column);
// The row the cursor line is shown on (1..rows, at most the line number); repaints. 1.
uint16_t SetScreenRow(int16_t row);
// Scrolls the view sideways by n columns; the cursor keeps its place on the screen.
void ShiftView(int16_t n);
// Makes the n columns from the cursor visible with a margin of 4; the caller repaints.
void ShowSpan(int16_t n);
void SaveView(SavedView& v);
void RestoreView(const SavedView& v);

// Of the line buffer: the first column that is neither blank nor tab (0: none), the length
// without trailing blanks and tabs, whether it holds only those.
int16_t FirstNonBlank();
int16_t TrimmedLength();
bool IsBlankLine();
// The character under the cursor, a blank beyond the text.
uint8_t CharAtCursor();
bool InCharSet(const uint8_t* set, uint8_t ch);
// The character under the cursor is a word character (false beyond the text).
bool IsWordCharAtCursor();

// Over blank lines down (0 when the file ends first) or up (0 at the start of the file or
// after 100 moves); the cursor stays where the search stopped.
uint16_t SkipBlankLinesDown();
uint16_t SkipBlankLinesUp();

// One line or column; the cursor commands without box drawing. 0 when the move cannot be
// made (StepDown on the bottom row then lifts the view by one line).
uint16_t StepDown();
uint16_t StepUp();
uint16_t StepLeft();
uint16_t StepRight();
// StepRight while the cursor lies before the last character of the text.
uint16_t StepRightInText();

// n lines down, the cursor keeping its row while the text scrolls under it; n lines up, the
// view stopping with line 1 on the top row. 0 when the cursor could not move.
uint16_t DownKeepingRow(int16_t n);
uint16_t UpKeepingRow(int16_t n);
// The view by one line: RollDown and RollUp keep the cursor's row, ScrollUp and ScrollDown
// its line while it stays in the window.
uint16_t RollDown(const CommandCall&);
uint16_t RollUp(const CommandCall&);
uint16_t ScrollUp(const CommandCall&);
uint16_t ScrollDown(const CommandCall&);
