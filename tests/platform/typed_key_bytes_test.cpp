/*
 * Checks, from a table of character and scan code pairs, which bytes a terminal program would
 * receive for a key typed on the PC.
 */
#include "platform/host/typed_key_bytes.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedKeyBytes, AKeyIsTheBytesATerminalSendsForIt) {
  struct Case {
    const char* what;
    // The pair decides together: E0h with scan 48h is grey Up, but with scan 0 it is the character
    // alpha.
    uint8_t ch, scan;
    bool utf8;
    // A string with its own length keeps Ctrl-@, one zero byte, apart from Alt-Q, which gives no
    // bytes.
    std::string bytes;
  };
  const Case cases[] = {
      {"a letter", 'a', 0x1E, true, "a"},
      {"Enter", 0x0D, 0x1C, true, "\r"},
      {"Ctrl-Enter's LF is a line end too", 0x0A, 0x1C, true, "\r"},
      {"Ctrl-C", 0x03, 0x2E, true, "\x03"},
      {"Esc", 0x1B, 0x01, true, "\x1b"},
      {"a PC character on a UTF-8 terminal", 0x82, 0x00, true, "\xc3\xa9"},
      {"a box corner", 0xDA, 0x00, true, "\xe2\x94\x8c"},
      {"alpha typed as E0h with no key", 0xE0, 0x00, true, "\xce\xb1"},
      {"a PC character elsewhere", 0x82, 0x00, false, "\x82"},
      {"Up", 0x00, 0x48, true, "\x1b[A"},
      {"grey Up", 0xE0, 0x48, true, "\x1b[A"},
      {"Del", 0x00, 0x53, true, "\x1b[3~"},
      {"F1", 0x00, 0x3B, true, "\x1bOP"},
      {"F12", 0x00, 0x86, true, "\x1b[24~"},
      {"Ctrl-@", 0x00, 0x00, true, std::string(1, '\0')},
      {"Alt-Q has no bytes", 0x00, 0x10, true, ""},
      {"the graphics switch key has none", 0x00, 0x70, true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalBytesOfKey(c.ch, c.scan, c.utf8), c.bytes) << c.what;
}

}  // namespace
