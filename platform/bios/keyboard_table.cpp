#include "platform/bios/keyboard_table.h"

#include <array>
#include <vector>

#include "platform/pc_facts.h"

namespace bios {
namespace {

// Indexes into KeyDef::word; stateOf picks one of them from the shift bits.
enum { kPlain, kShifted, kCtrl, kAlt };

// Order matters where two rows share a make code and extended flag: keyOfMake returns the earlier
// one.
std::vector<KeyDef> buildTable() {
  std::vector<KeyDef> t;
  // The returned reference points into the growing vector, so it must be used before the next add.
  auto add = [&](std::string name, std::string shifted, uint8_t make, bool ext, uint16_t plain,
                 uint16_t shift, uint16_t ctrl, uint16_t alt) -> KeyDef& {
    KeyDef d;
    d.name = std::move(name);
    d.shiftedName = std::move(shifted);
    d.make = make;
    d.extended = ext;
    d.word[kPlain] = plain;
    d.word[kShifted] = shift;
    d.word[kCtrl] = ctrl;
    d.word[kAlt] = alt;
    t.push_back(std::move(d));
    return t.back();
  };
  // Letters.
  const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  const uint8_t firstScan[] = {0x10, 0x1E, 0x2C};
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; rows[r][i]; ++i) {
      char c = rows[r][i];
      // The scan code goes in the high byte and the character in the low one: q is 1000h with 71h,
      // so 1071h.
      uint16_t s = uint16_t((firstScan[r] + i) << 8);
      // Subtracting 32 gives the capital and 96 the control character: a (61h) becomes A (41h) and
      // Ctrl-A (01h). Alt leaves the character 0.
      add(std::string(1, c), std::string(1, char(c - 32)), uint8_t(firstScan[r] + i), false,
          uint16_t(s | uint8_t(c)), uint16_t(s | uint8_t(c - 32)), uint16_t(s | uint8_t(c - 96)), s);
    }
  }
  // The digit row: Alt gives 78h..83h, Ctrl only for 2, 6 and -.
  const char* digits = "1234567890-=";
  const char* shiftedDigits = "!@#$%^&*()_+";
  for (int i = 0; i < 12; ++i) {
    uint8_t make = uint8_t(0x02 + i);
    uint16_t s = uint16_t(make << 8);
    // A word of 0 means the combination produces nothing, so pressOf has no event for Ctrl-1.
    uint16_t ctrl = 0;
    if (digits[i] == '2') ctrl = 0x0300;
    if (digits[i] == '6') ctrl = 0x071E;
    if (digits[i] == '-') ctrl = 0x0C1F;
    add(std::string(1, digits[i]), std::string(1, shiftedDigits[i]), make, false,
        uint16_t(s | uint8_t(digits[i])), uint16_t(s | uint8_t(shiftedDigits[i])), ctrl,
        uint16_t((0x78 + i) << 8));
  }
  // Punctuation.
  add("[", "{", 0x1A, false, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00);
  add("]", "}", 0x1B, false, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00);
  add(";", ":", 0x27, false, 0x273B, 0x273A, 0, 0x2700);
  add("'", "\"", 0x28, false, 0x2827, 0x2822, 0, 0x2800);
  add("`", "~", 0x29, false, 0x2960, 0x297E, 0, 0x2900);
  add("\\", "|", 0x2B, false, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00);
  add(",", "<", 0x33, false, 0x332C, 0x333C, 0, 0x3300);
  add(".", ">", 0x34, false, 0x342E, 0x343E, 0, 0x3400);
  add("/", "?", 0x35, false, 0x352F, 0x353F, 0, 0x3500);
  // Named keys of the main block.
  add("Esc", "", 0x01, false, 0x011B, 0x011B, 0x011B, 0x0100);
  add("Backspace", "", 0x0E, false, 0x0E08, 0x0E08, 0x0E7F, 0x0E00);
  add("Tab", "", 0x0F, false, 0x0F09, 0x0F00, 0x9400, 0xA500);
  add("Enter", "", 0x1C, false, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00);
  add("Space", "", 0x39, false, 0x3920, 0x3920, 0x3920, 0x3920);
  // Function keys.
  for (int i = 0; i < 10; ++i) {
    // Shifted states have scan codes of their own, unlike the make code: F1 gives 3B00h, 5400h,
    // 5E00h and 6800h.
    add("F" + std::to_string(i + 1), "", uint8_t(0x3B + i), false, uint16_t((0x3B + i) << 8),
        uint16_t((0x54 + i) << 8), uint16_t((0x5E + i) << 8), uint16_t((0x68 + i) << 8));
  }
  add("F11", "", 0x57, false, 0x8500, 0x8700, 0x8900, 0x8B00);
  add("F12", "", 0x58, false, 0x8600, 0x8800, 0x8A00, 0x8C00);
  // The grey cursor block of an enhanced keyboard (E0h prefix, character E0h).
  add("Home", "", 0x47, true, 0x47E0, 0x47E0, 0x77E0, 0x9700);
  add("Up", "", 0x48, true, 0x48E0, 0x48E0, 0x8DE0, 0x9800);
  add("PgUp", "", 0x49, true, 0x49E0, 0x49E0, 0x84E0, 0x9900);
  add("Left", "", 0x4B, true, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00);
  add("Right", "", 0x4D, true, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00);
  add("End", "", 0x4F, true, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00);
  add("Down", "", 0x50, true, 0x50E0, 0x50E0, 0x91E0, 0xA000);
  add("PgDn", "", 0x51, true, 0x51E0, 0x51E0, 0x76E0, 0xA100);
  add("Ins", "", 0x52, true, 0x52E0, 0x52E0, 0x92E0, 0xA200);
  add("Del", "", 0x53, true, 0x53E0, 0x53E0, 0x93E0, 0xA300);
  // The numeric keypad with NumLock off; Shift gives the digits, Alt composes a character.
  struct Pad {
    const char* off;
    const char* on;
    uint8_t make;
    uint16_t ctrl;
    // Value for Alt composition, or -1 for the point, which int09 then does not treat as a digit.
    int8_t digit;
    char ch;
  };
  const Pad pad[] = {
      {"KpHome", "Num7", 0x47, 0x7700, 7, '7'}, {"KpUp", "Num8", 0x48, 0x8D00, 8, '8'},
      {"KpPgUp", "Num9", 0x49, 0x8400, 9, '9'}, {"KpLeft", "Num4", 0x4B, 0x7300, 4, '4'},
      {"Kp5", "Num5", 0x4C, 0x8F00, 5, '5'},    {"KpRight", "Num6", 0x4D, 0x7400, 6, '6'},
      {"KpEnd", "Num1", 0x4F, 0x7500, 1, '1'},  {"KpDown", "Num2", 0x50, 0x9100, 2, '2'},
      {"KpPgDn", "Num3", 0x51, 0x7600, 3, '3'}, {"KpIns", "Num0", 0x52, 0x9200, 0, '0'},
      {"KpDel", "NumDot", 0x53, 0x9300, -1, '.'},
  };
  for (const Pad& p : pad) {
    uint16_t s = uint16_t(p.make << 8);
    // The Alt word is 0 because int09 builds the character from keypadDigit instead.
    add(p.off, "", p.make, false, s, uint16_t(s | uint8_t(p.ch)), p.ctrl, 0).keypadDigit = p.digit;
  }
  // The same keys with NumLock on: the digits, with or without Shift.
  for (const Pad& p : pad) {
    uint16_t s = uint16_t(p.make << 8 | uint8_t(p.ch));
    // keyOfMake finds the NumLock-off row for these make codes. The digit still arrives, because
    // keyWordOf takes the character from the event: Num7 has scan 47h and character 37h, giving
    // 4737h.
    add(p.on, "", p.make, false, s, s, p.ctrl, 0).keypadDigit = p.digit;
  }
  add("Grey+", "", 0x4E, false, 0x4E2B, 0x4E2B, 0x9000, 0x4E00);
  add("Grey-", "", 0x4A, false, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00);
  add("Grey*", "", 0x37, false, 0x372A, 0x372A, 0x9600, 0x3700);
  // Shares make code 35h with the main / key; the extended flag tells them apart.
  add("Grey/", "", 0x35, true, 0xE02F, 0xE02F, 0x9500, 0xA400);
  add("GreyEnter", "", 0x1C, true, 0xE00D, 0xE00D, 0xE00A, 0xA600);
  // Keys that only change the shift state (or break).
  auto addShift = [&](std::string name, uint8_t make, bool ext, uint16_t own) {
    KeyDef& d = add(std::move(name), "", make, ext, 0, 0, 0, 0);
    // Marks the key as one without a key word, so pressOf gives an event although its words are 0.
    d.shiftKey = true;
    d.own = own;
  };
  addShift("Shift", 0x2A, false, bda::kLeftShift);
  addShift("RShift", 0x36, false, bda::kRightShift);
  addShift("Ctrl", 0x1D, false, bda::kCtrl | bda::kLeftCtrlHeld);
  addShift("Alt", 0x38, false, bda::kAlt | bda::kLeftAltHeld);
  // It adds no shift bits, so int09 sees a break only when the event also carries Ctrl, as
  // "Ctrl-Break" does.
  addShift("Break", 0x46, true, 0);
  addShift("CapsLock", 0x3A, false, 0);
  addShift("NumLock", 0x45, false, 0);
  return t;
}

const std::vector<KeyDef>& table() {
  static const std::vector<KeyDef> t = buildTable();
  return t;
}

// The key stays null for a character that no key types, such as a control code.
struct Typing {
  const KeyDef* key = nullptr;
  bool shifted = false;
};

// The key of each printable ASCII character.
const std::array<Typing, 128>& typingKeys() {
  static const std::array<Typing, 128> keys = [] {
    std::array<Typing, 128> k{};
    for (const KeyDef& d : table()) {
      if (d.name.size() == 1) k[uint8_t(d.name[0])] = {&d, false};
      if (d.shiftedName.size() == 1) k[uint8_t(d.shiftedName[0])] = {&d, true};
    }
    // Space has a long name, so the loop above does not enter it.
    k[' '] = {keyNamed("Space"), false};
    return k;
  }();
  return keys;
}

// Alt wins over Ctrl and Ctrl over Shift, so Ctrl-Alt-X uses the Alt word.
int stateOf(uint16_t shifts) {
  if (shifts & bda::kAlt) return kAlt;
  if (shifts & bda::kCtrl) return kCtrl;
  if (shifts & (bda::kLeftShift | bda::kRightShift)) return kShifted;
  return kPlain;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

}  // namespace

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

const KeyDef* keyNamed(std::string_view name) {
  for (const KeyDef& d : table()) {
    // One-character names compare exactly: "A" must miss the a key here, so that keyByName goes on
    // to keyTyping and adds Shift.
    if (name.size() == 1 ? d.name == name : iequals(d.name, name)) return &d;
  }
  return nullptr;
}

const KeyDef* keyTyping(char c, bool& shifted) {
  // The array covers 128 characters; higher bytes would index past its end.
  if (uint8_t(c) >= 0x80) return nullptr;
  Typing t = typingKeys()[uint8_t(c)];
  shifted = t.shifted;
  return t.key;
}

// Prefers the row with the same extended flag and otherwise falls back to the first with that make
// code: 1Eh marked extended still finds the a key.
const KeyDef* keyOfMake(uint8_t make, bool extended) {
  const KeyDef* found = nullptr;
  for (const KeyDef& d : table()) {
    if (d.make != make) continue;
    if (d.extended == extended) return &d;
    if (!found) found = &d;
  }
  return found;
}

uint16_t wordFor(const KeyDef& key, uint16_t shifts) {
  return key.shiftKey ? 0 : key.word[stateOf(shifts)];
}

std::optional<KeyEvent> pressOf(const KeyDef& key, uint16_t shifts) {
  // The key's own bits are added to those held: Shift pressed with Ctrl down reports both.
  if (key.shiftKey) return KeyEvent{key.make, 0, uint16_t(shifts | key.own), key.extended};
  uint16_t word = wordFor(key, shifts);
  if (word == 0) return std::nullopt;
  // The event carries the make code, not the word's high byte: Ctrl-F1 is scan 3Bh with character
  // 0, and keyWordOf looks up 5E00h again.
  return KeyEvent{key.make, uint8_t(word), shifts, key.extended};
}

uint16_t keyWordOf(const KeyEvent& ev) {
  // Bit 7 marks a release, which puts no key in the ring.
  if (ev.scan & 0x80) return 0;
  if (ev.scan == 0) return ev.ch;  // a character that came without a key
  const KeyDef* key = keyOfMake(ev.scan, ev.extended);
  if (!key) return uint16_t(ev.scan << 8 | ev.ch);
  uint16_t word = wordFor(*key, ev.shifts);
  if (word == 0) return 0;
  // The high byte depends on the shift state and comes from the table; the low byte is the event's
  // own character, which the table row may not have.
  return uint16_t((word & 0xFF00) | ev.ch);
}

}  // namespace bios
