#include "runtime/search.h"

#include "runtime/strings.h"

namespace rt {

uint16_t FindBytes(const Memory& m, FarPtr pattern, uint16_t length, FarPtr text,
                   uint16_t textLength) {
  if (length == 0 || textLength < length) return 0;
  uint32_t t = text.linear(), pat = pattern.linear();
  uint8_t first = m.rb(pat);
  for (uint32_t i = 0; i < textLength; ++i) {
    if (m.rb(t + i) != first) continue;
    if (textLength - i - 1 < uint32_t(length - 1)) return 0;
    uint32_t k = 1;
    while (k < length && m.rb(t + i + k) == m.rb(pat + k)) ++k;
    if (k == length) return uint16_t(i + 1);
  }
  return 0;
}

uint16_t FindBytesIgnoreCase(const Memory& m, FarPtr pairs, uint16_t count, FarPtr text,
                             uint16_t textLength) {
  if (count == 0 || textLength < count) return 0;
  uint32_t t = text.linear(), pt = pairs.linear();
  uint8_t lower = m.rb(pt), upper = m.rb(pt + 1);
  for (uint32_t i = 0; i < textLength; ++i) {
    uint8_t c = m.rb(t + i);
    if (c != lower && c != upper) continue;
    if (textLength - i < count) return 0;
    uint32_t k = 1;
    for (; k < count; ++k) {
      uint8_t b = m.rb(t + i + k);
      if (b != m.rb(pt + 2 * k) && b != m.rb(pt + 2 * k + 1)) break;
    }
    if (k == count) return uint16_t(i + 1);
  }
  return 0;
}

std::vector<uint8_t> MakePairTable(std::string_view text) {
  std::vector<uint8_t> pairs;
  pairs.reserve(text.size() * 2);
  for (char ch : text) {
    uint8_t c = uint8_t(ch);
    pairs.push_back(ToLower(c));
    pairs.push_back(ToUpper(c));
  }
  return pairs;
}

}  // namespace rt
