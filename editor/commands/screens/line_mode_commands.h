#pragma once
// The commands that change the number of screen lines.
#include <cstdint>

uint16_t ToggleLineMode();
uint16_t SetLineMode43();
uint16_t SetLineMode25();
