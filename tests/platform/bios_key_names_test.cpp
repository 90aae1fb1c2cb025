/*
 * Checks the way from a key's name to a keyboard event and on to the key word a program reads from
 * the BIOS. keyByName makes the event, keyWordOf turns it into the word, and keysFromScript does
 * the first step for a whole text of characters and bracketed names. The tables give the expected
 * scan codes and words as plain numbers, so a change in the keyboard table shows up here.
 */
#include "platform/bios/key_names.h"
#include "platform/bios/keyboard_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The low byte has the general Ctrl and Alt bits, the high byte those of the left-hand keys, as in
// the BIOS shift flags. Named combinations press the left key, so both bits are set.
constexpr uint16_t kShift = 0x02, kCtrl = 0x0104, kAlt = 0x0208;

struct NamedKey {
  const char* name;
  uint8_t scan;
  uint8_t ch;
  uint16_t shifts;
  bool extended;
  // Scan code in the high byte, character in the low one: "a" is 1Eh and 61h, giving 1E61h. Shift
  // keys can replace the scan, as Shift-F1 turns 3Bh into 54h. The grey cursor keys have E0h as
  // their character, while grey Enter and slash have it in place of the scan.
  uint16_t keyWord;  // what INT 09h stores for it
};

TEST(KeyNamesTest, NamesGiveTheKeyboardsEventsAndKeyWords) {
  const NamedKey cases[] = {
      {"a", 0x1E, 'a', 0, false, 0x1E61},
      {"A", 0x1E, 'A', kShift, false, 0x1E41},
      {"Enter", 0x1C, 0x0D, 0, false, 0x1C0D},
      {"enter", 0x1C, 0x0D, 0, false, 0x1C0D},
      {"Esc", 0x01, 0x1B, 0, false, 0x011B},
      {"Tab", 0x0F, 0x09, 0, false, 0x0F09},
      {"Shift-Tab", 0x0F, 0x00, kShift, false, 0x0F00},
      {"Backspace", 0x0E, 0x08, 0, false, 0x0E08},
      {"Ctrl-Backspace", 0x0E, 0x7F, kCtrl, false, 0x0E7F},
      {"Space", 0x39, 0x20, 0, false, 0x3920},
      {"F1", 0x3B, 0, 0, false, 0x3B00},
      {"Shift-F1", 0x3B, 0, kShift, false, 0x5400},
      {"Ctrl-F10", 0x44, 0, kCtrl, false, 0x6700},
      {"Alt-F2", 0x3C, 0, kAlt, false, 0x6900},
      {"F11", 0x57, 0, 0, false, 0x8500},
      {"F12", 0x58, 0, 0, false, 0x8600},
      {"Up", 0x48, 0xE0, 0, true, 0x48E0},
      {"Del", 0x53, 0xE0, 0, true, 0x53E0},
      {"PgDn", 0x51, 0xE0, 0, true, 0x51E0},
      {"Ctrl-Left", 0x4B, 0xE0, kCtrl, true, 0x73E0},
      {"Ctrl-PgUp", 0x49, 0xE0, kCtrl, true, 0x84E0},
      {"Alt-Up", 0x48, 0, kAlt, true, 0x9800},
      {"KpLeft", 0x4B, 0, 0, false, 0x4B00},
      {"Grey+", 0x4E, '+', 0, false, 0x4E2B},
      {"Grey-", 0x4A, '-', 0, false, 0x4A2D},
      {"Grey*", 0x37, '*', 0, false, 0x372A},
      {"Grey/", 0x35, '/', 0, true, 0xE02F},
      {"GreyEnter", 0x1C, 0x0D, 0, true, 0xE00D},
      {"Ctrl-GreyEnter", 0x1C, 0x0A, kCtrl, true, 0xE00A},
      {"Ctrl-K", 0x25, 0x0B, kCtrl, false, 0x250B},
      {"Ctrl-k", 0x25, 0x0B, kCtrl, false, 0x250B},
      {"Alt-X", 0x2D, 0, kAlt, false, 0x2D00},
      {"Ctrl-Alt-X", 0x2D, 0, kCtrl | kAlt, false, 0x2D00},
      {"Ctrl-]", 0x1B, 0x1D, kCtrl, false, 0x1B1D},
      {"Ctrl-Enter", 0x1C, 0x0A, kCtrl, false, 0x1C0A},
      {"Alt-=", 0x0D, 0, kAlt, false, 0x8300},
      {"Alt-1", 0x02, 0, kAlt, false, 0x7800},
      {"Ctrl-2", 0x03, 0, kCtrl, false, 0x0300},
      {"Ctrl-@", 0x03, 0, kCtrl, false, 0x0300},
      {"Alt-+", 0x0D, 0, kAlt, false, 0x8300},
      {"!", 0x02, '!', kShift, false, 0x0221},
      {"<", 0x33, '<', kShift, false, 0x333C},
      {"~", 0x29, '~', kShift, false, 0x297E},
  };
  for (const NamedKey& c : cases) {
    SCOPED_TRACE(c.name);
    auto ev = bios::keyByName(c.name);
    ASSERT_TRUE(ev.has_value());
    EXPECT_EQ(ev->scan, c.scan);
    EXPECT_EQ(ev->ch, c.ch);
    EXPECT_EQ(ev->shifts, c.shifts);
    EXPECT_EQ(ev->extended, c.extended);
    EXPECT_EQ(bios::keyWordOf(*ev), c.keyWord);
  }
}

// A word of 0 means that nothing goes into the key ring. For Ctrl-Alt the event is that of the
// last key named, Alt (38h), with both shift states set.
TEST(KeyNamesTest, ShiftKeysHaveEventsButNoKeyWord) {
  struct Case {
    const char* name;
    uint8_t scan;
    uint16_t shifts;
  } cases[] = {{"Shift", 0x2A, 0x02}, {"RShift", 0x36, 0x01}, {"Ctrl", 0x1D, kCtrl},
               {"Ctrl-Alt", 0x38, kCtrl | kAlt}, {"Ctrl-Break", 0x46, kCtrl}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ev = bios::keyByName(c.name);
    ASSERT_TRUE(ev.has_value());
    EXPECT_EQ(ev->scan, c.scan);
    EXPECT_EQ(ev->shifts, c.shifts);
    EXPECT_EQ(bios::keyWordOf(*ev), 0);
  }
}

// A known key is not enough: Ctrl-1 is refused because the combination types nothing, and "ab"
// because a name without brackets is not a script.
TEST(KeyNamesTest, UnknownNamesAndIgnoredCombinationsHaveNoEvent) {
  for (const char* name : {"", "Foo", "F13", "Ctrl-", "Ctrl-1", "Alt-KpUp", "Hyper-A", "ab"}) {
    EXPECT_FALSE(bios::keyByName(name).has_value()) << name;
  }
}

// Hosts may send less regular events than keyByName makes. A scan of 54h is already translated and
// must not be shifted again, and 9Eh is 1Eh with the release bit 80h, which gives no word.
TEST(KeyNamesTest, KeyWordsOfEventsFromOtherSources) {
  struct Case {
    KeyEvent ev;
    uint16_t word;
  } cases[] = {
      {{0x54, 0, 0x02, false}, 0x5400},   // a host that already gives the key word's scan
      {{0x73, 0, 0x04, false}, 0x7300},
      {{0x00, 0x82, 0, false}, 0x0082},   // a character without a key
      {{0x9E, 0, 0, false}, 0},           // a release
      {{0x48, 0, 0x04, false}, 0x8D00},   // keypad Up with Ctrl
      {{0x3B, 0, 0x08, true}, 0x6800},    // a stray extended flag still finds the key
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bios::keyWordOf(c.ev), c.word) << std::hex << int(c.ev.scan);
  }
}

// Zero words are kept, so an event that types nothing shows as a mismatch.
std::vector<uint16_t> words(const std::vector<KeyEvent>& events) {
  std::vector<uint16_t> w;
  for (const KeyEvent& ev : events) w.push_back(bios::keyWordOf(ev));
  return w;
}

// Blanks between items type nothing; a space has to be written as <Space>. The brackets themselves
// are typed by name, so "<<> <>>" gives the two words for < and >.
TEST(KeyNamesTest, ScriptsTypeNamedKeysAndWords) {
  struct Case {
    const char* script;
    std::vector<uint16_t> words;
  } cases[] = {
      {"<Ctrl-K> b hello <Enter>",
       {0x250B, 0x3062, 0x2368, 0x1265, 0x266C, 0x266C, 0x186F, 0x1C0D}},
      {"a<Space>B", {0x1E61, 0x3920, 0x3042}},
      {"<<> <>>", {0x333C, 0x343E}},
      {"  \t\n", {}},
      {"x\x82", {0x2D78, 0x0082}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(words(bios::keysFromScript(c.script)), c.words) << c.script;
  }
}

// One bad item voids the whole script, even when good keys stand before it. A blank script gives
// an empty list too, so emptiness alone does not prove an error.
TEST(KeyNamesTest, BrokenScriptsGiveNothing) {
  for (const char* script : {"a <Ctrl-K", "a <Nope> b", "<>", "tab\x01"}) {
    EXPECT_TRUE(bios::keysFromScript(script).empty()) << script;
  }
}

}  // namespace
