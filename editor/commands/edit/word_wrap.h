#pragma once
// Breaking the cursor line at the right margin while typing, and reformatting a paragraph.
#include <cstdint>

#include "editor/base/command_call.h"

// What WrapLine did.
enum WrapResult : uint16_t {
  kWrapped = 0,      // the line was broken
  kWrapNoLine = 1,   // the new line could not be made or reached
  kWrapOneWord = 2,  // one word covers the margin and nothing follows it: the line stays long
};

// The text from the first word that reaches past the margin goes to a new line, starting at
// column `indent`; the cursor follows the character it was behind (onto the new line unless
// that character is in a long word that stays).
WrapResult WrapLine(int16_t indent);
// From the cursor line to the end of its paragraph: lines joined and broken at the margin.
uint16_t WrapPara(const CommandCall&);
