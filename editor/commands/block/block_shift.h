#pragma once
// The block's lines, or the cursor line, shifted one column sideways; a column block's text
// right of the block stays where it is.
#include <cstdint>

uint16_t ShiftBlockLeft();
uint16_t ShiftBlockRight();
