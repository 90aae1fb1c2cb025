#pragma once
// Byte search over far text. Positions are 1-based, 0 for no match.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/memory.h"

namespace rt {

// The first occurrence of the pattern's bytes in the text.
uint16_t FindBytes(const Memory& m, FarPtr pattern, uint16_t length, FarPtr text,
                   uint16_t textLength);
// The same with a pair table (lower case, upper case per character) of `count` characters:
// each text byte may equal either byte of its pair.
uint16_t FindBytesIgnoreCase(const Memory& m, FarPtr pairs, uint16_t count, FarPtr text,
                             uint16_t textLength);

// The pair table of a text: "a2 " gives "aA22  " (ASCII letters only have two cases).
std::vector<uint8_t> MakePairTable(std::string_view text);

// A pattern made ready once for many texts (the lines of a file): the text is scanned for
// the pattern's byte that is least common in text, then the whole pattern is compared.
// With pairs, bytes holds the pair table and each character matches either byte of its pair.
struct PreparedPattern {
  const uint8_t* bytes;
  uint16_t length;  // characters
  bool pairs;
  uint16_t anchor;  // the character scanned for
};
PreparedPattern PreparePattern(const uint8_t* bytes, uint16_t length, bool pairs);
// 1-based place of the first occurrence in the host bytes, 0 for none.
uint16_t FindPrepared(const PreparedPattern& p, const uint8_t* text, uint16_t textLength);

}  // namespace rt
