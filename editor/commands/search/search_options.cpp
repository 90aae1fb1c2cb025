/*
 * Turns the typed option text into the flags and the count that steer a search, and prepares the
 * character pairs for searches that ignore case.
 */
#include "editor/commands/search/search_options.h"

#include <cstring>

#include <string_view>
#include <vector>

#include "runtime/search.h"
#include "runtime/strings.h"

SearchOptions ParseSearchOptions(const char* text) {
  SearchOptions o{};
  bool digitsSeen = false, inDigits = false;
  uint32_t count = 0;
  for (const char* p = text; *p != 0; ++p) {
    uint8_t c = rt::ToUpper(uint8_t(*p));
    bool digit = c >= '0' && c <= '9';
    // In "W12G3" the count is 12; the 3 falls through to the switch and is ignored.
    if (digit && (!digitsSeen || inDigits)) {
      count = count * 10 + uint32_t(c - '0');
      // Capped at each digit, the sum cannot overflow and fits the 16-bit field: 70000 becomes
      // 65535.
      if (count > 0xFFFF) count = 0xFFFF;
      digitsSeen = inDigits = true;
      continue;
    }
    inDigits = false;
    switch (c) {
      case 'B': o.back = 1; break;
      case 'G': o.global = 1; break;
      case 'L': o.local = 1; break;
      case 'I':
      case 'U': o.ignoreCase = 1; break;
      case 'W': o.wholeWords = 1; break;
      case 'N': o.noPrompting = 1; break;
      default: break;
    }
  }
  o.count = uint16_t(count);
  return o;
}

void BuildPairTable(SearchState& s) {
  std::vector<uint8_t> pairs =
      rt::MakePairTable(std::string_view(s.searchText, strnlen(s.searchText, kSearchTextSize - 1)));
  std::memcpy(s.pairs, pairs.data(), pairs.size());
}
