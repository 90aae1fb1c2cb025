#pragma once
// Jumps to remembered places: the block's ends and the previous position.
#include <cstdint>

#include "editor/base/command_call.h"

uint16_t GotoBlockBeg(const CommandCall&);
uint16_t GotoBlockEnd(const CommandCall&);
uint16_t PrevPosition(const CommandCall&);
