#pragma once
// The commands that change the number of screen lines.
#include <cstdint>

#include "editor/base/command_call.h"

uint16_t ToggleLineMode(const CommandCall&);
uint16_t SetLineMode43(const CommandCall&);
uint16_t SetLineMode25(const CommandCall&);
