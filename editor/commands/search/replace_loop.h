#pragma once
// Replacing the occurrences of the search string one after another, asking about each one
// unless told not to, and reporting how many were changed.
#include <cstdint>

// 1 when at least one occurrence was replaced. repeating: from RepeatFind.
uint16_t ReplaceLoop(bool repeating);
