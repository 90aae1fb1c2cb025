#pragma once
// Stepping a search over the lines that cannot hold an occurrence. A line can hold one only if
// its stored text holds the pattern's anchor character (one of its two forms when case is
// ignored). The lines a file was loaded into lie one after another in far memory, so a
// stretch of such records is looked through with one memchr instead of a look at every line;
// a hit in a record's header or between records is stepped over.
#include <cstdint>

struct AnchorForms {
  uint8_t a, b;  // the same byte twice when case counts
};

// Moves the current file's cursor (line number and record only; nothing is loaded or
// committed) one line or more towards stopLine, onto the nearest line whose text holds an
// anchor form, as stepping with NextLine (PrevLine when back) would reach it. The walk ends
// at stopLine, or at the file's end when stopLine lies behind. False when no line up to there
// holds one: the cursor is then on the last line looked at. A record that does not lie wholly
// in memory is stepped onto as a line that may hold one. *passed counts the lines moved.
bool StepToCandidate(AnchorForms anchor, bool back, int16_t stopLine, uint32_t* passed);
