#pragma once
// Tab characters and the blanks they stand for at a file's physical tab width: tab stops are
// the columns behind each multiple of the width.
#include <cstdint>

// Every tab becomes blanks up to the next stop; at most 512 bytes go into out, the expansion
// stops there. Returns the length written.
uint16_t ExpandTabStops(const uint8_t* text, uint16_t length, uint16_t tabWidth, uint8_t* out);
// Runs of blanks that end on a stop become tab characters (a single blank stays one), in
// place, up to the first quote or tab of the line, so quoted text keeps its blanks. Returns
// the new length; expanding the result gives the text back.
uint16_t CompressTabs(uint8_t* text, uint16_t length, uint16_t tabWidth);
// The edited form of a line (its tabs shown as blanks) written back with the tabs of its old
// stored text that the edit left alone: where the edit moved nothing, every tab whose blanks
// are still blanks; else those in front of the first change, and those behind the last one
// when the edit moved them by whole tab stops. The rest stays as edited. At most
// editedLength bytes go into out; returns the length written. Expanding out gives the edited
// text back.
uint16_t KeepUntouchedTabs(const uint8_t* old, uint16_t oldLength, const uint8_t* edited,
                           uint16_t editedLength, uint16_t tabWidth, uint8_t* out);
