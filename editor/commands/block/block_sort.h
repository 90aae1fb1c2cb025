#pragma once
// Sort: the lines of a column block in ascending order of the text in its columns.
#include <cstdint>

uint16_t Sort();
