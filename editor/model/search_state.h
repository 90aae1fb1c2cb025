#pragma once
// What Find, Replace and RepeatFind keep from one use to the next: the search string, its
// pair table, the replacement, the options in force and which of them searched last.
#include <cstdint>

#include "platform/little_endian.h"

inline constexpr uint16_t kSearchTextSize = 60;  // 59 characters and the zero
inline constexpr uint16_t kOptionsSize = 9;      // 8 characters and the zero

struct SearchOptions {
  uint8_t back;         // B: toward the start of the file
  uint8_t global;       // G: from the start (of the block with L)
  uint8_t local;        // L: inside the block only
  uint8_t ignoreCase;   // I or U
  uint8_t wholeWords;   // W
  uint8_t noPrompting;  // N
  Le16 count;           // the first run of digits, 0 = none
};

struct SearchState {
  char searchText[kSearchTextSize];   // saved answer of "Search for:"
  char replaceText[kSearchTextSize];  // saved answer of "Replace with:"
  char answer[kSearchTextSize];       // what the prompts write into
  char optionsAnswer[kOptionsSize];
  uint8_t pairs[2 * (kSearchTextSize - 1)];  // lower and upper case of each character
  SearchOptions options;
  Le16 lastCommand;      // Find, Replace, or anything else for none yet
  uint8_t stopped;       // the last search was stopped by Ctrl-Break or Escape
  uint8_t stoppedByBreak;
};

namespace ed {
SearchState& Search();  // in the data segment
}  // namespace ed
