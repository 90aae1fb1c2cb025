#pragma once
// The block's lines, or the cursor line, shifted one column sideways; a column block's text
// right of the block stays where it is.
#include <cstdint>

#include "editor/base/command_call.h"

uint16_t ShiftBlockLeft(const CommandCall&);
uint16_t ShiftBlockRight(const CommandCall&);
