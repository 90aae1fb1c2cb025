#pragma once
// Macro tables: entries of a body length (16 bits), the internal key code the body is bound
// to (16 bits) and the body, back to back, FFh behind the last one. The configuration area
// holds one, read only; far memory holds the run-time table of this run's recordings and of
// the macro files read.
#include <cstddef>
#include <cstdint>

#include "platform/far_ptr.h"

inline constexpr uint16_t kMacroEntryHead = 4;  // the length and the key code

// The offset of the key's entry in a table of size bytes, or -1. The walk ends at the end
// marker and at an entry whose body would reach past the table.
int FindMacroEntry(const uint8_t* table, size_t size, uint16_t code);
// The body of the macro bound to the key: the run-time table first, then the configuration
// area's; null when there is none. *length gets the body's length.
FarPtr FindMacro(uint16_t code, uint16_t* length);
// The bytes of the used ones that whole entries fill, one after another from the first; fewer
// than kMacroEntryHead bytes behind the last entry are no entry and are left out. -1 when a
// length is negative or a body reaches past the used bytes.
int MacroEntriesLength(const uint8_t* table, size_t used);
// The run-time table emptied (FFh throughout, every byte free; a macro playing from it ends),
// allocated when there is none yet; false when no far memory could be had for it.
bool ClearMacroTable();
// The run-time table's bytes, or null when there is none.
uint8_t* RunTimeMacroTable();
// Stores the body under the key in the run-time table, an older entry of the key removed
// first (a macro playing from it or from behind it ends): 1, or 0 after "Macro table full".
// Without a run-time table nothing is stored (1).
uint16_t StoreMacro(uint16_t code, const uint8_t* body, uint16_t length);
