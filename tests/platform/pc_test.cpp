#include "platform/pc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/headless_host.h"

namespace {

TEST(FarPtrTest, LinearAndNormalised) {
  FarPtr p(0x1234, 0x0025);
  EXPECT_EQ(p.linear(), 0x12365u);
  FarPtr n = p.normalised();
  EXPECT_EQ(n.seg, 0x1236);
  EXPECT_EQ(n.off, 0x0005);
  EXPECT_EQ(FarPtr(0xFFFF, 0xFFFF).linear(), 0x10FFEFu);  // the top of the HMA
  EXPECT_EQ(FarPtr(0x1000, 8).advanced(0x18), FarPtr(0x1002, 0));
}

TEST(MemoryTest, LittleEndianAndBounds) {
  Memory m;
  m.wd(0x100, 0x11223344);
  EXPECT_EQ(m.rb(0x100), 0x44);
  EXPECT_EQ(m.rw(0x102), 0x1122);
  m.wfar(0x200, FarPtr(0xB800, 0x0010));
  EXPECT_EQ(m.rfar(0x200), FarPtr(0xB800, 0x0010));
  // The last byte is writable, nothing behind it is.
  m.wb(Memory::kSize - 1, 7);
  EXPECT_EQ(m.rb(Memory::kSize - 1), 7);
  m.ww(Memory::kSize - 1, 0x1234);
  EXPECT_EQ(m.rb(Memory::kSize - 1), 0x34);
  EXPECT_EQ(m.rb(Memory::kSize), 0xFF);
  EXPECT_EQ(m.at(Memory::kSize - 1, 2), nullptr);
  // Overlapping moves keep the data.
  m.writeString(0x300, "abcdef");
  m.move(0x302, 0x300, 4);
  EXPECT_EQ(m.readString(0x300), "ababcd");
}

TEST(RegsTest, ByteHalves) {
  Regs r;
  r.ax = 0x1234;
  EXPECT_EQ(r.ah(), 0x12);
  EXPECT_EQ(r.al(), 0x34);
  r.dl() = 0xFE;
  r.dh() = 0x01;
  EXPECT_EQ(r.dx, 0x01FE);
}

class PcTest : public ::testing::Test {
 protected:
  HeadlessHost host;
  Pc pc{host};
  CodeArea area{0x2000, 0, 0x100};
};

TEST_F(PcTest, IntCallsTheVectorAndHooksChain) {
  std::vector<std::string> calls;
  FarPtr first = pc.defineRoutine(area, kIretCode, [&](Regs& r) {
    calls.push_back("first");
    r.ax = 1;
  });
  pc.setVector(0x60, first);
  // A hook keeps the previous vector and chains to it.
  FarPtr previous = pc.vector(0x60);
  FarPtr hook = pc.defineRoutine(area, kIretCode, [&](Regs& r) {
    calls.push_back("hook");
    pc.Int(0x61, r);  // nested interrupts are fine
    pc.callFar(previous, r);
  });
  FarPtr other = pc.defineRoutine(area, kIretCode, [&](Regs&) { calls.push_back("other"); });
  pc.setVector(0x61, other);
  pc.setVector(0x60, hook);
  Regs r;
  pc.Int(0x60, r);
  EXPECT_EQ(calls, (std::vector<std::string>{"hook", "other", "first"}));
  EXPECT_EQ(r.ax, 1);
  // The code bytes lie in memory at the routine's address.
  EXPECT_EQ(pc.mem.rb(hook), 0xCF);
}

TEST_F(PcTest, IntClearsIfAndIretRestoresIt) {
  bool seen = true;
  pc.setVector(0x60, pc.defineRoutine(area, kIretCode, [&](Regs&) { seen = pc.interruptsEnabled(); }));
  Regs r;
  pc.sti();
  pc.Int(0x60, r);
  EXPECT_FALSE(seen);
  EXPECT_TRUE(pc.interruptsEnabled());
}

TEST_F(PcTest, OverwrittenCodeIsNoLongerARoutine) {
  FarPtr at = pc.defineRoutine(area, kIretCode, [](Regs&) {});
  EXPECT_TRUE(pc.hasRoutine(at));
  pc.mem.wb(at, 0x90);
  EXPECT_FALSE(pc.hasRoutine(at));
  pc.mem.wb(at, 0xCF);
  pc.removeRoutines(at.linear(), at.linear() + 1);
  EXPECT_FALSE(pc.hasRoutine(at));
}

TEST_F(PcTest, TimerTicksComeFromTheClockAndWaitForEoi) {
  int ticks = 0;
  pc.setVector(0x08, pc.defineRoutine(area, kIretCode, [&](Regs&) {
    ++ticks;
    ticks += int(pc.takeExtraTicks());
    pc.out(0x20, 0x20);
  }));
  pc.setVector(0x60, pc.defineRoutine(area, kIretCode, [](Regs&) {}));
  Regs r;
  pc.Int(0x60, r);
  EXPECT_EQ(ticks, 0);
  host.advanceMicros(55000);  // one tick is 54.9 ms
  pc.Int(0x60, r);
  EXPECT_EQ(ticks, 1);
  host.advanceMicros(10 * 1000000);  // ten seconds: 182 ticks, raised once
  pc.Int(0x60, r);
  EXPECT_EQ(ticks, 183);
  // Without an EOI the line stays in service.
  pc.setVector(0x08, pc.defineRoutine(area, kIretCode, [&](Regs&) { ++ticks; }));
  host.advanceMicros(55000);
  pc.Int(0x60, r);
  host.advanceMicros(55000);
  pc.Int(0x60, r);
  EXPECT_EQ(ticks, 184);
  // Masked lines wait.
  pc.out(0x20, 0x20);
  pc.out(0x21, 0x01);
  host.advanceMicros(55000);
  pc.Int(0x60, r);
  EXPECT_EQ(ticks, 184);
  pc.out(0x21, 0x00);
  pc.Int(0x60, r);
  EXPECT_EQ(ticks, 185);
}

TEST_F(PcTest, KeysArriveOneAtATimeThroughPort60) {
  std::vector<uint8_t> scans;
  pc.setVector(0x09, pc.defineRoutine(area, kIretCode, [&](Regs&) {
    scans.push_back(pc.in(0x60));
    pc.out(0x20, 0x20);
  }));
  pc.pressKey(KeyEvent{0x1E, 'a', 0});
  pc.pressKey(KeyEvent{0x9E, 0, 0});
  host.queueKey(KeyEvent{0x10, 0, 0x08});
  EXPECT_TRUE(pc.idle());
  EXPECT_EQ(scans, (std::vector<uint8_t>{0x1E, 0x9E}));
  EXPECT_TRUE(pc.idle());
  EXPECT_EQ(scans.back(), 0x10);
  EXPECT_EQ(pc.currentKey().shifts, 0x08);
  EXPECT_FALSE(pc.idle());
}

// A line in service holds off itself and the lines below it, not those above: the timer
// (IRQ 0) comes inside a keyboard handler that has not sent its EOI yet, a key does not come
// inside such a timer handler.
TEST_F(PcTest, OnlyHigherLinesNestInAnUnfinishedHandler) {
  std::vector<std::string> events;
  bool keyInTimer = false;
  pc.setVector(0x08, pc.defineRoutine(area, kIretCode, [&](Regs&) {
    events.push_back("timer");
    if (keyInTimer) {
      pc.pressKey(KeyEvent{0x1E, 'a', 0});
      pc.sti();
      pc.in(0x61);
    }
    events.push_back("timer end");
    pc.out(0x20, 0x20);
  }));
  pc.setVector(0x09, pc.defineRoutine(area, kIretCode, [&](Regs&) {
    events.push_back("key");
    if (!keyInTimer) {
      host.advanceMicros(55000);
      pc.sti();
      pc.in(0x61);
    }
    events.push_back("key end");
    pc.out(0x20, 0x20);
  }));
  pc.setVector(0x60, pc.defineRoutine(area, kIretCode, [](Regs&) {}));
  Regs r;
  pc.pressKey(KeyEvent{0x10, 'q', 0});
  pc.Int(0x60, r);
  EXPECT_EQ(events, (std::vector<std::string>{"key", "timer", "timer end", "key end"}));

  events.clear();
  keyInTimer = true;
  host.advanceMicros(55000);
  pc.Int(0x60, r);
  EXPECT_EQ(events, (std::vector<std::string>{"timer", "timer end", "key", "key end"}));
}

}  // namespace
