#include "runtime/search.h"

#include <cstring>

#include "runtime/strings.h"

namespace rt {

namespace {

// First byte by memchr, the rest compared in place: the text is scanned at memory speed.
uint16_t FindIn(const uint8_t* pat, uint16_t length, const uint8_t* text, uint16_t textLength) {
  const uint8_t* end = text + textLength - length + 1;  // one past the last possible start
  const uint8_t* p = text;
  while (p < end) {
    p = static_cast<const uint8_t*>(std::memchr(p, pat[0], size_t(end - p)));
    if (p == nullptr) return 0;
    if (std::memcmp(p + 1, pat + 1, length - 1u) == 0) return uint16_t(p - text + 1);
    ++p;
  }
  return 0;
}

bool PairMatch(const uint8_t* pairs, uint16_t count, const uint8_t* at) {
  for (uint16_t k = 1; k < count; ++k) {
    uint8_t b = at[k];
    if (b != pairs[2 * k] && b != pairs[2 * k + 1]) return false;
  }
  return true;
}

const uint8_t* Next(const uint8_t* from, const uint8_t* end, uint8_t c) {
  const void* p = from < end ? std::memchr(from, c, size_t(end - from)) : nullptr;
  return p ? static_cast<const uint8_t*>(p) : end;
}

// Both forms of the first character are looked for with memchr; the nearer one is tried and
// only its own next place is looked for again.
uint16_t FindPairsIn(const uint8_t* pairs, uint16_t count, const uint8_t* text, uint16_t textLength) {
  const uint8_t* end = text + textLength - count + 1;
  uint8_t lower = pairs[0], upper = pairs[1];
  const uint8_t* nextLower = Next(text, end, lower);
  const uint8_t* nextUpper = lower == upper ? end : Next(text, end, upper);
  for (;;) {
    const uint8_t* p = nextLower < nextUpper ? nextLower : nextUpper;
    if (p >= end) return 0;
    if (PairMatch(pairs, count, p)) return uint16_t(p - text + 1);
    if (p == nextLower) nextLower = Next(p + 1, end, lower);
    if (p == nextUpper) nextUpper = Next(p + 1, end, upper);
  }
}

}  // namespace

uint16_t FindBytes(const Memory& m, FarPtr pattern, uint16_t length, FarPtr text,
                   uint16_t textLength) {
  if (length == 0 || textLength < length) return 0;
  const uint8_t* t = m.at(text.linear(), textLength);
  const uint8_t* pat = m.at(pattern.linear(), length);
  if (t == nullptr || pat == nullptr) return 0;  // beyond the end of memory: nothing there
  return FindIn(pat, length, t, textLength);
}

uint16_t FindBytesIgnoreCase(const Memory& m, FarPtr pairs, uint16_t count, FarPtr text,
                             uint16_t textLength) {
  if (count == 0 || textLength < count) return 0;
  const uint8_t* t = m.at(text.linear(), textLength);
  const uint8_t* pt = m.at(pairs.linear(), 2u * count);
  if (t == nullptr || pt == nullptr) return 0;
  return FindPairsIn(pt, count, t, textLength);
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
