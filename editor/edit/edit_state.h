#pragma once
// What the editing commands keep between keys: the active word characters, the count last
// given to RepeatCmd, and the scratch text that deletions collect for UnKill (JoinLine and
// CopyCharAbove use it as a work area).
#include <cstdint>

#include "editor/text/line_store.h"

inline constexpr uint16_t kCharSetBytes = 32;  // bit (c AND 7) of byte (c SHIFT RIGHT 3)

#pragma pack(push, 1)
struct EditState {
  uint8_t wordChars[kCharSetBytes];
  uint16_t repeatCount;
  uint8_t collecting;      // deleted characters go into the scratch
  uint8_t reserved;
  uint16_t scratchLength;
  uint8_t scratch[kLineBufferSize];
  int16_t wrapIndent;      // column the wrapped text starts at on its new line
};
#pragma pack(pop)

namespace ed {
EditState& Edit();  // in the data segment
}  // namespace ed

// The state a fresh editor starts with: the normal word characters.
void InitEditState();
