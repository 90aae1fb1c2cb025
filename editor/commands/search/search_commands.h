#pragma once
// Find, Replace and RepeatFind: the prompts for the search string, the replacement and the
// options, then the search or the replace loop.
#include <cstdint>

#include "editor/base/command_call.h"

uint16_t Find(const CommandCall&);
uint16_t Replace(const CommandCall&);
uint16_t RepeatFind(const CommandCall&);
