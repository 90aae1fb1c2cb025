#include "runtime/keyboard.h"

#include <deque>
#include <vector>

#include "program_fixture.h"

namespace {

// A keyboard BIOS reduced to its ring, recording the functions asked for.
class KeyboardTest : public BareProgramTest {
 protected:
  KeyboardTest() {
    pc.setVector(0x16, pc.defineRoutine(area, kIretCode, [this](Regs& r) {
      functions.push_back(r.ah());
      switch (r.ah() & 0x0F) {
        case 0:
          r.ax = ring.empty() ? 0 : ring.front();
          if (!ring.empty()) ring.pop_front();
          break;
        case 1:
          r.zf = ring.empty();
          if (!ring.empty()) r.ax = ring.front();
          break;
      }
    }));
    pc.setVector(0x28, pc.defineRoutine(area, kIretCode, [this](Regs&) {
      ++idleCalls;
      if (idleCalls == keyAtIdle) ring.push_back(0x1E61);
    }));
    // The tick and the keyboard interrupt, as far as the idle wait raises them.
    pc.setVector(0x08, pc.defineRoutine(area, kIretCode, [this](Regs&) { pc.out(0x20, 0x20); }));
    pc.setVector(0x09, pc.defineRoutine(area, kIretCode, [this](Regs&) {
      const KeyEvent& k = pc.currentKey();
      ring.push_back(uint16_t(k.scan << 8 | k.ch));
      pc.out(0x20, 0x20);
    }));
  }
  void enhancedKeyboard(bool on) { pc.mem.wb(FarPtr(0x40, 0x96), on ? 0x10 : 0x00); }

  CodeArea area{0xF000, 0, 0x100};
  std::deque<uint16_t> ring;
  std::vector<uint8_t> functions;
  int idleCalls = 0;
  int keyAtIdle = -1;
};

TEST_F(KeyboardTest, FunctionBaseFollowsWishAndBios) {
  struct Case {
    bool wanted, enhanced;
    uint8_t peek, read;
  } cases[] = {{true, true, 0x11, 0x10}, {true, false, 0x01, 0x00},
               {false, true, 0x01, 0x00}, {false, false, 0x01, 0x00}};
  for (const Case& c : cases) {
    enhancedKeyboard(c.enhanced);
    rt::KeyboardInit(program, c.wanted, 0);
    ring = {0x1C0D};
    functions.clear();
    EXPECT_EQ(rt::ReadKey(program), 0x1C0D);
    EXPECT_EQ(functions, (std::vector<uint8_t>{c.peek, c.read}));
  }
}

TEST_F(KeyboardTest, KeyReadyIssuesIdleOnlyWithoutAKey) {
  rt::KeyboardInit(program, false, 0);
  EXPECT_FALSE(rt::KeyReady(program));
  EXPECT_EQ(idleCalls, 1);
  ring = {0x3B00};
  EXPECT_TRUE(rt::KeyReady(program));
  EXPECT_EQ(idleCalls, 1);
  EXPECT_EQ(ring.size(), 1u);  // only looked at
}

TEST_F(KeyboardTest, GreyKeysBecomeExtendedWithTheEnhancedBase) {
  enhancedKeyboard(true);
  struct Case {
    bool wanted;
    uint8_t marker;
    uint16_t key, result;
  } cases[] = {
      {true, 0, 0x48E0, 0x4800},   // grey Up
      {true, 0, 0xE00D, 0xE00D},   // grey Enter keeps its character
      {true, 0, 0x00E0, 0x00E0},   // E0h typed with Alt and the keypad (scan code 0)
      {true, 0x38, 0x38E0, 0x38E0},
      {true, 0x38, 0x00E0, 0x0000},
      {true, 0, 0x1E61, 0x1E61},
      {false, 0, 0x48E0, 0x48E0},  // the old functions are not touched
  };
  for (const Case& c : cases) {
    rt::KeyboardInit(program, c.wanted, c.marker);
    ring = {c.key};
    EXPECT_EQ(rt::ReadKey(program), c.result) << std::hex << c.key;
  }
}

TEST_F(KeyboardTest, ReadKeyWaitsGivingIdleTime) {
  rt::KeyboardInit(program, false, 0);
  // A background program (on INT 28h) puts a key in the ring at its third call.
  keyAtIdle = 3;
  host.queueKey(KeyEvent{0x30, 'b', 0});
  host.queueKey(KeyEvent{0x2E, 'c', 0});
  EXPECT_EQ(rt::ReadKey(program), 0x3062);
  EXPECT_EQ(rt::ReadKey(program), 0x2E63);
  EXPECT_EQ(rt::ReadKey(program), 0x1E61);
  EXPECT_EQ(idleCalls, 3);
  // Input has ended for good.
  EXPECT_EQ(rt::ReadKey(program), 0);
}

}  // namespace
