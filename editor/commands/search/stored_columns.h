#pragma once
// Screen columns of a line against the places of its stored characters: the same unless tabs
// are expanded, where a stored tab covers the columns up to the next tab stop.
#include <cstdint>

// The 0-based place of the stored character under a screen column; behind the text the
// places go on one per column.
uint16_t StoredIndexOf(const uint8_t* text, uint16_t length, int16_t column);
// The screen column of the stored character at a 0-based place.
int16_t ScreenColumnOf(const uint8_t* text, uint16_t length, uint16_t index);
