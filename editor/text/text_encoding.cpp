/*
 * Turns UTF-8 into one byte per character of the PC's code page and back. Characters the code page
 * lacks borrow control bytes, and the StandIns table records which byte means which character.
 * DecodeUtf8 fills that table while Utf8Reader checks the input byte by byte; EncodeUtf8 needs the
 * same table, or borrowed bytes come out as plain control codes.
 */
#include "editor/text/text_encoding.h"

#include <cstring>

#include "editor/text/text_parts.h"
#include "platform/cp437.h"

namespace {

// A byte's position here is also its index in the character array and its bit in the literal mask,
// so the order must not change while a table is in use.
constexpr uint8_t kStandInBytes[kStandInCount] = {
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x0B, 0x0E, 0x0F, 0x10, 0x11,
    0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1C, 0x1D, 0x1E, 0x1F, 0x7F,
};

// The stand-in of a character the PC lacks: the one it has, else a free one no file holds
// as itself; -1 when none is left.
int StandInFor(StandIns& t, uint32_t u) {
  int free = -1;
  for (int i = 0; i < kStandInCount; ++i) {
    // The search goes on behind the first free entry, because the character may already have a
    // later one.
    uint32_t c = t.character[i];
    if (c == u) return i;
    if (c == 0 && free < 0 && !(uint32_t(t.literal) & (1u << i))) free = i;
  }
  if (free >= 0) t.character[free] = u;
  return free;
}

}  // namespace

int StandInIndex(uint8_t b) {
  const uint8_t* at = static_cast<const uint8_t*>(std::memchr(kStandInBytes, b, kStandInCount));
  return at ? int(at - kStandInBytes) : -1;
}

bool IsStandIn(const StandIns& t, uint8_t b) {
  int i = StandInIndex(b);
  return i >= 0 && t.character[i] != 0;
}

bool Utf8Reader::take(uint8_t b) {
  if (need) {
    if (b < low || b > high) {
      bad = true;
      need = 0;
      return false;
    }
    // Each following byte adds six bits: E2 82 AC gives 2, then 82h, then 20ACh. Special limits
    // set by the lead byte hold for the second byte alone, so they are widened again here.
    code = (code << 6) | (b & 0x3F);
    low = 0x80;
    high = 0xBF;
    return --need == 0;
  }
  if (b < 0x80) {
    code = b;
    return true;
  }
  wide = true;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
    code = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    code = b & 0x0F;
    if (b == 0xE0) low = 0xA0;   // no overlong form
    if (b == 0xED) high = 0x9F;  // no surrogate
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    code = b & 0x07;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;  // nothing above 10FFFFh
  } else {
    bad = true;
  }
  return false;
}

uint16_t Utf8TailToCarry(const uint8_t* bytes, uint16_t n) {
  uint16_t back = 0;
  while (back < 3 && back < n && (bytes[n - 1 - back] & 0xC0) == 0x80) ++back;
  if (back == n) return 0;
  uint8_t lead = bytes[n - 1 - back];
  // A chunk ending in E2 82 has one trailing byte behind a lead of size 3, so 2 bytes are carried
  // over; with AC present as well the character is complete and the result is 0.
  uint16_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return size > back + 1 ? uint16_t(back + 1) : 0;
}

Decoded DecodeUtf8(const uint8_t* in, uint16_t n, uint8_t* out, StandIns& t) {
  Decoded d{0, true, true};
  Utf8Reader r;
  for (uint16_t i = 0; i < n; ++i) {
    if (!r.take(in[i])) {
      if (r.bad) {
        d.valid = false;
        return d;
      }
      continue;
    }
    uint8_t b;
    if (r.code < 0x80) {
      b = uint8_t(r.code);
      int s = StandInIndex(b);
      if (s >= 0) {
        if (t.character[s] != 0) d.kept = false;  // would come back as that character
        t.literal = uint32_t(t.literal) | (1u << s);
      }
    } else if (auto pc = cp437::fromUnicode(r.code); pc && *pc >= 0x80) {
      b = *pc;
    } else {
      int s = StandInFor(t, r.code);
      if (s >= 0) {
        b = kStandInBytes[s];
      } else {
        b = kLostCharacter;
        d.kept = false;
      }
    }
    out[d.length++] = b;
  }
  d.valid = r.valid();
  return d;
}

uint32_t EncodeUtf8(const uint8_t* in, uint16_t n, uint8_t* out, const StandIns& t) {
  std::string one;
  uint32_t length = 0;
  for (uint16_t i = 0; i < n; ++i) {
    uint8_t b = in[i];
    int s = b < 0x80 ? StandInIndex(b) : -1;
    if (s >= 0 && t.character[s] != 0) {
      one.clear();
      cp437::appendUtf8(one, char32_t(uint32_t(t.character[s])));
      std::memcpy(out + length, one.data(), one.size());
      length += uint32_t(one.size());
    } else if (b < 0x80) {
      out[length++] = b;
    } else {
      std::string_view u = cp437::toUtf8(b);
      std::memcpy(out + length, u.data(), u.size());
      length += uint32_t(u.size());
    }
  }
  return length;
}

namespace ed {
StandIns& StandInTable() { return seg::Text().standIns; }
}  // namespace ed
