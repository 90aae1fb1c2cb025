#pragma once
// Commands on whole lines: delete, add, insert, duplicate, split, join, undo.
#include <cstdint>

#include "editor/base/command_call.h"

uint16_t DelLine(const CommandCall&);
uint16_t AddLine(const CommandCall&);
uint16_t InsertLine(const CommandCall&);
uint16_t DupLine(const CommandCall&);
uint16_t SplitLine(const CommandCall&);
uint16_t JoinLine(const CommandCall&);
uint16_t UndoCursorline(const CommandCall&);
