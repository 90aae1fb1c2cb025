#pragma once
// The right margin and the two tab widths of the current file, asked at a prompt. An answer
// out of range changes nothing and gives 0.
#include <cstdint>

#include "editor/base/command_call.h"

// 1..500; also switches word wrap on.
uint16_t SetRightMargin(const CommandCall&);
// 2, 4 or 8: where tab characters in the text reach.
uint16_t SetPtabWidth(const CommandCall&);
// 2..12: where Tab and TabLeft go.
uint16_t SetCtabWidth(const CommandCall&);
