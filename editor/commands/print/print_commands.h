#pragma once
// Printing the current file or the block's lines, a single form feed, and the printer values.
#include <cstdint>

#include "editor/base/command_call.h"

uint16_t PrintAll(const CommandCall&);
uint16_t PrintBlock(const CommandCall&);
uint16_t SendFormfeed(const CommandCall&);
uint16_t SetPrintLeftMargin(const CommandCall&);
uint16_t SetPrintPageLength(const CommandCall&);
uint16_t SetPrintTopMargin(const CommandCall&);
uint16_t SetPrintBottomMargin(const CommandCall&);
