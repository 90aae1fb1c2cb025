#pragma once
#include <cstdint>

#include "platform/little_endian.h"

// A real-mode address: segment and offset, as it lies in memory (offset word first, any
// alignment).
struct FarPtr {
  Le16 off{0};
  Le16 seg{0};

  constexpr FarPtr() = default;
  constexpr FarPtr(uint16_t segment, uint16_t offset) : off(offset), seg(segment) {}

  constexpr uint32_t linear() const { return (uint32_t(seg) << 4) + off; }
  constexpr bool isNull() const { return seg == 0 && off == 0; }

  // The same address with an offset below 16.
  constexpr FarPtr normalised() const { return fromLinear(linear()); }

  // The address n bytes further on, normalised.
  constexpr FarPtr advanced(uint32_t n) const { return fromLinear(linear() + n); }

  static constexpr FarPtr fromLinear(uint32_t lin) {
    return FarPtr(uint16_t(lin >> 4), uint16_t(lin & 15));
  }

  // Compares the (segment, offset) pairs, not the addresses.
  friend constexpr bool operator==(FarPtr a, FarPtr b) { return a.seg == b.seg && a.off == b.off; }
};
static_assert(alignof(FarPtr) == 1 && sizeof(FarPtr) == 4);
