#pragma once
// Breaking the cursor line at the right margin while typing.
#include <cstdint>

enum WrapResult : uint16_t { kWrapped = 0, kWrapNoNewLine = 1, kWrapUnbreakable = 2 };

// The text from the first word that reaches past the margin goes to a new line, indented to
// the wrap indent; the cursor follows the character it was behind.
WrapResult WrapLine();
