#pragma once
// Moves by words and paragraphs, and the two word character sets.
#include <array>
#include <cstdint>

#include "editor/model/edit_state.h"

using CharSet = std::array<uint8_t, kCharSetBytes>;

// The constant sets: letters, digits and "_"; every printable character a file name may hold.
extern const CharSet kNormalWordChars;
extern const CharSet kFilenameWordChars;

uint16_t WordRight();
uint16_t WordLeft();
uint16_t NextPara();
uint16_t PrevPara();
uint16_t EndPara();
uint16_t SetFilenameWordChars();
uint16_t SetNormalWordChars();
