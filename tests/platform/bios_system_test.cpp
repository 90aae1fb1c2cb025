// Install, timer, clock, speaker, disk and the small services.
#include <gtest/gtest.h>

#include "tests/platform/bios_fixture.h"

namespace {

TEST(BiosInstallTest, ParseAdapterNames) {
  struct Case {
    const char* name;
    std::optional<bios::Adapter> adapter;
  } cases[] = {{"vga", bios::Adapter::Vga},   {"EGA", bios::Adapter::Ega},
               {"Cga", bios::Adapter::Cga},   {"mda", bios::Adapter::Mda},
               {"HERCULES", bios::Adapter::Hercules}, {"herc", std::nullopt},
               {"", std::nullopt},            {"vga ", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(bios::parseAdapter(c.name), c.adapter) << c.name;
}

TEST(BiosInstallTest, DataAreaRomAndVectors) {
  BiosPc m;
  EXPECT_EQ(m.dataWord(0x13), 640);
  EXPECT_EQ(m.call(0x12, 0).ax, 640);
  EXPECT_EQ(m.call(0x11, 0).ax, m.dataWord(0x10));
  EXPECT_EQ(m.dataWord(0x1A), 0x1E);
  EXPECT_EQ(m.dataWord(0x1C), 0x1E);
  EXPECT_EQ(m.pc.mem.rb(FarPtr(0xF000, 0xFFFE)), 0xFC);
  for (uint8_t v : {0x05, 0x08, 0x09, 0x10, 0x11, 0x12, 0x13, 0x15, 0x16, 0x1A, 0x1B, 0x1C}) {
    FarPtr p = m.pc.vector(v);
    EXPECT_EQ(p.seg, 0xF000) << int(v);
    EXPECT_TRUE(m.pc.hasRoutine(p)) << int(v);
  }
  // The video save-pointer table of an EGA or VGA.
  FarPtr table = m.pc.mem.rfar(0x4A8);
  EXPECT_EQ(table.seg, 0xF000);
  EXPECT_EQ(m.pc.mem.rfar(table.linear() + 4), FarPtr());  // no dynamic save area
  Regs r = m.call(0x15, 0xC000);
  EXPECT_FALSE(r.cf);
  EXPECT_EQ(m.pc.mem.rb(FarPtr(r.es, uint16_t(r.bx + 2))), 0xFC);
}

class BiosTimerTest : public ::testing::Test {
 protected:
  // Lets the PC look at its clock.
  void poll() { m.call(0x11, 0); }
  uint32_t ticks() { return m.pc.mem.rd(0x46C); }

  BiosPc m;
};

TEST_F(BiosTimerTest, CountStartsAtTheHostsTimeOfDay) {
  // The headless host says 12:30:15.00.
  uint32_t expected = uint32_t(uint64_t(12 * 3600 + 30 * 60 + 15) * 1193182 / 65536);
  EXPECT_EQ(ticks(), expected);
  Regs r = m.call(0x1A, 0x0000);
  EXPECT_EQ(uint32_t(r.cx) << 16 | r.dx, expected);
  EXPECT_EQ(r.al(), 0);
}

TEST_F(BiosTimerTest, TicksCallTheUserTickAndCountGaps) {
  int userTicks = 0;
  CodeArea area{0x2000, 0, 0x10};
  m.pc.setVector(0x1C, m.pc.defineRoutine(area, kIretCode, [&](Regs&) { ++userTicks; }));
  uint32_t start = ticks();
  m.host.advanceMicros(55000);
  poll();
  EXPECT_EQ(ticks(), start + 1);
  EXPECT_EQ(userTicks, 1);
  m.host.advanceMicros(10 * 1000000);  // 182 more ticks, delivered as one interrupt
  poll();
  EXPECT_EQ(ticks(), start + 183);
  EXPECT_EQ(userTicks, 2);
  EXPECT_EQ(m.pc.pic.inService, 0);  // the BIOS sent its EOI
  m.host.advanceMicros(55000);
  poll();
  EXPECT_EQ(ticks(), start + 184);
}

TEST_F(BiosTimerTest, MidnightRollsTheCountOverAndIsReportedOnce) {
  m.call(0x1A, 0x0100, 0, 0x0018, 0x00AF);  // the last tick of the day
  m.host.advanceMicros(55000);
  poll();
  EXPECT_EQ(ticks(), 0u);
  Regs r = m.call(0x1A, 0x0000);
  EXPECT_EQ(r.al(), 1);
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 0);
  EXPECT_EQ(m.call(0x1A, 0x0000).al(), 0);
  // Setting the count clears the flag as well.
  m.call(0x1A, 0x0100, 0, 0x0018, 0x00AF);
  m.host.advanceMicros(55000);
  poll();
  m.call(0x1A, 0x0100, 0, 0, 5);
  EXPECT_EQ(m.call(0x1A, 0x0000).al(), 0);
}

TEST_F(BiosTimerTest, RealTimeClockInBcd) {
  m.host.setLocalNow(DateTime{2024, 12, 31, 2, 23, 59, 7, 50});
  Regs r = m.call(0x1A, 0x0200);
  EXPECT_FALSE(r.cf);
  EXPECT_EQ(r.cx, 0x2359);
  EXPECT_EQ(r.dh(), 0x07);
  r = m.call(0x1A, 0x0400);
  EXPECT_FALSE(r.cf);
  EXPECT_EQ(r.cx, 0x2024);
  EXPECT_EQ(r.dx, 0x1231);
}

TEST_F(BiosTimerTest, SpeakerSoundsAtTheChannelTwoFrequency) {
  struct Case {
    uint16_t divisor;
    uint32_t hz;
  } cases[] = {{1331, 896}, {1587, 751}, {1193, 1000}, {0, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.divisor);
    m.pc.out(0x43, 0xB6);
    m.pc.out(0x42, uint8_t(c.divisor));
    m.pc.out(0x42, uint8_t(c.divisor >> 8));
    uint8_t saved = m.pc.in(0x61);
    m.pc.out(0x61, uint8_t(saved | 0x01));  // gate alone: silent
    EXPECT_FALSE(m.host.speakerOn());
    m.pc.out(0x61, uint8_t(saved | 0x03));
    EXPECT_TRUE(m.host.speakerOn());
    EXPECT_EQ(m.host.tones().back(), c.hz);
    m.pc.out(0x61, saved);
    EXPECT_FALSE(m.host.speakerOn());
  }
  // A new divisor while it sounds changes the tone.
  m.pc.out(0x43, 0xB6);
  m.pc.out(0x42, 0x9B);
  m.pc.out(0x42, 0x04);  // 1179: 1012 Hz
  m.pc.out(0x61, 0x03);
  m.pc.out(0x43, 0xB6);
  m.pc.out(0x42, 0xA8);
  EXPECT_EQ(m.host.tones().back(), 1012u);  // only half of the divisor so far
  m.pc.out(0x42, 0x04);  // 1192: 1000 Hz
  EXPECT_EQ(m.host.tones().back(), 1000u);
}

TEST_F(BiosTimerTest, LatchedCountReadsLowThenHigh) {
  m.pc.out(0x43, 0x34);  // channel 0, low then high, rate generator
  m.pc.out(0x40, 0x00);
  m.pc.out(0x40, 0x10);  // 4096
  m.pc.out(0x43, 0x00);  // latch
  uint16_t first = uint16_t(m.pc.in(0x40) | m.pc.in(0x40) << 8);
  EXPECT_GE(first, 1);
  EXPECT_LE(first, 4096);
  m.host.advanceMicros(1000);  // 1193 counts later
  m.pc.out(0x43, 0x00);
  uint16_t second = uint16_t(m.pc.in(0x40) | m.pc.in(0x40) << 8);
  EXPECT_EQ((first + 4096 - second) % 4096, 1193);
}

TEST(BiosDiskTest, Int13RunsThePendingTransfer) {
  BiosPc m;
  int ran = 0;
  m.pc.pendingDiskTransfer = [&] { ++ran; };
  Regs r = m.call(0x13, 0x0201);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(m.pc.pendingDiskTransfer);
  EXPECT_EQ(r.ah(), 0);
  EXPECT_FALSE(r.cf);
  m.call(0x13, 0x0000);  // nothing pending
  EXPECT_EQ(ran, 1);
  // Through the core: a hook on INT 13h sees the transfer happen inside the call.
  CodeArea area{0x2000, 0, 0x10};
  FarPtr previous = m.pc.vector(0x13);
  bool inside = false;
  bool ranInside = false;
  m.pc.setVector(0x13, m.pc.defineRoutine(area, kIretCode, [&](Regs& regs) {
    inside = true;
    m.pc.callFar(previous, regs);
    inside = false;
  }));
  m.pc.diskAccess([&] { ranInside = inside; });
  EXPECT_TRUE(ranInside);
}

}  // namespace
