/*
 * Tests the bookkeeping of the expanded memory manager through INT 67h: how programs detect it,
 * its page and handle counts, its error codes and its handle names. The fixture supplies a manager
 * with 16 pages of 16 KB, and its ems helper takes AX, BX, DX and CX in that order, with DS and ES
 * on a shared buffer. Handles and pages stay taken until released, so expected counts depend on
 * the calls before them. The last test instead starts whole PCs from settings and checks which
 * memory drivers answer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/boot.h"
#include "platform/settings.h"
#include "tests/platform/ems_fixture.h"

namespace {

TEST_F(EmsTest, ProgramsFindTheManagerAndItsFrame) {
  FarPtr handler = pc->vector(0x67);
  // The device name lies at a fixed offset in the segment of the INT 67h handler, where programs
  // look for it.
  EXPECT_EQ(pc->mem.readString(FarPtr(handler.seg, ems::kDeviceNameOffset).linear(), 8), "EMMXXXX0");
  EXPECT_EQ(ems(0x4000).ah(), 0);
  Regs r = ems(0x4100);
  EXPECT_EQ(r.ah(), 0);
  EXPECT_EQ(r.bx, 0xD000);
  r = ems(0x4600);
  EXPECT_EQ(r.ah(), 0);
  // Version 4.0, with one digit in each half of the byte.
  EXPECT_EQ(r.al(), 0x40);
  r = ems(0x4200);
  EXPECT_EQ(r.bx, 16);
  EXPECT_EQ(r.dx, 16);
  r = ems(0x5801);
  EXPECT_EQ(r.cx, 4);
  // Fills the buffer with entries of two words, segment and physical page. The pages lie 400h
  // paragraphs apart: D000h, D400h, D800h and DC00h.
  ems(0x5800);
  for (uint16_t p = 0; p < 4; ++p) {
    EXPECT_EQ(pc->mem.rw(buffer(p * 4)), 0xD000 + p * 0x400);
    EXPECT_EQ(pc->mem.rw(buffer(p * 4 + 2)), p);
  }
}

TEST_F(EmsTest, PagesAreCountedThroughAllocationReallocationAndRelease) {
  uint16_t a = allocate(5);
  uint16_t b = allocate(3);
  EXPECT_NE(a, 0);
  EXPECT_NE(a, b);
  // Free pages are 16 - 5 - 3 = 8 here, 16 - 9 - 3 = 4 once a has grown, and 16 - 3 = 13 once a is
  // released.
  EXPECT_EQ(ems(0x4200).bx, 8);
  EXPECT_EQ(ems(0x4B00).bx, 3);  // the system handle 0 counts
  EXPECT_EQ(ems(0x4C00, 0, a).bx, 5);
  Regs r = ems(0x5100, 9, a);
  EXPECT_EQ(r.ah(), 0);
  EXPECT_EQ(r.bx, 9);
  EXPECT_EQ(ems(0x4200).bx, 4);
  ems(0x4D00);
  EXPECT_EQ(ems(0x4D00).bx, 3);
  // An entry is a handle and its page count, one word each. Handle 0 takes the first entry, so
  // that of a starts at byte 4.
  EXPECT_EQ(pc->mem.rw(buffer(4)), a);
  EXPECT_EQ(pc->mem.rw(buffer(6)), 9);
  EXPECT_EQ(ems(0x4500, 0, a).ah(), 0);
  EXPECT_EQ(ems(0x4200).bx, 13);
  EXPECT_EQ(ems(0x4B00).bx, 2);
  EXPECT_EQ(allocate(2), a);  // the lowest free handle again
}

TEST_F(EmsTest, ErrorsInAh) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    // A dx of FFFFh stands for h, whose value is not known until setup has run.
    uint16_t ax, bx, dx;
    uint8_t status;
  };
  uint16_t h = 0;
  // Captures h by reference, so the loop sees the handle that setup allocated.
  auto one = [&] { h = allocate(2); };
  auto none = [] {};
  // A request above the total gives 87h, one above the free pages 88h: with 10 of 16 pages taken,
  // 7 exceeds the 6 left. Reallocation counts only the growth: with 2 + 13 pages taken, going from
  // 2 to 4 needs 2 more and 1 is free.
  const Case cases[] = {
      {"unknown function", none, 0x6000, 0, 0, 0x84},
      {"zero pages through 43h", none, 0x4300, 0, 0, 0x89},
      {"more pages than exist", none, 0x4300, 17, 0, 0x87},
      {"more pages than are free", [&] { allocate(10); }, 0x4300, 7, 0, 0x88},
      {"map with a closed handle", none, 0x4400, 0, 7, 0x83},
      {"map beyond the handle's pages", one, 0x4400, 2, 0xFFFF, 0x8A},
      {"physical page 4", one, 0x4404, 0, 0xFFFF, 0x8B},
      {"release a closed handle", none, 0x4500, 0, 9, 0x83},
      {"release with a saved page map", [&] { one(); ems(0x4700, 0, h); }, 0x4500, 0, 0xFFFF, 0x86},
      {"save twice", [&] { one(); ems(0x4700, 0, h); }, 0x4700, 0, 0xFFFF, 0x8D},
      {"restore without a save", one, 0x4800, 0, 0xFFFF, 0x8E},
      {"pages of a closed handle", none, 0x4C00, 0, 200, 0x83},
      {"page map subfunction 4", none, 0x4E04, 0, 0, 0x8F},
      {"reallocate beyond the total", one, 0x5100, 17, 0xFFFF, 0x87},
      {"reallocate beyond the free pages", [&] { one(); allocate(13); }, 0x5100, 4, 0xFFFF, 0x88},
      {"non-volatile attribute", one, 0x5201, 1, 0xFFFF, 0x91},
      {"name of a closed handle", none, 0x5300, 0, 3, 0x83},
      {"search for an unknown name", [&] { putName(0, "NOBODY"); }, 0x5401, 0, 0, 0xA0},
      {"search for the null name", [&] { putName(0, ""); }, 0x5401, 0, 0, 0xA1},
      {"hardware configuration", none, 0x5900, 0, 0, 0xA4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Setups leave handles and saved page maps behind, so each case gets a fresh manager.
    reboot();
    c.setup();
    uint16_t dx = c.dx == 0xFFFF ? h : c.dx;
    EXPECT_EQ(ems(c.ax, c.bx, dx).ah(), c.status);
  }
}

TEST_F(EmsTest, HandlesRunOut) {
  // 5Ah allocates handles without pages; 254 besides the system handle.
  for (int i = 0; i < 254; ++i) ASSERT_EQ(ems(0x5A00, 0).ah(), 0) << i;
  EXPECT_EQ(ems(0x5A00, 0).ah(), 0x85);
  // All 16 pages are still free; it is the handles that have run out.
  EXPECT_EQ(ems(0x4300, 1).ah(), 0x85);
  EXPECT_EQ(ems(0x4B00).bx, 255);
}

TEST_F(EmsTest, HandleNamesAreKeptFoundAndUnique) {
  uint16_t a = allocate(1);
  uint16_t b = allocate(1);
  putName(0, "PelmaTSR");
  EXPECT_EQ(ems(0x5301, 0, a).ah(), 0);
  EXPECT_EQ(ems(0x5301, 0, b).ah(), 0xA1);  // in use by a
  Regs r = ems(0x5401);
  EXPECT_EQ(r.ah(), 0);
  EXPECT_EQ(r.dx, a);
  // Cleared so that the name found here must come from 53h. The call fills its own registers
  // because ems() leaves DI at 0, where the name for the later searches has to survive.
  pc->mem.fill(buffer(0x100), 0, 8);
  Regs get;
  get.ax = 0x5300;
  get.dx = a;
  get.es = kBufSeg;
  get.di = 0x100;
  pc->Int(0x67, get);
  EXPECT_EQ(get.ah(), 0);
  EXPECT_EQ(pc->mem.readString(buffer(0x100), 8), "PelmaTSR");
  // A released handle's name goes with it.
  EXPECT_EQ(ems(0x4500, 0, a).ah(), 0);
  EXPECT_EQ(ems(0x5401).ah(), 0xA0);
  EXPECT_EQ(ems(0x5301, 0, b).ah(), 0);
}

// The drivers load with the PC when their settings give them memory.
TEST(MemoryDriversBoot, TheSettingsDecideWhichDriversAreThere) {
  struct Case {
    uint32_t emsKb, xmsKb;
  };
  for (const Case& c : {Case{0, 0}, Case{1024, 0}, Case{0, 2048}, Case{512, 4096}}) {
    SCOPED_TRACE(std::to_string(c.emsKb) + " KB EMS, " + std::to_string(c.xmsKb) + " KB XMS");
    HeadlessHost host;
    Pc pc(host);
    PcSettings settings;
    settings.emsKb = c.emsKb;
    settings.xmsKb = c.xmsKb;
    bootPc(pc, settings);
    FarPtr handler = pc.vector(0x67);
    // The name is tested before any INT 67h call, because without EMS no manager stands behind the
    // vector.
    bool named = pc.mem.readString(FarPtr(handler.seg, ems::kDeviceNameOffset).linear(), 8) == "EMMXXXX0";
    EXPECT_EQ(named, c.emsKb > 0);
    Regs r;
    if (named) {
      r.ax = 0x4200;
      pc.Int(0x67, r);
      // A page is 16 KB, so 1024 KB make 64 pages.
      EXPECT_EQ(r.dx, c.emsKb / 16);
    }
    r = Regs();
    r.ax = 0x4300;
    pc.Int(0x2F, r);
    EXPECT_EQ(r.al() == 0x80, c.xmsKb > 0);
    if (c.xmsKb > 0) {
      // 4310h returns the driver's entry point in ES:BX, which is reached by a far call and not by
      // an interrupt. Function 08h there gives the total free KB in DX, the whole setting while
      // nothing is allocated.
      r.ax = 0x4310;
      pc.Int(0x2F, r);
      Regs q;
      q.ax = 0x0800;
      pc.callFar(FarPtr(r.es, r.bx), q);
      EXPECT_EQ(q.dx, c.xmsKb);
    }
  }
}

}  // namespace
