#pragma once
// A terminal cell as a PC text-mode cell: a code page 437 character and a colour
// attribute.
#include <cstdint>

#include "platform/host/screen_shadow.h"

// The character in the low byte, the attribute in the high byte.
uint16_t pcCell(const ScreenShadow::Cell& cell);

// The code page 437 byte that shows a character with its combining marks best: the
// character itself, its precomposed form, a near look-alike, or '?'.
uint8_t pcCharacter(const char32_t* chars, int count);

// The PC colour (0-15) nearest a terminal colour (an index or 0x1000000 | RGB).
uint8_t pcColour(int colour);
