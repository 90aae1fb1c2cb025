#pragma once
// Return: split the line (in insert mode) and go to the next one, indented like the text
// above; in C-like files one stop further behind an opening brace.
#include <cstdint>

#include "editor/base/command_call.h"

uint16_t Return(const CommandCall&);
