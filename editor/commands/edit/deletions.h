#pragma once
// Deleting characters and words: Backspace, DelCh, DelToEol, DelRtWord, DelLtWord.
#include <cstdint>

uint16_t Backspace();
uint16_t DelCh();
uint16_t DelToEol();
uint16_t DelRtWord();
uint16_t DelLtWord();
