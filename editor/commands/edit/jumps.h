#pragma once
// Jumps to remembered places: the block's ends and the previous position.
#include <cstdint>

uint16_t GotoBlockBeg();
uint16_t GotoBlockEnd();
uint16_t PrevPosition();
