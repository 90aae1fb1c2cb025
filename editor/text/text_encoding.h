#pragma once
// How a file's bytes become the text's bytes and back. The text is always the PC's character
// set, one byte a column. A file in it (a DOS file, a binary) is taken byte for byte; a file
// that is valid UTF-8 is decoded: ASCII stays, a character code page 437 has above 7Fh
// becomes that byte, and any other (the euro sign, CJK, emoji) a stand-in byte of its own,
// a control character the text shows as its PC glyph. Encoding is the exact inverse, so a
// line nobody changed goes back to the file as the bytes it came from.
#include <cstdint>

#include "platform/little_endian.h"

// The stand-in bytes: the control characters a text file hardly ever holds (not NUL, Tab,
// LF, form feed, CR, Ctrl-Z or Esc).
inline constexpr int kStandInCount = 26;

// The characters the stand-ins stand for, one table for every file of the session, so that
// a block copied from one UTF-8 file into another keeps its characters.
struct StandIns {
  Le32 character[kStandInCount];  // the Unicode character; 0 while the byte is free
  Le32 literal;                   // bit i: a UTF-8 file holds stand-in byte i as itself
};

// The index of a stand-in byte, or -1 for any other byte.
int StandInIndex(uint8_t b);

// Whether the byte means another character in a UTF-8 file than the control it is.
bool IsStandIn(const StandIns& t, uint8_t b);

// A UTF-8 reader over a stream of bytes, one byte at a time: rejects overlong forms,
// surrogates and code points above 10FFFFh.
struct Utf8Reader {
  uint32_t code = 0;  // the character just completed
  uint8_t need = 0;   // continuation bytes still to come
  uint8_t low = 0x80, high = 0xBF;
  bool bad = false;    // some byte did not belong where it was
  bool wide = false;   // a character beyond ASCII was read

  // True when the byte completes a character (in code).
  bool take(uint8_t b);
  // Whether everything given was UTF-8, the last character complete.
  bool valid() const { return !bad && need == 0; }
};

// The bytes of a split line's end that begin a character finished in the next piece.
uint16_t Utf8TailToCarry(const uint8_t* bytes, uint16_t n);

struct Decoded {
  uint16_t length;  // bytes of text
  bool valid;       // the input was whole UTF-8 characters
  bool kept;        // every character has its byte: the line encodes back to its input
};

// Decodes n bytes of UTF-8 into text at out, which may be the input itself (the text is never
// longer). New characters the PC lacks take free stand-ins; when none is left one shows as
// kLostCharacter and kept is false, as it is when a stand-in byte comes as itself while it
// stands for a character. Invalid input gives valid false and a text of no use.
inline constexpr uint8_t kLostCharacter = 0xFE;
Decoded DecodeUtf8(const uint8_t* in, uint16_t n, uint8_t* out, StandIns& t);

// The most bytes a text byte becomes.
inline constexpr int kMaxEncodedBytes = 4;

// Encodes n text bytes as UTF-8 at out (room for n * kMaxEncodedBytes); the bytes written.
uint32_t EncodeUtf8(const uint8_t* in, uint16_t n, uint8_t* out, const StandIns& t);

namespace ed {
StandIns& StandInTable();  // in the data segment
}  // namespace ed
