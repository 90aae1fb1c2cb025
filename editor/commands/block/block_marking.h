#pragma once
// The marking commands: a block of one kind started, stretched or fixed at the cursor, the
// corners set one at a time, a word marked.
#include <cstdint>

#include "editor/base/command_call.h"

uint16_t MarkCharacter(const CommandCall&);
uint16_t MarkStream(const CommandCall&);
uint16_t MarkLine(const CommandCall&);
uint16_t MarkColumn(const CommandCall&);
uint16_t MarkBlockBegin(const CommandCall&);
uint16_t MarkBlockEnd(const CommandCall&);
uint16_t MarkWord(const CommandCall&);
