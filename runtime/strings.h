#pragma once
// Byte and string routines over far memory (zero-terminated strings in code page 437; case
// is ASCII only).
#include <cstdint>

#include "platform/memory.h"

namespace rt {

inline uint8_t ToUpper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }
inline uint8_t ToLower(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; }

// -1, 0 or 1 as the first differing byte of a is lower or higher than b's.
int FarCompare(const Memory& m, FarPtr a, FarPtr b, uint32_t n);
// Correct for overlapping areas.
void FarMove(Memory& m, FarPtr dst, FarPtr src, uint32_t n);
void FarCopy(Memory& m, FarPtr dst, FarPtr src, uint32_t n);
void FarFill(Memory& m, FarPtr dst, uint32_t n, uint8_t value);

uint16_t StrLen(const Memory& m, FarPtr s);
void StrCopy(Memory& m, FarPtr dst, FarPtr src);
void StrCat(Memory& m, FarPtr dst, FarPtr src);
// The difference of the first differing bytes, 0 when equal.
int StrCmp(const Memory& m, FarPtr a, FarPtr b);

void LowerBytes(Memory& m, FarPtr p, uint16_t n);
void UpperBytes(Memory& m, FarPtr p, uint16_t n);
void FlipCaseBytes(Memory& m, FarPtr p, uint16_t n);

// 1-based position of c within the first n bytes; 0 if absent or a NUL comes first.
uint16_t CharPos(const Memory& m, FarPtr p, uint16_t n, uint8_t c);

// Splits off the next blank- or tab-separated word at *cursor: the blank behind it becomes a
// NUL and *cursor moves past it. 0:0 when only blanks are left.
FarPtr SplitWord(Memory& m, FarPtr* cursor);

// Decimal text to a 16-bit integer: leading blanks and tabs skipped, an optional sign.
int16_t DecimalToInt(const Memory& m, FarPtr text);
// Unsigned decimal text with its NUL; the result is the number of digits.
uint16_t UIntToDecimal(Memory& m, uint16_t value, FarPtr out);
// The same into host memory: out holds 6 bytes.
uint16_t UIntToDecimal(uint16_t value, char* out);

}  // namespace rt
