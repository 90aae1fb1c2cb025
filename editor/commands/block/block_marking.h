#pragma once
// The marking commands: a block of one kind started, stretched or fixed at the cursor, the
// corners set one at a time, a word marked.
#include <cstdint>

uint16_t MarkCharacter();
uint16_t MarkStream();
uint16_t MarkLine();
uint16_t MarkColumn();
uint16_t MarkBlockBegin();
uint16_t MarkBlockEnd();
uint16_t MarkWord();
