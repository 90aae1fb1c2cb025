#pragma once
// Moves by words and paragraphs, and the two word character sets.
#include <array>
#include <cstdint>

#include "editor/base/command_call.h"
#include "editor/model/edit_state.h"

using CharSet = std::array<uint8_t, kCharSetBytes>;

// The constant sets: letters, digits and "_"; every printable character a file name may hold.
extern const CharSet kNormalWordChars;
extern const CharSet kFilenameWordChars;

uint16_t WordRight(const CommandCall&);
uint16_t WordLeft(const CommandCall&);
uint16_t NextPara(const CommandCall&);
uint16_t PrevPara(const CommandCall&);
uint16_t EndPara(const CommandCall&);
uint16_t SetFilenameWordChars(const CommandCall&);
uint16_t SetNormalWordChars(const CommandCall&);
