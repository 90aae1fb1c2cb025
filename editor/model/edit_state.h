#pragma once
// What the editing commands keep between keys: the active word characters, the count last
// given to RepeatCmd, and the scratch text that deletions collect for UnKill (JoinLine and
// CopyCharAbove use it as a work area).
#include <cstdint>

#include "platform/little_endian.h"
#include "editor/text/line_store.h"

inline constexpr uint16_t kCharSetBytes = 32;  // bit (c AND 7) of byte (c SHIFT RIGHT 3)

struct EditState {
  uint8_t wordChars[kCharSetBytes];
  Le16 repeatCount;
  uint8_t collecting;      // deleted characters go into the scratch
  uint8_t reserved;
  Le16 scratchLength;
  uint8_t scratch[kLineBufferSize];
  // A pasted line end at the end of the file's last line, made when the paste goes on: a
  // paste that ends in a line end adds no empty line.
  uint8_t pastedLineEnd;
};

namespace ed {
EditState& Edit();  // in the data segment
}  // namespace ed

// The state a fresh editor starts with: the normal word characters.
void InitEditState();
