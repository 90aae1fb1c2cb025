/*
 * Moves the cursor and the view together by updating the current file's record. Sideways,
 * horizontalScroll has to equal columnInLine minus columnOnScreen; SetColumn and ShowSpan
 * recompute it, and ShiftView changes scroll and column by the same amount. Up and down, the line
 * changes through LineDown, LineUp or MoveToLine, and rowInWindow is adjusted separately, so a
 * caller that jumps sets the row after the line.
 */
#include "editor/commands/edit/position.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "editor/commands/edit/edit_context.h"

using namespace edit;

namespace {

constexpr int16_t kMaxColumn = kLineBufferSize;
constexpr int16_t kSpanMargin = 4;
constexpr int kUpSearchLimit = 100;

bool BlankOrTab(uint8_t c) { return c == ' ' || c == '\t'; }

int16_t WindowRows() { return std::max<int16_t>(int16_t(Win().height), 1); }

}  // namespace

uint16_t SetColumn(int16_t column) {
  FileRecord& f = Cur();
  column = std::clamp<int16_t>(column, 1, kMaxColumn);
  // The screen column first follows the cursor freely and is then pulled back to the window's
  // edge. In a window 80 wide, going from column 80 to 81 unscrolled gives screen column 81, cut
  // to 80, and a scroll of 1.
  f.columnOnScreen = int16_t(f.columnOnScreen + column - f.columnInLine);
  f.columnInLine = column;
  int16_t width = std::max<int16_t>(int16_t(Win().width), 1);
  if (f.columnOnScreen > width || f.columnOnScreen < 1) {
    f.columnOnScreen = f.columnOnScreen > width ? width : 1;
    RepaintWindow();
  }
  f.horizontalScroll = int16_t(f.columnInLine - f.columnOnScreen);
  return 1;
}

uint16_t MoveToColumn(int16_t column) {
  if (column == X()) return 0;
  return SetColumn(column);
}

bool GotoLineColumn(int16_t line, int16_t column) {
  bool moved = MoveToLine(line);
  return MoveToColumn(column) != 0 || moved;
}

uint16_t SetScreenRow(int16_t row) {
  FileRecord& f = Cur();
  row = std::clamp<int16_t>(row, 1, std::max<int16_t>(int16_t(Win().height), 1));
  f.rowInWindow = std::max<int16_t>(std::min<int16_t>(row, int16_t(f.lineNumber)), 1);
  RepaintWindow();
  return 1;
}

void ShiftView(int16_t n) {
  FileRecord& f = Cur();
  int16_t lowest = f.columnOnScreen;
  // The limits are a scroll of 0 and one that puts the last column at the right edge. With screen
  // column 10 and width 80, the cursor column stays within 10..442, as 10 + 512 - 80 = 442.
  int16_t highest = std::max<int16_t>(lowest, int16_t(f.columnOnScreen + kMaxColumn - Win().width));
  int16_t column = std::clamp<int16_t>(int16_t(f.columnInLine + n), lowest, highest);
  f.horizontalScroll = int16_t(f.horizontalScroll + column - f.columnInLine);
  f.columnInLine = column;
  RepaintWindow();
}

void ShowSpan(int16_t n) {
  FileRecord& f = Cur();
  int16_t width = Win().width;
  if (n + kSpanMargin >= width) {
    f.columnOnScreen = 1;
  } else if (f.columnInLine + n + kSpanMargin <= width) {
    f.columnOnScreen = f.columnInLine;
  } else {
    // Neither the unscrolled view nor the left edge serves here. For width 80, n = 10 and cursor
    // column 100, the span starts at screen column 80 - 10 - 4 = 66 with a scroll of 34.
    f.columnOnScreen = int16_t(width - n - kSpanMargin);
  }
  f.horizontalScroll = int16_t(f.columnInLine - f.columnOnScreen);
}

void SaveView(SavedView& v) {
  const FileRecord& f = Cur();
  v = SavedView{f.columnInLine, f.columnOnScreen, f.horizontalScroll};
}

void RestoreView(const SavedView& v) {
  FileRecord& f = Cur();
  // The three values go back as saved, without clamping or a repaint, so a caller that changed the
  // text asks for the repaint itself, as JoinLine does.
  f.columnInLine = v.column;
  f.columnOnScreen = v.screenColumn;
  f.horizontalScroll = v.shift;
}

int16_t FirstNonBlank() {
  const LineBuffer& b = Buf();
  for (uint16_t i = 0; i < b.length; ++i) {
    if (!BlankOrTab(b.text[i])) return int16_t(i + 1);
  }
  return 0;
}

int16_t TrimmedLength() {
  const LineBuffer& b = Buf();
  uint16_t n = b.length;
  while (n && BlankOrTab(b.text[n - 1])) --n;
  return int16_t(n);
}

bool IsBlankLine() { return TrimmedLength() == 0; }

uint8_t CharAtCursor() { return X() <= L() ? Buf().text[X() - 1] : ' '; }

// One bit per character, lowest bit first: 'A' is 65, so byte 8, bit 1.
bool InCharSet(const uint8_t* set, uint8_t ch) { return (set[ch >> 3] >> (ch & 7)) & 1; }

bool IsWordCharAtCursor() { return X() <= L() && InCharSet(State().wordChars, CharAtCursor()); }

uint16_t SkipBlankLinesDown() {
  while (IsBlankLine()) {
    if (!LineDown()) return 0;
    RepaintWindow();
  }
  return 1;
}

uint16_t SkipBlankLinesUp() {
  for (int moves = 0; IsBlankLine(); ++moves) {
    if (moves == kUpSearchLimit || !LineUp()) return 0;
    RepaintWindow();
  }
  return 1;
}

uint16_t StepDown() {
  FileRecord& f = Cur();
  if (LineDown()) {
    if (++f.rowInWindow > Win().height) {
      f.rowInWindow = Win().height;
      RepaintWindow();
    }
    return 1;
  }
  // The last line on the bottom row rises, so the end-of-file marker comes into view.
  if (f.rowInWindow >= Win().height) ScrollDown(kInnerCall);
  return 0;
}

uint16_t StepUp() {
  FileRecord& f = Cur();
  if (!LineUp()) return 0;
  if (f.rowInWindow > 1) {
    --f.rowInWindow;
  } else {
    RepaintWindow();
  }
  return 1;
}

uint16_t StepLeft() { return X() > 1 ? SetColumn(int16_t(X() - 1)) : 0; }

uint16_t StepRight() { return X() < kMaxColumn ? SetColumn(int16_t(X() + 1)) : 0; }

uint16_t StepRightInText() { return X() < L() ? StepRight() : 0; }

// n lines down, the cursor keeping its row while the text scrolls under it.
uint16_t DownKeepingRow(int16_t n) {
  FileRecord& f = Cur();
  // With the cursor already on the last line, a step of more than one lifts that line to the top
  // row; a single step leaves the row alone.
  if (n > 1 && f.lineNumber >= f.lineCount && f.rowInWindow != 1) {
    f.rowInWindow = 1;
    RepaintWindow();
  }
  // The sum is capped as an int before it is narrowed, because 32760 + 20 would otherwise wrap to
  // a negative line number.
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

uint16_t RollDown(const CommandCall&) { return DownKeepingRow(1); }
uint16_t RollUp(const CommandCall&) { return UpKeepingRow(1); }

uint16_t ScrollUp(const CommandCall&) {
  int16_t row = Cur().rowInWindow;
  return row < WindowRows() ? SetScreenRow(int16_t(row + 1)) : RollUp(kInnerCall);
}

uint16_t ScrollDown(const CommandCall&) {
  int16_t row = Cur().rowInWindow;
  return row > 1 ? SetScreenRow(int16_t(row - 1)) : RollDown(kInnerCall);
}
