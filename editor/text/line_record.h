#pragma once
// A line of a file in far memory: a record of the file's circular list, its text behind it.
#include <cstdint>

#include "platform/far_ptr.h"

// Followed by the text: length bytes (bit 15 of length marks a fragment).
struct LineRecord {
  FarPtr next;
  FarPtr prev;
  Le16 length;
};
static_assert(sizeof(LineRecord) == 10);

inline constexpr uint16_t kFragmentBit = 0x8000;

// Bytes a record for n text bytes takes: the header and the text, in 8-byte units.
inline constexpr uint32_t LineRecordBytes(uint16_t n) {
  return (uint32_t(n & 0x7FFF) + 17) & 0xFFF8;
}

// Far text of a record.
inline FarPtr LineTextOf(FarPtr record) { return record.advanced(sizeof(LineRecord)); }
