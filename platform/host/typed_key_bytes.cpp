#include "platform/host/typed_key_bytes.h"

#include "platform/cp437.h"

namespace {

constexpr uint8_t kCr = 0x0D, kLf = 0x0A;

// Keys without a character, by scan code.
struct Sequence {
  uint8_t scan;
  const char* bytes;
};
constexpr Sequence kSequences[] = {
    {0x48, "\x1b[A"},   {0x50, "\x1b[B"},   {0x4D, "\x1b[C"},   {0x4B, "\x1b[D"},   // cursor keys
    {0x47, "\x1b[H"},   {0x4F, "\x1b[F"},   {0x49, "\x1b[5~"},  {0x51, "\x1b[6~"},  // Home End PgUp PgDn
    {0x52, "\x1b[2~"},  {0x53, "\x1b[3~"},                                          // Ins Del
    {0x3B, "\x1bOP"},   {0x3C, "\x1bOQ"},   {0x3D, "\x1bOR"},   {0x3E, "\x1bOS"},   // F1-F4
    {0x3F, "\x1b[15~"}, {0x40, "\x1b[17~"}, {0x41, "\x1b[18~"}, {0x42, "\x1b[19~"}, // F5-F8
    {0x43, "\x1b[20~"}, {0x44, "\x1b[21~"}, {0x85, "\x1b[23~"}, {0x86, "\x1b[24~"}, // F9-F12
    {0x0F, "\x1b[Z"},                                                               // Shift-Tab
};

}  // namespace

std::string TerminalBytesOfKey(uint8_t ch, uint8_t scan, bool utf8) {
  bool noCharacter = ch == 0 || (ch == 0xE0 && scan != 0);
  if (noCharacter) {
    if (ch == 0 && scan == 0) return std::string(1, '\0');  // Ctrl-@
    for (const Sequence& s : kSequences) {
      if (s.scan == scan) return s.bytes;
    }
    return {};
  }
  // Both line ends are the Enter key's (CR, and LF with Ctrl), whichever key typed them.
  if (ch == kCr || ch == kLf) return std::string(1, char(kCr));
  if (ch < 0x80 || !utf8) return std::string(1, char(ch));
  return std::string(cp437::toUtf8(ch));
}
