#pragma once
// Breaking the cursor line at the right margin while typing.
#include <cstdint>

// The text from the first word that reaches past the margin goes to a new line, starting at
// column `indent`; the cursor follows the character it was behind.
void WrapLine(int16_t indent);
