#include "runtime/search.h"

#include <cstring>

#include "runtime/strings.h"

namespace rt {

namespace {

// Bytes in the order of how often they appear in text and programs, most often first; any
// byte not listed counts as rarer than all of them.
constexpr char kCommonBytes[] = " etaoinsrhldcumfpgwybv,.k=()_;x0-1\"'2{}\t";

constexpr int Commonness(uint8_t c) {
  for (int i = 0; kCommonBytes[i] != 0; ++i) {
    if (uint8_t(kCommonBytes[i]) == c) return int(sizeof kCommonBytes) - i;
  }
  return 0;
}

struct CommonnessTable {
  uint8_t of[256];
  constexpr CommonnessTable() : of{} {
    for (int c = 0; c < 256; ++c) of[c] = uint8_t(Commonness(uint8_t(c)));
  }
};
constexpr CommonnessTable kCommonness;

// A character of a pair table counts by its more common form; two forms are two scans.
int CostOf(const PreparedPattern& p, uint16_t k) {
  if (!p.pairs) return kCommonness.of[p.bytes[k]];
  uint8_t lower = p.bytes[2 * k], upper = p.bytes[2 * k + 1];
  int cost = kCommonness.of[lower] > kCommonness.of[upper] ? kCommonness.of[lower] : kCommonness.of[upper];
  return lower == upper ? cost : cost + 8;
}

bool MatchesAt(const PreparedPattern& p, const uint8_t* at) {
  if (!p.pairs) return std::memcmp(at, p.bytes, p.length) == 0;
  for (uint16_t k = 0; k < p.length; ++k) {
    uint8_t b = at[k];
    if (b != p.bytes[2 * k] && b != p.bytes[2 * k + 1]) return false;
  }
  return true;
}

const uint8_t* Next(const uint8_t* from, const uint8_t* end, uint8_t c) {
  const void* p = from < end ? std::memchr(from, c, size_t(end - from)) : nullptr;
  return p ? static_cast<const uint8_t*>(p) : end;
}

}  // namespace

PreparedPattern PreparePattern(const uint8_t* bytes, uint16_t length, bool pairs) {
  PreparedPattern p{bytes, length, pairs, 0};
  for (uint16_t k = 1; k < length; ++k) {
    if (CostOf(p, k) < CostOf(p, p.anchor)) p.anchor = k;
  }
  return p;
}

// The anchor character is looked for with memchr (both of its forms with pairs, the nearer
// tried first and only its own next place looked for again), then the pattern around it.
uint16_t FindPrepared(const PreparedPattern& p, const uint8_t* text, uint16_t textLength) {
  if (p.length == 0 || textLength < p.length) return 0;
  const uint8_t* first = text + p.anchor;                     // the anchor of a match at 0
  const uint8_t* end = text + textLength - p.length + 1 + p.anchor;  // one past the last
  uint8_t a = p.pairs ? p.bytes[2 * p.anchor] : p.bytes[p.anchor];
  uint8_t b = p.pairs ? p.bytes[2 * p.anchor + 1] : a;
  const uint8_t* nextA = Next(first, end, a);
  const uint8_t* nextB = a == b ? end : Next(first, end, b);
  for (;;) {
    const uint8_t* at = nextA < nextB ? nextA : nextB;
    if (at >= end) return 0;
    if (MatchesAt(p, at - p.anchor)) return uint16_t(at - p.anchor - text + 1);
    if (at == nextA) nextA = Next(at + 1, end, a);
    if (at == nextB) nextB = Next(at + 1, end, b);
  }
}

uint16_t FindBytes(const Memory& m, FarPtr pattern, uint16_t length, FarPtr text,
                   uint16_t textLength) {
  if (length == 0 || textLength < length) return 0;
  const uint8_t* t = m.at(text.linear(), textLength);
  const uint8_t* pat = m.at(pattern.linear(), length);
  if (t == nullptr || pat == nullptr) return 0;  // beyond the end of memory: nothing there
  return FindPrepared(PreparePattern(pat, length, false), t, textLength);
}

uint16_t FindBytesIgnoreCase(const Memory& m, FarPtr pairs, uint16_t count, FarPtr text,
                             uint16_t textLength) {
  if (count == 0 || textLength < count) return 0;
  const uint8_t* t = m.at(text.linear(), textLength);
  const uint8_t* pt = m.at(pairs.linear(), 2u * count);
  if (t == nullptr || pt == nullptr) return 0;
  return FindPrepared(PreparePattern(pt, count, true), t, textLength);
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
