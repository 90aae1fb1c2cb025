#pragma once
// Typing: the character of the key that invoked the command, the character above, the date,
// the time and the file name.
#include <cstdint>

#include "editor/base/command_call.h"

uint16_t TypeChar(const CommandCall&);
uint16_t CopyCharAbove(const CommandCall&);
uint16_t InsertDate(const CommandCall&);
uint16_t InsertTime(const CommandCall&);
uint16_t InsertFilename(const CommandCall&);
