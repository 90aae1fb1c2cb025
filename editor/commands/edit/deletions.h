#pragma once
// Deleting characters and words: Backspace, DelCh, DelToEol, DelRtWord, DelLtWord.
#include <cstdint>

#include "editor/base/command_call.h"

uint16_t Backspace(const CommandCall&);
uint16_t DelCh(const CommandCall&);
uint16_t DelToEol(const CommandCall&);
uint16_t DelRtWord(const CommandCall&);
uint16_t DelLtWord(const CommandCall&);
