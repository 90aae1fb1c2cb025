#pragma once
// One cell of a terminal screen, and a whole screen with its cursor and pen.
#include <vector>

struct ScreenCell {
  // The right half of a wide character: chars[0] of the cell after it.
  static constexpr char32_t kWideRight = 0xFFFFFFFFu;
  char32_t chars[6] = {};  // base character and combining marks; 0 ends them (blank: none)
  int width = 1;
  bool bold = false, italic = false, blink = false, reverse = false, strike = false;
  int underline = 0;
  // Colours: -1 the terminal's default, 0-255 an indexed colour, else 0x1000000 | RGB.
  int fg = -1, bg = -1;
  bool operator==(const ScreenCell&) const = default;
};

// A screen without its cells: its size, cursor and pen.
struct ScreenState {
  int rows = 0, columns = 0;
  int cursorRow = 0, cursorColumn = 0;  // on the screen
  bool pendingWrap = false;             // at the last column, the next character goes on the next line
  ScreenCell pen;                       // what the program writes with next
};

struct ScreenSnapshot : ScreenState {
  std::vector<ScreenCell> cells;  // rows x columns, row by row
};
