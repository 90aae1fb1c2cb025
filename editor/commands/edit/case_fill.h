#pragma once
// Case conversion of the block or of the character under the cursor, and filling the block
// with one character.
#include <cstdint>

#include "editor/base/command_call.h"

struct FillState {
  char answer[2];  // the last answer to "Fill block with:"
};

namespace ed {
FillState& Fill();  // in the data segment
}  // namespace ed

// "a" to "z", "A" to "Z" and both; every other byte is left alone. 0 when a line of the block
// cannot be written back: the lines after it stay as they were.
uint16_t Upper(const CommandCall&);
uint16_t Lower(const CommandCall&);
uint16_t Flip(const CommandCall&);
// Every column of the block, the space behind the text of its lines included, holds the
// character asked for. 0 without a block in the current file or without a one-character answer.
uint16_t FillBlock(const CommandCall&);
