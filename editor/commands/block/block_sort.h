#pragma once
// Sort: the lines of a column block in ascending order of the text in its columns.
#include <cstdint>

#include "editor/base/command_call.h"

uint16_t Sort(const CommandCall&);
