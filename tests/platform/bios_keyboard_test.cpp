#include <gtest/gtest.h>

#include "platform/bios/key_names.h"
#include "tests/platform/bios_fixture.h"

namespace {

// An unknown name fails the test, but a blank event comes back so that the remaining checks still
// run.
KeyEvent key(const char* name) {
  auto ev = bios::keyByName(name);
  EXPECT_TRUE(ev.has_value()) << name;
  return ev.value_or(KeyEvent{});
}

class BiosKeyboardTest : public ::testing::Test {
 protected:
  // Hands the events to the keyboard controller and lets INT 09h take them.
  void press(std::initializer_list<KeyEvent> events) {
    for (const KeyEvent& ev : events) m.pc.pressKey(ev);
    m.pc.idle(0);
  }
  // The function number goes into AH: 10h becomes AX=1000h.
  uint16_t read(uint8_t fn) { return m.call(0x16, uint16_t(fn << 8)).ax; }

  BiosPc m;
};

TEST_F(BiosKeyboardTest, RingHoldsFifteenKeysAndWrapsAround) {
  // These words are the start and end of the ring: 1Eh to 3Eh is 16 slots of two bytes. One stays
  // free, because equal head and tail mean empty, so 15 keys fit.
  EXPECT_EQ(m.dataWord(0x80), 0x1E);
  EXPECT_EQ(m.dataWord(0x82), 0x3E);
  // Function 05h stores CX as the key word and answers AL=0, or AL=1 when there is no room.
  for (uint16_t i = 0; i < 15; ++i) EXPECT_EQ(m.call(0x16, 0x0500, 0, 0x1000 + i).al(), 0) << i;
  EXPECT_EQ(m.call(0x16, 0x0500, 0, 0x2000).al(), 1);  // full
  EXPECT_EQ(m.dataWord(0x1A), 0x1E);
  // 15 keys of two bytes move the tail from 1Eh to 3Ch, the last slot, which is the free one.
  EXPECT_EQ(m.dataWord(0x1C), 0x3C);
  for (uint16_t i = 0; i < 10; ++i) EXPECT_EQ(read(0x10), 0x1000 + i);
  EXPECT_EQ(m.dataWord(0x1A), 0x1E + 20);
  // The tail wraps from the last slot to the first.
  for (uint16_t i = 0; i < 10; ++i) EXPECT_EQ(m.call(0x16, 0x0500, 0, 0x3000 + i).al(), 0) << i;
  // The first of the ten keys fills 3Ch and the other nine start again at 1Eh, so the tail stops
  // at 30h. The head is at 32h, one slot ahead, which makes the ring full again.
  EXPECT_EQ(m.dataWord(0x1C), 0x1E + 18);
  EXPECT_EQ(m.call(0x16, 0x0500, 0, 0x2000).al(), 1);
  for (uint16_t i = 10; i < 15; ++i) EXPECT_EQ(read(0x10), 0x1000 + i);
  for (uint16_t i = 0; i < 10; ++i) EXPECT_EQ(read(0x10), 0x3000 + i);
  EXPECT_TRUE(m.bios->keyRingEmpty());
  EXPECT_EQ(m.dataWord(0x1A), m.dataWord(0x1C));
}

TEST_F(BiosKeyboardTest, KeysBeyondAFullRingWaitAtTheControllerAndNoneIsLost) {
  // The 40 characters differ but the scan codes repeat after ten, so the order is checked by the
  // low byte alone.
  for (int i = 0; i < 40; ++i) m.pc.pressKey(KeyEvent{uint8_t(0x10 + i % 10), uint8_t('!' + i), 0, false});
  m.pc.idle(0);
  EXPECT_TRUE(m.bios->keyRingFull());
  EXPECT_TRUE(m.pc.keysQueued());  // the rest waits until the program reads
  // The ring holds only 15 keys, so getting all 40 in order requires the queued ones to move up as
  // reads make room.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(read(0x10) & 0xFF, '!' + i) << i;
  EXPECT_FALSE(m.pc.keysQueued());
  EXPECT_TRUE(m.bios->keyRingEmpty());
  EXPECT_TRUE(m.host.tones().empty());
  // Zero means that no interrupt is left without its end-of-interrupt, which would block later
  // keys.
  EXPECT_EQ(m.pc.pic.inService, 0);
}

// How the old functions 00h/01h see an enhanced key word, against 10h/11h.
TEST_F(BiosKeyboardTest, OldFunctionsTranslateOrDropEnhancedKeys) {
  struct Case {
    const char* name;
    uint16_t enhanced;
    uint16_t old;  // 0: dropped
  } cases[] = {
      {"GreyEnter", 0xE00D, 0x1C0D}, {"Ctrl-GreyEnter", 0xE00A, 0x1C0A},
      {"Grey/", 0xE02F, 0x352F},     {"Up", 0x48E0, 0x4800},
      {"Ctrl-Left", 0x73E0, 0x7300}, {"Ctrl-PgUp", 0x84E0, 0x8400},
      {"Ctrl-Up", 0x8DE0, 0},        {"F11", 0x8500, 0},
      {"Shift-F12", 0x8800, 0},      {"Alt-Enter", 0x1C00, 0},
      {"Alt-Esc", 0x0100, 0},        {"Ctrl-Tab", 0x9400, 0},
      {"Alt-GreyEnter", 0xA600, 0},  {"Kp5", 0x4C00, 0},
      {"Alt-Q", 0x1000, 0x1000},     {"Alt-=", 0x8300, 0x8300},
      {"Shift-F1", 0x5400, 0x5400},  {"Grey+", 0x4E2B, 0x4E2B},
      {"a", 0x1E61, 0x1E61},
  };
  // If a key is dropped, the marker is what the next read finds, so no read has to wait for input.
  const uint16_t marker = 0x2D78;  // "x" behind every key
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    press({key(c.name), key("x")});
    // The poll must leave the key in the ring, as the read after it expects the same word.
    Regs peek = m.call(0x16, 0x1100);
    EXPECT_FALSE(peek.zf);
    EXPECT_EQ(peek.ax, c.enhanced);
    EXPECT_EQ(read(0x10), c.enhanced);
    EXPECT_EQ(read(0x10), marker);
    press({key(c.name), key("x")});
    peek = m.call(0x16, 0x0100);
    EXPECT_FALSE(peek.zf);
    // For a dropped key the old poll has to skip ahead: with F11 (8500h) in front, it answers
    // 2D78h.
    EXPECT_EQ(peek.ax, c.old ? c.old : marker);
    if (c.old) {
      EXPECT_EQ(read(0x00), c.old);
    }
    EXPECT_EQ(read(0x00), marker);
    EXPECT_TRUE(m.bios->keyRingEmpty());
  }
}

TEST_F(BiosKeyboardTest, ShiftStateFollowsTheEvents) {
  struct Case {
    KeyEvent ev;
    uint8_t flags;     // 02h: AL
    uint8_t extended;  // 12h: AH
  } cases[] = {
      {{0x1D, 0, 0x0104, false}, 0x04, 0x01},  // left Ctrl
      {{0x1D, 0, 0x0004, true}, 0x04, 0x04},   // right Ctrl
      {{0x38, 0, 0x0208, false}, 0x08, 0x02},  // left Alt
      {{0x38, 0, 0x0008, true}, 0x08, 0x08},   // right Alt
      {{0x2A, 0, 0x0002, false}, 0x02, 0x00},
      {{0x36, 0, 0x0001, false}, 0x01, 0x00},
      {{0x3A, 0, 0x4040, false}, 0x40, 0x40},  // Caps Lock on and held
      {{0xB8, 0, 0x0000, false}, 0x00, 0x00},  // everything released
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.ev.scan << " " << c.ev.shifts);
    // The right-hand keys differ from the left only in the high byte of the shifts and the last
    // field, and the AH answer must tell them apart.
    press({c.ev});
    EXPECT_EQ(m.call(0x16, 0x0200).al(), c.flags);
    Regs r = m.call(0x16, 0x1200);
    EXPECT_EQ(r.al(), c.flags);
    EXPECT_EQ(r.ah(), c.extended);
    EXPECT_EQ(m.data(0x17), c.flags);
    EXPECT_TRUE(m.bios->keyRingEmpty());  // shift keys and releases store nothing
  }
  EXPECT_EQ(m.data(0x96) & 0x10, 0x10);  // enhanced keyboard
}

TEST_F(BiosKeyboardTest, CtrlBreakEmptiesTheRingAndCallsInt1B) {
  int breaks = 0;
  CodeArea area{0x2000, 0, 0x10};
  // The vector has to point at the counting routine before the keys are pressed.
  m.pc.setVector(0x1B, m.pc.defineRoutine(area, kIretCode, [&](Regs&) { ++breaks; }));
  press({key("a"), key("b"), key("Ctrl-Break")});
  EXPECT_TRUE(m.bios->keyRingEmpty());
  EXPECT_EQ(m.dataWord(0x1A), 0x1E);
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(m.data(0x71) & 0x80, 0x80);
  EXPECT_EQ(m.pc.pic.inService, 0);
  // A later key must still arrive, so the break has left neither the ring nor the interrupt
  // controller stuck.
  press({key("c")});
  EXPECT_EQ(read(0x10), 0x2E63);
}

TEST_F(BiosKeyboardTest, AltWithKeypadDigitsTypesACharacter) {
  const uint16_t alt = 0x0208;
  // Scan codes 50h, 50h and 4Ch are keypad 2, 2 and 5. The digits add up while Alt is down, and
  // the release B8h stores 225 = E1h with scan code 0.
  press({{0x38, 0, alt, false}, {0x50, 0, alt, false}, {0x50, 0, alt, false},
         {0x4C, 0, alt, false}, {0xB8, 0, 0, false}});
  EXPECT_EQ(read(0x10), 0x00E1);  // 225
  // 224 is not a grey key: both function sets give it as it is.
  press({{0x50, 0, alt, false}, {0x50, 0, alt, false}, {0x4B, 0, alt, false}, {0xB8, 0, 0, false}});
  // E0h in the low byte usually marks an enhanced key, which function 00h would turn into xx00h.
  // The zero scan code keeps this one a character.
  EXPECT_EQ(read(0x00), 0x00E0);
  EXPECT_TRUE(m.bios->keyRingEmpty());
}

TEST_F(BiosKeyboardTest, ReadWaitsForTheHostAndAnswersZeroWhenInputHasEnded) {
  m.host.queueKey(key("Esc"));
  m.host.queueKey(key("F1"));
  EXPECT_EQ(read(0x00), 0x011B);
  Regs r = m.call(0x16, 0x0100);  // a poll sees what the host has
  EXPECT_FALSE(r.zf);
  EXPECT_EQ(r.ax, 0x3B00);
  EXPECT_EQ(read(0x10), 0x3B00);
  r = m.call(0x16, 0x1100);
  EXPECT_TRUE(r.zf);
  // With the host's keys used up, a read must return zero with ZF set instead of waiting forever.
  r = m.call(0x16, 0x1000);
  EXPECT_EQ(r.ax, 0);
  EXPECT_TRUE(r.zf);
}

TEST(BiosKeyboardConfigTest, PlainKeyboardLeavesTheEnhancedBitClear) {
  BiosPc m(bios::BiosConfig{bios::Adapter::Vga, false});
  EXPECT_EQ(m.data(0x96) & 0x10, 0);
}

}  // namespace

namespace {

// Where each key came from goes with it through the ring, past the ring's 15 keys and its
// wrap, and is told for the key read last; another writer of a slot makes the key there
// typed. Peeking does not change what is told.
TEST_F(BiosKeyboardTest, TellsThePastedKeysApart) {
  auto origin = [&] { return m.call(0x16, 0x7F00).ax; };
  EXPECT_EQ(origin(), 0);
  std::vector<KeyEvent> keys;
  for (int i = 0; i < 40; ++i) {
    KeyEvent k = key(i % 3 == 2 ? "b" : "a");
    k.origin = i % 3 == 0 ? KeyOrigin::kTyped : i == 1 ? KeyOrigin::kPasteStart : KeyOrigin::kPasted;
    keys.push_back(k);
    m.pc.pressKey(k);
  }
  m.pc.idle(0);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(read(0x11), i % 3 == 2 ? 0x3062 : 0x1E61) << i;
    EXPECT_EQ(read(0x10), i % 3 == 2 ? 0x3062 : 0x1E61) << i;
    EXPECT_EQ(origin(), uint16_t(keys[i].origin)) << i;
    m.pc.idle(0);
  }
  KeyEvent pasted = key("c");
  pasted.origin = KeyOrigin::kPasted;
  press({pasted});
  uint16_t slot = m.dataWord(0x1A);
  m.pc.mem.ww(0x400u + slot, 0x2064);  // another program's key in the same slot
  EXPECT_EQ(read(0x10), 0x2064);
  EXPECT_EQ(origin(), 0);
  // Any other subfunction is not the hosted BIOS's.
  EXPECT_EQ(m.call(0x16, 0x7F01).ax, 0x7F01);
}

}  // namespace
