#pragma once
// The file picklist: the files and subdirectories matching a pattern, sorted, in a framed
// list through which the user moves into directories and picks one file.
#include <cstdint>

#include "editor/ui/messages.h"

inline constexpr uint16_t kPickEntryBytes = 13;

struct PickState {
  char pattern[112];      // the list's title: a complete path ending in a name with wildcards
  char lastPattern[100];  // the pattern of the previous use, whose selection is remembered
  ChoiceList list;
  uint8_t dta[44];
};

namespace ed {
PickState& Pick();  // in the data segment
}  // namespace ed

// Shows the picklist for the pattern. 1 with the complete path of the chosen file in result
// (100 bytes; it may be the pattern), or 0 when the list was left, nothing matched ("File not
// found." has been shown) or memory was short, result unchanged. Picking a directory lists
// it; DOS's current directory stays.
int PickFile(const char* pattern, char* result);

// One 13-byte entry from a name as find delivers it (a directory's name ending in "\"): the
// part before the "." padded to 9 columns, then the extension, blanks up to 13.
void FormatPickEntry(const char* name, uint8_t* entry);
// The name back from an entry: without its blanks, a "." before what follows them.
void PickEntryName(const uint8_t* entry, char* name);
