#pragma once
// The search itself: the current search string and options over the lines of the current
// file, stepped in far memory without loading them, from the cursor or the start.
#include <cstdint>

// 1 with the cursor on the occurrence's first character, made visible: after a Find the
// window is painted with the occurrence in FoundColour, for a replace its repaint is
// requested; 0 with the cursor back where it was.
// start: added to the cursor's place on its line; repeating: RepeatFind, G starts nothing.
uint16_t RunSearch(int16_t start, bool repeating);
// The occurrence under the cursor, the search string's length long, in FoundColour.
void PaintFoundText();
