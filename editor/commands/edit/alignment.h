#pragma once
// Moving whole lines sideways: centring them between the margins, and giving a line the
// indentation of the line above.
#include <cstdint>

#include "editor/base/command_call.h"

// The cursor line, or the lines of the line or column block the cursor is in, centred
// between column 1 and the right margin (a column block's own columns). The cursor stays.
uint16_t CenterLine(const CommandCall&);
// The cursor line takes the indentation of the nearest non-blank line above; then the cursor
// goes down a line, whose result is the command's.
uint16_t AlignIndent(const CommandCall&);
