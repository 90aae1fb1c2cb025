/*
 * Checks DOS memory management through INT 21h functions 48h, 49h, 4Ah and 58h by comparing the
 * chain of memory blocks that a series of calls leaves behind. Each block has a header of one
 * paragraph just below the segment a program gets, and most expected numbers follow from that
 * extra paragraph. Free neighbours stay separate until a later call walks the chain. The
 * table-driven tests boot again for each case, since blocks and the strategy would otherwise carry
 * over.
 */
#include <vector>

#include "tests/platform/dos_proc_fixture.h"

namespace {

using DosMemoryTest = DosProcTest;

struct Op {
  char kind;  // 'A' allocate, 'F' free, 'R' resize
  // Index into the test's table of segments. 'A' stores its result there and 'F' and 'R' read it,
  // so a slot must be allocated before it is freed or resized.
  int slot;
  uint16_t paragraphs = 0;
  // 0 means the call must succeed; otherwise the code expected in AX with carry set.
  uint16_t error = 0;
  uint16_t bx = 0;  // on error 8: the largest size offered
};

struct Sequence {
  const char* what;
  std::vector<Op> ops;
  // U is a used block and F a free one, with sizes in hexadecimal; the closing F* leaves the size
  // of the remaining memory open.
  const char* chain;
};

TEST_F(DosMemoryTest, SequencesShapeTheChain) {
  // Sizes leave out the headers, so joining gains a paragraph and splitting costs one. Free blocks
  // of 10h and 20h join to 31h, and taking 5 leaves 31h - 5 - 1 = 2Bh. The failed growth offers
  // 10h + 1 + 5 + 1 + 6 = 1Dh and still leaves the free blocks joined as 5 + 1 + 6 = Ch.
  const Sequence cases[] = {
      {"allocations split the free block", {{'A', 0, 0x10}, {'A', 1, 0x20}}, "U10 U20 F*"},
      {"freeing does not join",
       {{'A', 0, 0x10}, {'A', 1, 0x20}, {'A', 2, 0x30}, {'F', 0}, {'F', 1}},
       "F10 F20 U30 F*"},
      {"the next allocation joins the freed neighbours",
       {{'A', 0, 0x10}, {'A', 1, 0x20}, {'A', 2, 0x30}, {'F', 0}, {'F', 1}, {'A', 3, 5}},
       "U5 F2B U30 F*"},
      {"shrinking splits off a free block", {{'A', 0, 0x40}, {'A', 1, 0x10}, {'R', 0, 0x10}},
       "U10 F2F U10 F*"},
      {"growing takes from the free block behind",
       {{'A', 0, 0x10}, {'A', 1, 0x20}, {'A', 2, 0x10}, {'F', 1}, {'R', 0, 0x25}},
       "U25 FB U10 F*"},
      {"growing to the exact room leaves no free block",
       {{'A', 0, 0x10}, {'A', 1, 5}, {'A', 2, 0x10}, {'F', 1}, {'R', 0, 0x16}}, "U16 U10 F*"},
      {"one paragraph left over becomes an empty free block",
       {{'A', 0, 0x10}, {'A', 1, 5}, {'A', 2, 0x10}, {'F', 1}, {'R', 0, 0x15}},
       "U15 F0 U10 F*"},
      {"the last block grows into the rest of memory", {{'A', 0, 0x10}, {'R', 0, 0x100}},
       "U100 F*"},
      {"a failed growth offers the block and the joined free blocks behind",
       {{'A', 0, 0x10},
        {'A', 1, 5},
        {'A', 2, 6},
        {'A', 3, 0x10},
        {'F', 1},
        {'F', 2},
        {'R', 0, 0xFFFF, 8, 0x1D}},
       "U10 FC U10 F*"},
      {"a used block behind stops the growth",
       {{'A', 0, 0x10}, {'A', 1, 5}, {'R', 0, 0x11, 8, 0x10}}, "U10 U5 F*"},
      {"shrinking joins the rest with the free block behind",
       {{'A', 0, 0x20}, {'A', 1, 0x10}, {'A', 2, 0x10}, {'F', 1}, {'R', 0, 0x10}},
       "U10 F20 U10 F*"},
  };
  for (const Sequence& c : cases) {
    SCOPED_TRACE(c.what);
    boot();
    uint16_t start = firstUserMcb();
    std::vector<uint16_t> seg(8);
    for (const Op& op : c.ops) {
      Regs r;
      if (op.kind == 'A') r = int21(0x4800, op.paragraphs);
      if (op.kind == 'F') r = int21(0x4900, 0, seg[op.slot]);
      if (op.kind == 'R') r = int21(0x4A00, op.paragraphs, seg[op.slot]);
      ASSERT_EQ(r.cf, op.error != 0) << op.kind << op.slot;
      if (op.error) {
        EXPECT_EQ(r.ax, op.error);
        EXPECT_EQ(r.bx, op.bx);
      } else if (op.kind == 'A') {
        seg[op.slot] = r.ax;
        EXPECT_EQ(arena().owner(uint16_t(r.ax - 1)), root());
      }
    }
    EXPECT_EQ(chain(start), c.chain);
  }
}

TEST_F(DosMemoryTest, FailedAllocationReportsTheLargestBlock) {
  Regs r = int21(0x4800, 0xFFFF);
  ASSERT_TRUE(r.cf);
  EXPECT_EQ(r.ax, 8);
  uint16_t largest = r.bx;
  uint16_t start = firstUserMcb();
  EXPECT_EQ(largest, arena().size(start));

  // Holes of 20h and 30h that join to 51h once DOS walks the chain.
  uint16_t a = int21(0x4800, 0x20).ax;
  uint16_t b = int21(0x4800, 0x30).ax;
  // The two blocks and their headers take 20h + 1 + 30h + 1 = 52h. The paragraph left over becomes
  // the header of an empty free block, so the joined hole will be the largest.
  ASSERT_FALSE(int21(0x4800, uint16_t(largest - 0x52 - 1)).cf);  // all but 1 paragraph
  int21(0x4900, 0, a);
  int21(0x4900, 0, b);
  r = int21(0x4800, 0x60);
  EXPECT_TRUE(r.cf);
  EXPECT_EQ(r.ax, 8);
  EXPECT_EQ(r.bx, 0x51);
  r = int21(0x4800, 0x51);
  ASSERT_FALSE(r.cf);
  EXPECT_EQ(r.ax, a);
  // With the hole used up only the empty block is free, so the size offered is 0.
  EXPECT_EQ(int21(0x4800, 1).bx, 0);
}

TEST_F(DosMemoryTest, StrategiesChooseTheBlock) {
  struct Case {
    uint16_t strategy;
    int expect;  // 0 the first hole, 1 the best hole, 2 the top of memory
  };
  // The request for 8 paragraphs fits both holes, so the strategy alone decides. 40h and 81h must
  // choose like 0 and 1, yet read back unchanged.
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {0x40, 0}, {0x81, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strategy);
    boot();
    // Holes of 30h and 10h paragraphs, separated by used blocks, then the rest.
    uint16_t h0 = int21(0x4800, 0x30).ax;
    // A used block between the holes keeps a later walk from joining them.
    int21(0x4800, 1);
    uint16_t h1 = int21(0x4800, 0x10).ax;
    int21(0x4800, 1);
    int21(0x4900, 0, h0);
    int21(0x4900, 0, h1);
    ASSERT_FALSE(int21(0x5801, c.strategy).cf);
    EXPECT_EQ(int21(0x5800).ax, c.strategy);
    Regs r = int21(0x4800, 8);
    ASSERT_FALSE(r.cf);
    // Strategy 2 cuts from the upper end of the last free block, so the 8 paragraphs end at the
    // top of conventional memory.
    uint16_t want[] = {h0, h1, uint16_t(pcmap::kConventionalTop - 8)};
    EXPECT_EQ(r.ax, want[c.expect]);
    EXPECT_EQ(arena().size(uint16_t(r.ax - 1)), 8);
  }
  Regs bad = int21(0x5801, 3);
  EXPECT_TRUE(bad.cf);
  EXPECT_EQ(bad.ax, 1);
}

TEST_F(DosMemoryTest, BadBlocksAndBrokenChains) {
  uint16_t a = int21(0x4800, 0x10).ax;
  uint16_t b = int21(0x4800, 0x10).ax;
  // Not a block: no header in front.
  for (uint16_t ah : {0x4900, 0x4A00}) {
    // a + 4 lies inside the block at a, so the paragraph before it is the program's data. The loop
    // variable holds all of AX.
    Regs r = int21(ah, 1, uint16_t(a + 4));
    EXPECT_TRUE(r.cf);
    EXPECT_EQ(r.ax, 9) << std::hex << ah;
  }
  // A header overwritten by a program: walks fail with 7.
  mem().wb(uint32_t(b - 1) * 16, 'X');
  Regs r = int21(0x4800, 1);
  EXPECT_TRUE(r.cf);
  EXPECT_EQ(r.ax, 7);
  // Growing a has to look at the block behind it, which is b with its spoiled header.
  r = int21(0x4A00, 0x20, a);
  EXPECT_TRUE(r.cf);
  EXPECT_EQ(r.ax, 7);
}

}  // namespace
