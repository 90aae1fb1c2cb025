/*
 * Works on bytes and zero-terminated strings in far memory. The routines that walk turn a FarPtr
 * into a linear address and step an index from there through Memory. The string calls build on the
 * block calls: StrCat finds the end of dst and hands over to StrCopy, which measures src and moves
 * it together with its NUL.
 */
#include "runtime/strings.h"

namespace rt {

int FarCompare(const Memory& m, FarPtr a, FarPtr b, uint32_t n) {
  uint32_t x = a.linear(), y = b.linear();
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t p = m.rb(x + i), q = m.rb(y + i);
    if (p != q) return p < q ? -1 : 1;
  }
  return 0;
}

void FarMove(Memory& m, FarPtr dst, FarPtr src, uint32_t n) { m.move(dst.linear(), src.linear(), n); }

// Copies upward one byte at a time, so overlap shows: with dst one byte above src the first byte
// is repeated through the whole area.
void FarCopy(Memory& m, FarPtr dst, FarPtr src, uint32_t n) {
  uint32_t d = dst.linear(), s = src.linear();
  for (uint32_t i = 0; i < n; ++i) m.wb(d + i, m.rb(s + i));
}

void FarFill(Memory& m, FarPtr dst, uint32_t n, uint8_t value) { m.fill(dst.linear(), value, n); }

uint16_t StrLen(const Memory& m, FarPtr s) {
  uint32_t at = s.linear();
  // The cap keeps the 16-bit count from wrapping: without a NUL in the first 65535 bytes the
  // result is 65535.
  uint16_t n = 0;
  while (n < 0xFFFF && m.rb(at + n) != 0) ++n;
  return n;
}

// The length is widened before the 1 for the NUL is added; in 16 bits 65535 would wrap to 0.
void StrCopy(Memory& m, FarPtr dst, FarPtr src) { FarMove(m, dst, src, uint32_t(StrLen(m, src)) + 1); }

void StrCat(Memory& m, FarPtr dst, FarPtr src) { StrCopy(m, dst.advanced(StrLen(m, dst)), src); }

int StrCmp(const Memory& m, FarPtr a, FarPtr b) {
  uint32_t x = a.linear(), y = b.linear();
  for (uint32_t i = 0;; ++i) {
    uint8_t p = m.rb(x + i), q = m.rb(y + i);
    if (p != q || p == 0) return int(p) - int(q);
  }
}

namespace {
template <class F>
void mapBytes(Memory& m, FarPtr p, uint16_t n, F f) {
  uint32_t at = p.linear();
  for (uint32_t i = 0; i < n; ++i) m.wb(at + i, f(m.rb(at + i)));
}
}  // namespace

void LowerBytes(Memory& m, FarPtr p, uint16_t n) { mapBytes(m, p, n, ToLower); }
void UpperBytes(Memory& m, FarPtr p, uint16_t n) { mapBytes(m, p, n, ToUpper); }
void FlipCaseBytes(Memory& m, FarPtr p, uint16_t n) {
  mapBytes(m, p, n, [](uint8_t c) { return ToLower(c) != c ? ToLower(c) : ToUpper(c); });
}

uint16_t CharPos(const Memory& m, FarPtr p, uint16_t n, uint8_t c) {
  uint32_t at = p.linear();
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t b = m.rb(at + i);
    // Tested before the NUL, so c = 0 finds the terminator: 3 for "ab".
    if (b == c) return uint16_t(i + 1);
    if (b == 0) return 0;
  }
  return 0;
}

FarPtr SplitWord(Memory& m, FarPtr* cursor) {
  uint32_t at = cursor->linear();
  auto blank = [](uint8_t c) { return c == ' ' || c == '\t'; };
  while (blank(m.rb(at))) ++at;
  if (m.rb(at) == 0) {
    *cursor = FarPtr::fromLinear(at);
    return FarPtr();
  }
  FarPtr word = FarPtr::fromLinear(at);
  while (m.rb(at) != 0 && !blank(m.rb(at))) ++at;
  // On a NUL the cursor stays put, so the next call finds the end and returns 0:0.
  if (m.rb(at) != 0) m.wb(at++, 0);
  *cursor = FarPtr::fromLinear(at);
  return word;
}

int16_t DecimalToInt(const Memory& m, FarPtr text) {
  uint32_t at = text.linear();
  while (m.rb(at) == ' ' || m.rb(at) == '\t') ++at;
  bool negative = false;
  if (m.rb(at) == '+' || m.rb(at) == '-') negative = m.rb(at++) == '-';
  uint16_t value = 0;
  while (m.rb(at) >= '0' && m.rb(at) <= '9') value = uint16_t(value * 10 + (m.rb(at++) - '0'));
  // Negated in unsigned 16 bits: "-32768" gives 32768, whose negation is 32768 again and reads as
  // -32768.
  return int16_t(negative ? uint16_t(-value) : value);
}

uint16_t UIntToDecimal(uint16_t value, char* out) {
  char digits[5];
  int n = 0;
  // Runs once even for 0, which gives "0"; digits come out lowest first and are reversed below.
  do {
    digits[n++] = char('0' + value % 10);
    value = uint16_t(value / 10);
  } while (value != 0);
  for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  out[n] = 0;
  return uint16_t(n);
}

uint16_t UIntToDecimal(Memory& m, uint16_t value, FarPtr out) {
  char text[6];
  uint16_t n = UIntToDecimal(value, text);
  m.write(out.linear(), text, size_t(n) + 1);
  return n;
}

}  // namespace rt
