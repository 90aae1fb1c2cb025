#pragma once
// Printing the current file or the block's lines, a single form feed, and the printer values.
#include <cstdint>

uint16_t PrintAll();
uint16_t PrintBlock();
uint16_t SendFormfeed();
uint16_t SetPrintLeftMargin();
uint16_t SetPrintPageLength();
uint16_t SetPrintTopMargin();
uint16_t SetPrintBottomMargin();
