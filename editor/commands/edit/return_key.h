#pragma once
// Return: split the line (in insert mode) and go to the next one, indented like the text
// above; in C-like files one stop further behind an opening brace.
#include <cstdint>

uint16_t Return();
