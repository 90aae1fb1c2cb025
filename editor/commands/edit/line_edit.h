#pragma once
// Commands on whole lines: delete, add, insert, duplicate, split, join, undo.
#include <cstdint>

uint16_t DelLine();
uint16_t AddLine();
uint16_t InsertLine();
uint16_t DupLine();
uint16_t SplitLine();
uint16_t JoinLine();
uint16_t UndoCursorline();
