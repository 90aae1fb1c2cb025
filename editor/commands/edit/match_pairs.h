#pragma once
// Jumping to the bracket that matches the one under the cursor.
#include <cstdint>

#include "editor/base/command_call.h"

// The brackets are the pairs of the configuration area whose two characters differ (a quote
// has no direction). An opening bracket searches forward, a closing one backward, counting
// nested pairs; quotes and comments are not treated specially. 0 and "No match found." when
// the file ends first, the cursor staying where it was; 0 on anything but a bracket.
uint16_t MatchPairs(const CommandCall&);
