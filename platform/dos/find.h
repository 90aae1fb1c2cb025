#pragma once
// The search state find first/next keep in the reserved bytes of the DTA. It holds no host
// pointers: a copy of the DTA goes on with the search, and another search with another DTA
// does not disturb it.
#include <cstdint>
#include <string>

#include "platform/memory.h"

namespace dos {

struct FindState {
  uint8_t drive = 0;      // 1 = A:
  std::string last;       // entry form (11 bytes) of the last name returned, empty before the first
  uint8_t attributes = 0; // the search's attribute mask
  uint16_t search = 0;    // number of the directory and pattern in DOS's search table, 0 = none
  bool done = false;
};

// Offsets in the 43-byte DTA.
inline constexpr uint32_t kDtaAttribute = 0x15, kDtaTime = 0x16, kDtaDate = 0x18, kDtaSize = 0x1A,
                          kDtaName = 0x1E;

void writeFindState(Memory& m, uint32_t dta, const FindState& s);
FindState readFindState(const Memory& m, uint32_t dta);

// The order of a listing: "." and ".." first, then by entry form.
bool entryBefore(const std::string& a, const std::string& b);

}  // namespace dos
