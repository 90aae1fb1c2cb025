/*
 * Calls an XMS driver in an emulated PC the way a DOS program would and checks its registers, its
 * block layout and the data it moves. The fixture boots a machine with 1024 KB of extended memory
 * for each test and finds the driver's entry through INT 2Fh. Calls then go through xms(), with
 * allocate() and move() on top of it. Handles and sizes travel in DX, success is AX = 1 for most
 * functions, and error codes come back in BL.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/xms_fixture.h"

namespace {

TEST_F(XmsTest, FoundThroughTheMultiplexInterruptWhichStillChains) {
  Regs r;
  r.ax = 0x4300;
  pc->Int(0x2F, r);
  EXPECT_EQ(r.al(), 0x80);
  EXPECT_FALSE(entry.isNull());
  // EB 03 is a short jump over the three NOPs. Programs that hook the driver overwrite these five
  // bytes with a far jump, so the entry has to begin with them.
  const uint8_t hookable[] = {0xEB, 0x03, 0x90, 0x90, 0x90};
  for (uint32_t i = 0; i < sizeof hookable; ++i) EXPECT_EQ(pc->mem.rb(entry.linear() + i), hookable[i]);
  // Neither this 4300h nor the 4310h that boot() issued was passed on: the driver answers both
  // itself.
  EXPECT_TRUE(multiplexCalls.empty());
  // Every other multiplex call reaches the handler that was there before.
  r = Regs();
  r.ax = 0x5453;
  pc->Int(0x2F, r);
  // 5A5Ah is set by the fixture's older handler, so its result also gets back to the caller.
  EXPECT_EQ(r.bx, 0x5A5A);
  ASSERT_EQ(multiplexCalls.size(), 1u);
  EXPECT_EQ(multiplexCalls[0], 0x5453);

  r = xms(0x00);
  // The version is in BCD: 0300h is 3.00.
  EXPECT_EQ(r.ax, 0x0300);
  EXPECT_EQ(r.dx, 1);  // the HMA exists
}

TEST_F(XmsTest, FreeMemoryFollowsAllocationAndFragmentation) {
  // Function 08h gives the largest free block in AX and the total in DX, both in KB. They differ
  // once free memory is in pieces.
  Regs r = xms(0x08);
  EXPECT_EQ(r.ax, 1024);
  EXPECT_EQ(r.dx, 1024);
  EXPECT_EQ(r.bl(), 0);
  uint16_t a = allocate(300);
  allocate(200);
  r = xms(0x08);
  EXPECT_EQ(r.ax, 524);
  EXPECT_EQ(r.dx, 524);
  ASSERT_EQ(xms(0x0A, a).ax, 1);
  r = xms(0x08);
  EXPECT_EQ(r.ax, 524);  // the freed 300 KB lie apart from the rest
  EXPECT_EQ(r.dx, 824);
  // 600 KB is less than the 824 free but more than the largest piece of 524, so it is refused.
  // Blocks of 524 and 300 then fill the two pieces exactly.
  r = xms(0x09, 600);
  EXPECT_EQ(r.ax, 0);
  EXPECT_EQ(r.bl(), 0xA0);
  allocate(524);
  allocate(300);
  r = xms(0x08);
  EXPECT_EQ(r.ax, 0);
  EXPECT_EQ(r.dx, 0);
  // With nothing left even the query reports A0h.
  EXPECT_EQ(r.bl(), 0xA0);
}

TEST_F(XmsTest, ErrorsInBl) {
  struct Case {
    const char* what;
    // The result goes into DX, which is a handle only for some functions: it is a size for 09h and
    // 10h, and FFFFh for the HMA request 01h.
    std::function<uint16_t()> setup;  // gives the handle the call is made with
    uint8_t function;
    uint16_t bx;
    uint8_t error;
  };
  auto block = [this] { return allocate(10); };
  auto locked = [this] {
    uint16_t h = allocate(10);
    xms(0x0C, h);
    return h;
  };
  auto bogus = [] { return uint16_t(0x1234); };
  const Case cases[] = {
      {"unknown function", bogus, 0x20, 0, 0x80},
      {"free a bogus handle", bogus, 0x0A, 0, 0xA2},
      {"free a freed handle", [this] { uint16_t h = allocate(1); xms(0x0A, h); return h; }, 0x0A, 0, 0xA2},
      {"free a locked block", locked, 0x0A, 0, 0xAB},
      {"lock a bogus handle", bogus, 0x0C, 0, 0xA2},
      {"unlock an unlocked block", block, 0x0D, 0, 0xAA},
      {"information on a bogus handle", bogus, 0x0E, 0, 0xA2},
      {"reallocate a locked block", locked, 0x0F, 20, 0xAB},
      {"reallocate beyond the memory", block, 0x0F, 1025, 0xA0},
      {"allocate beyond the memory", [] { return uint16_t(1025); }, 0x09, 0, 0xA0},
      {"HMA taken twice", [this] { xms(0x01, 0xFFFF); return uint16_t(0xFFFF); }, 0x01, 0, 0x91},
      {"HMA released untaken", bogus, 0x02, 0, 0x93},
      {"no upper memory", [] { return uint16_t(100); }, 0x10, 0, 0xB1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new machine for each case, so that blocks, locks or a taken HMA do not carry over. It has
    // to come before setup, whose handle belongs to the machine just booted.
    boot(kSizeKb);
    uint16_t dx = c.setup();
    Regs r = xms(c.function, dx, c.bx);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(r.bl(), c.error);
  }
}

TEST_F(XmsTest, HandlesRunOutAndEmptyBlocksCount) {
  // Blocks of 0 KB use up handles but no memory. The 33rd request therefore fails with A1h, out of
  // handles, while all 1024 KB are still free.
  for (int i = 0; i < 32; ++i) ASSERT_EQ(xms(0x09, 0).ax, 1) << i;
  Regs r = xms(0x09, 0);
  EXPECT_EQ(r.ax, 0);
  EXPECT_EQ(r.bl(), 0xA1);
  EXPECT_EQ(xms(0x08).dx, 1024);
}

TEST_F(XmsTest, LocksGiveAddressesAboveTheHma) {
  uint16_t a = allocate(100);
  uint16_t b = allocate(100);
  Regs r = xms(0x0C, a);
  ASSERT_EQ(r.ax, 1);
  // A lock returns the linear address in DX:BX. The first block starts at 110000h, 64 KB above the
  // first megabyte; b follows at 110000h + 19000h = 129000h.
  uint32_t atA = uint32_t(r.dx) << 16 | r.bx;
  r = xms(0x0C, b);
  uint32_t atB = uint32_t(r.dx) << 16 | r.bx;
  EXPECT_EQ(atA, 0x110000u);
  EXPECT_EQ(atB, atA + 100 * 1024);
  // The second lock on b makes its count 2, so two unlocks succeed and the third gets AAh. Of 32
  // handles, a and b leave 30.
  xms(0x0C, b);
  r = xms(0x0E, b);
  EXPECT_EQ(r.ax, 1);
  EXPECT_EQ(r.bh(), 2);   // lock count
  EXPECT_EQ(r.bl(), 30);  // free handles
  EXPECT_EQ(r.dx, 100);
  EXPECT_EQ(xms(0x0D, b).ax, 1);
  EXPECT_EQ(xms(0x0D, b).ax, 1);
  EXPECT_EQ(xms(0x0D, b).bl(), 0xAA);
}

TEST_F(XmsTest, ReallocationKeepsTheDataWhereverTheBlockGoes) {
  uint16_t a = allocate(100);
  uint16_t b = allocate(100);
  allocate(100);
  uint32_t conv = uint32_t(kBufSeg) << 4;
  const char text[] = "kept across reallocation";
  pc->mem.write(conv + 0x100, text, sizeof text);
  // The text takes 25 bytes with its NUL, and odd lengths are refused, hence the + 1. It lies in
  // the last KB of the block, where a copy that stopped short would lose it.
  ASSERT_EQ(move(sizeof text + 1, 0, realMode(kBufSeg, 0x100), a, 99 * 1024), 0);
  // Freeing b leaves a gap of 100 KB behind a: a grows into it in place.
  ASSERT_EQ(xms(0x0A, b).ax, 1);
  ASSERT_EQ(xms(0x0F, a, 150).ax, 1);
  Regs r = xms(0x0C, a);
  EXPECT_EQ(uint32_t(r.dx) << 16 | r.bx, 0x110000u);
  // A locked block cannot be reallocated (ABh), so the lock taken to learn the address is given
  // back first.
  xms(0x0D, a);
  // 250 KB do not fit before the third block: a moves behind it.
  ASSERT_EQ(xms(0x0F, a, 250).ax, 1);
  r = xms(0x0C, a);
  EXPECT_EQ(uint32_t(r.dx) << 16 | r.bx, 0x110000u + 300 * 1024);
  EXPECT_EQ(xms(0x0E, a).dx, 250);
  // Clears the buffer, so that the text read back can only have come from the block.
  pc->mem.fill(conv + 0x100, 0, sizeof text);
  ASSERT_EQ(move(sizeof text + 1, a, 99 * 1024, 0, realMode(kBufSeg, 0x100)), 0);
  EXPECT_EQ(pc->mem.readString(conv + 0x100), text);
}

TEST_F(XmsTest, MovesBetweenBlocksAndRealModeMemory) {
  uint16_t a = allocate(64);
  uint16_t b = allocate(64);
  uint32_t conv = uint32_t(kBufSeg) << 4;
  // The data starts well above kBufSeg:0, where move() writes its 16-byte parameter structure on
  // each call.
  for (uint32_t i = 0; i < 0x8000; ++i) pc->mem.wb(conv + 0x1000 + i, uint8_t(i * 13));
  // Segment:offset pairs for real-mode memory, one of them not normalised.
  ASSERT_EQ(move(0x8000, 0, realMode(kBufSeg + 0x100, 0), a, 0x1234), 0);
  // Offset 8000h plus length 8000h ends exactly at the end of the 64 KB block, which is still
  // allowed.
  ASSERT_EQ(move(0x8000, a, 0x1234, b, 0x10000 - 0x8000), 0);
  ASSERT_EQ(move(0x8000, b, 0x8000, 0, realMode(0x5000, 0x0010)), 0);
  for (uint32_t i = 0; i < 0x8000; ++i) ASSERT_EQ(pc->mem.rb(0x50010 + i), uint8_t(i * 13)) << i;
  // The HMA is real-mode memory too.
  ASSERT_EQ(move(0x20, 0, realMode(kBufSeg + 0x100, 0), 0, realMode(0xFFFF, 0xFFD0)), 0);
  // FFFF:FFD0 is FFFF0h + FFD0h = 10FFC0h, above the first megabyte.
  EXPECT_EQ(pc->mem.rb(0x10FFC0 + 5), uint8_t(5 * 13));
  // A zero length moves nothing and is fine.
  EXPECT_EQ(move(0, a, 0, b, 0), 0);
}

TEST_F(XmsTest, OverlappingMovesLandAsThroughABuffer) {
  uint16_t a = allocate(4);
  uint32_t conv = uint32_t(kBufSeg) << 4;
  pc->mem.write(conv + 0x100, "abcdefgh", 8);
  ASSERT_EQ(move(8, 0, realMode(kBufSeg, 0x100), a, 0), 0);
  // Gives "ababcdef"; a plain ascending byte copy would repeat "ab" all the way. The next move
  // brings "cdef" to the front: "cdefcdef".
  ASSERT_EQ(move(6, a, 0, a, 2), 0);  // forward
  ASSERT_EQ(move(4, a, 4, a, 0), 0);  // backward
  ASSERT_EQ(move(8, a, 0, 0, realMode(kBufSeg, 0x200)), 0);
  EXPECT_EQ(pc->mem.readString(conv + 0x200, 8), "cdefcdef");
  ASSERT_EQ(move(6, 0, realMode(kBufSeg, 0x200), 0, realMode(kBufSeg, 0x202)), 0);
  EXPECT_EQ(pc->mem.readString(conv + 0x200, 8), "cdcdefcd");
}

TEST_F(XmsTest, RefusedMoves) {
  uint16_t a = allocate(4);
  struct Case {
    const char* what;
    uint32_t length;
    uint16_t srcHandle;
    uint32_t srcOffset;
    uint16_t dstHandle;
    uint32_t dstOffset;
    uint8_t error;
  };
  // The block has 4096 bytes. Offset 4096 is already outside and is an offset error, while 4090 is
  // inside and only 4090 + 16 runs over, a length error. Running past the HMA counts as an offset
  // error, A4h for the source and A6h for the destination.
  const Case cases[] = {
      {"odd length", 3, 0, realMode(kBufSeg, 0), a, 0, 0xA7},
      {"bogus source handle", 2, 0x777, 0, a, 0, 0xA3},
      {"bogus destination handle", 2, a, 0, 0x777, 0, 0xA5},
      {"source offset past the block", 2, a, 4096, 0, realMode(kBufSeg, 0), 0xA4},
      {"destination offset past the block", 2, 0, realMode(kBufSeg, 0), a, 5000, 0xA6},
      {"longer than what follows the offset", 0x10, a, 4090, 0, realMode(kBufSeg, 0), 0xA7},
      {"real-mode memory past the HMA", 0x22, 0, realMode(0xFFFF, 0xFFF0), a, 0, 0xA4},
      {"into real-mode memory past the HMA", 0x22, a, 0, 0, realMode(0xFFFF, 0xFFF0), 0xA6},
  };
  uint32_t conv = uint32_t(kBufSeg) << 4;
  pc->mem.write(conv + 0x100, "untouched", 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(move(c.length, c.srcHandle, c.srcOffset, c.dstHandle, c.dstOffset), c.error);
  }
  // FFFF:FFF0 is 10FFE0h, and 20h bytes from there end at 110000h, where the first block begins.
  // The refused cases above are two bytes longer.
  ASSERT_EQ(move(0x20, 0, realMode(0xFFFF, 0xFFF0), a, 0), 0);  // the last bytes of the HMA
  EXPECT_EQ(pc->mem.readString(conv + 0x100, 9), "untouched");
}

TEST_F(XmsTest, A20StaysOn) {
  struct Case {
    uint8_t function;
    uint16_t ax;
    uint8_t error;
  };
  // Global and local enable, global and local disable: the line cannot be turned off here.
  const Case cases[] = {{0x03, 1, 0}, {0x05, 1, 0}, {0x04, 0, 0x94}, {0x06, 0, 0x94}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.function));
    Regs r = xms(c.function);
    EXPECT_EQ(r.ax, c.ax);
    if (c.error) {
      EXPECT_EQ(r.bl(), c.error);
    }
    // Function 07h reads the line back after each call, so a refused disable is also shown to have
    // changed nothing.
    r = xms(0x07);
    EXPECT_EQ(r.ax, 1);
    EXPECT_EQ(r.bl(), 0);
  }
  EXPECT_EQ(xms(0x01, 0xFFFF).ax, 1);
  // The release succeeds because the HMA was just taken; untaken, it would give 93h.
  EXPECT_EQ(xms(0x02).ax, 1);
}

}  // namespace
