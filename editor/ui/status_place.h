#pragma once
// Where messages go on the status line of the current window.
#include <cstdint>

namespace ui {

struct StatusPlace {
  int16_t column, row, width;  // in the output area
};

// The start of the current window's status line and its width; without windows the area's
// first row, and a window without a status row lends its first text row (and is repainted).
StatusPlace StatusLinePlace();

}  // namespace ui
