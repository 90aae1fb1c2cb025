#pragma once
// The keys of a US enhanced keyboard and the key words its BIOS stores for them. This one
// table serves INT 09h, the key names of scripts and the decoder of terminal input.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace bios {

struct KeyDef {
  std::string name;         // "a", "F1", "KpHome", "Num5", "Shift"
  std::string shiftedName;  // the character of the shifted key, for printable keys
  uint8_t make = 0;
  bool extended = false;    // behind an E0h prefix
  uint16_t word[4] = {0, 0, 0, 0};  // plain, with Shift, with Ctrl, with Alt; 0: none stored
  bool shiftKey = false;    // only changes the shift state (or breaks): no key word
  uint16_t own = 0;         // shift bits the key itself holds down
  int8_t keypadDigit = -1;  // the digit Alt with this keypad key types
};

// Equal but for the case of ASCII letters.
bool iequals(std::string_view a, std::string_view b);

// The key of that name: case-sensitive for one character, else not.
const KeyDef* keyNamed(std::string_view name);
// The key that types a printable ASCII character; shifted tells whether it takes Shift.
const KeyDef* keyTyping(char c, bool& shifted);
// The key with this make code, the one with the E0h prefix as asked when both exist.
const KeyDef* keyOfMake(uint8_t make, bool extended);

// The key word the BIOS stores for the key in a shift state (Alt wins over Ctrl, Ctrl over
// Shift); 0 when it stores nothing.
uint16_t wordFor(const KeyDef& key, uint16_t shifts);
// Pressing the key with these shifts held; none when the BIOS ignores the combination.
std::optional<KeyEvent> pressOf(const KeyDef& key, uint16_t shifts);

// The key word INT 09h stores for a make code (scan << 8 | character): the scan byte is the
// one the BIOS gives for the key and its shift state (Shift-F1 5400h, Ctrl-Left 73E0h, grey
// Enter E00Dh); the character comes from the event. 0 when the BIOS stores nothing.
uint16_t keyWordOf(const KeyEvent& ev);

}  // namespace bios
