#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/ems_fixture.h"

namespace {

TEST_F(EmsTest, PagesKeepTheirDataAcrossRemaps) {
  uint16_t a = allocate(8);
  uint16_t b = allocate(2);
  // Every logical page of a passes through physical page (i % 4) and gets its own pattern.
  for (uint16_t i = 0; i < 8; ++i) {
    map(a, uint8_t(i % 4), i);
    fillPage(uint8_t(i % 4), uint8_t(i * 31));
  }
  map(b, 0, 1);
  fillPage(0, 200);
  // Back in other physical pages than they were written in.
  for (uint16_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    uint8_t p = uint8_t((i + 1) % 4);
    map(a, p, i);
    EXPECT_TRUE(pageHolds(p, uint8_t(i * 31)));
  }
  map(b, 2, 1);
  EXPECT_TRUE(pageHolds(2, 200));
  // Unmapping keeps the page's data for its next mapping.
  map(b, 2, 0xFFFF);
  map(b, 3, 1);
  EXPECT_TRUE(pageHolds(3, 200));
  // A fresh page is zero.
  map(b, 1, 0);
  EXPECT_EQ(pc->mem.rb(physical(1)), 0);
  EXPECT_EQ(pc->mem.rb(physical(1) + ems::kPageBytes - 1), 0);
}

TEST_F(EmsTest, SavedPageMapComesBackWithItsData) {
  uint16_t a = allocate(8);
  uint16_t kernel = allocate(1);
  for (uint8_t p = 0; p < 4; ++p) {
    map(a, p, p);
    fillPage(p, uint8_t(p + 1));
  }
  ASSERT_EQ(ems(0x4700, 0, kernel).ah(), 0);
  for (uint8_t p = 0; p < 4; ++p) {
    map(a, p, uint16_t(p + 4));
    fillPage(p, uint8_t(p + 100));
  }
  ASSERT_EQ(ems(0x4800, 0, kernel).ah(), 0);
  for (uint8_t p = 0; p < 4; ++p) EXPECT_TRUE(pageHolds(p, uint8_t(p + 1))) << int(p);
  // The save is used up by the restore.
  EXPECT_EQ(ems(0x4800, 0, kernel).ah(), 0x8E);
  for (uint8_t p = 0; p < 4; ++p) map(a, p, uint16_t(p + 4));
  for (uint8_t p = 0; p < 4; ++p) EXPECT_TRUE(pageHolds(p, uint8_t(p + 100))) << int(p);
}

TEST_F(EmsTest, PageMapArraysGetAndSetTheMapping) {
  uint16_t a = allocate(4);
  map(a, 1, 3);
  fillPage(1, 9);
  Regs r = ems(0x4E03);
  ASSERT_EQ(r.ah(), 0);
  uint8_t size = r.al();
  Regs get;
  get.ax = 0x4E00;
  get.es = kBufSeg;
  get.di = 0x200;
  pc->Int(0x67, get);
  ASSERT_EQ(get.ah(), 0);
  map(a, 1, 0);
  map(a, 0, 3);
  // Setting from the array saved before brings logical page 3 back to physical page 1 only.
  pc->mem.move(buffer(0x400), buffer(0x200), size);
  Regs set;
  set.ax = 0x4E01;
  set.ds = kBufSeg;
  set.si = 0x400;
  pc->Int(0x67, set);
  ASSERT_EQ(set.ah(), 0);
  EXPECT_TRUE(pageHolds(1, 9));
  // A corrupt array is refused and changes nothing.
  pc->mem.ww(buffer(0x400), 77);
  pc->mem.ww(buffer(0x402), 0);
  set.ax = 0x4E01;
  pc->Int(0x67, set);
  EXPECT_EQ(set.ah(), 0xA3);
  EXPECT_TRUE(pageHolds(1, 9));
}

TEST_F(EmsTest, PartialPageMapCoversTheListedPagesOnly) {
  uint16_t a = allocate(6);
  for (uint16_t i = 0; i < 4; ++i) {
    map(a, uint8_t(i), i);
    fillPage(uint8_t(i), uint8_t(i * 5 + 1));
  }
  const uint16_t list[] = {2, 0xD000, 0xD800};
  pc->mem.write(buffer(0x100), list, sizeof list);
  Regs save;
  save.ax = 0x4F00;
  save.ds = save.es = kBufSeg;
  save.si = 0x100;
  save.di = 0x200;
  pc->Int(0x67, save);
  ASSERT_EQ(save.ah(), 0);
  Regs size = ems(0x4F02, 2);
  EXPECT_EQ(size.al(), 14);
  map(a, 1, 5);
  map(a, 0, 4);
  map(a, 2, 1);
  Regs restore;
  restore.ax = 0x4F01;
  restore.ds = kBufSeg;
  restore.si = 0x200;
  pc->Int(0x67, restore);
  ASSERT_EQ(restore.ah(), 0);
  EXPECT_TRUE(pageHolds(0, 1));   // logical 0, as saved
  EXPECT_TRUE(pageHolds(2, 11));  // logical 2, as saved
  EXPECT_EQ(pc->mem.rb(physical(1)), 0);  // fresh logical 5: not in the list
  EXPECT_TRUE(pageHolds(3, 16));
  // A segment that is no physical page is refused.
  pc->mem.ww(buffer(0x104), 0xD100);
  save.ax = 0x4F00;
  pc->Int(0x67, save);
  EXPECT_EQ(save.ah(), 0x8B);
}

TEST_F(EmsTest, MapMultipleByNumberOrSegment) {
  uint16_t a = allocate(4);
  for (uint16_t i = 0; i < 4; ++i) {
    map(a, uint8_t(i), i);
    fillPage(uint8_t(i), uint8_t(i * 3));
  }
  // Logical 3 to physical 0 and logical 0 to physical 3 (segment DC00h).
  for (int byNumber = 1; byNumber >= 0; --byNumber) {
    SCOPED_TRACE(byNumber ? "by number" : "by segment");
    uint16_t list[] = {3, uint16_t(byNumber ? 0 : 0xD000), 0, uint16_t(byNumber ? 3 : 0xDC00)};
    pc->mem.write(buffer(0x300), list, sizeof list);
    Regs r;
    r.ax = byNumber ? 0x5000 : 0x5001;
    r.dx = a;
    r.cx = 2;
    r.ds = kBufSeg;
    r.si = 0x300;
    pc->Int(0x67, r);
    ASSERT_EQ(r.ah(), 0);
    EXPECT_TRUE(pageHolds(0, 9));
    EXPECT_TRUE(pageHolds(3, 0));
  }
  // A segment that is no physical page maps nothing.
  uint16_t bad[] = {1, 0xD000, 2, 0xD100};
  pc->mem.write(buffer(0x300), bad, sizeof bad);
  Regs r;
  r.ax = 0x5001;
  r.dx = a;
  r.cx = 2;
  r.ds = kBufSeg;
  r.si = 0x300;
  pc->Int(0x67, r);
  EXPECT_EQ(r.ah(), 0x8B);
  EXPECT_TRUE(pageHolds(0, 9));
}

TEST_F(EmsTest, ReallocationKeepsTheKeptPagesAndUnmapsTheRest) {
  uint16_t a = allocate(4);
  map(a, 0, 1);
  fillPage(0, 11);
  map(a, 1, 3);
  fillPage(1, 33);
  ASSERT_EQ(ems(0x5100, 2, a).ah(), 0);
  EXPECT_EQ(ems(0x4400 | 2, 3, a).ah(), 0x8A);
  ASSERT_EQ(ems(0x5100, 6, a).ah(), 0);
  map(a, 2, 1);
  EXPECT_TRUE(pageHolds(2, 11));
  map(a, 3, 3);  // grown again: a fresh page, not the old one
  EXPECT_EQ(pc->mem.rb(physical(3)), 0);
  // Released, its pages no longer show through the frame's mapping.
  ASSERT_EQ(ems(0x4500, 0, a).ah(), 0);
  Regs get;
  get.ax = 0x4E00;
  get.es = kBufSeg;
  get.di = 0;
  pc->Int(0x67, get);
  for (uint16_t p = 0; p < 4; ++p) EXPECT_EQ(pc->mem.rw(buffer(p * 4)), 0xFFFF) << p;
}

// The exchange the swapping does: a region of conventional memory changes places with the
// pages, four at a time through the frame.
TEST_F(EmsTest, RegionExchangedThroughTheFrame) {
  constexpr uint32_t kRegion = 0x10000;
  constexpr uint32_t kBytes = 5 * ems::kPageBytes + 100;
  uint16_t a = allocate(6);
  auto exchange = [&] {
    for (uint32_t done = 0; done < kBytes; done += 4 * ems::kPageBytes) {
      uint16_t first = uint16_t(done / ems::kPageBytes);
      for (uint8_t p = 0; p < 4; ++p) map(a, p, first + p < 6 ? uint16_t(first + p) : ems::kUnmapped);
      uint32_t n = std::min<uint32_t>(kBytes - done, 4 * ems::kPageBytes);
      for (uint32_t i = 0; i < n; ++i) {
        uint8_t x = pc->mem.rb(kRegion + done + i);
        pc->mem.wb(kRegion + done + i, pc->mem.rb(kFrame + i));
        pc->mem.wb(kFrame + i, x);
      }
    }
  };
  for (uint32_t i = 0; i < kBytes; ++i) pc->mem.wb(kRegion + i, uint8_t(i % 251));
  exchange();
  for (uint32_t i = 0; i < kBytes; ++i) pc->mem.wb(kRegion + i, uint8_t(i % 13));
  exchange();
  for (uint32_t i = 0; i < kBytes; ++i) ASSERT_EQ(pc->mem.rb(kRegion + i), i % 251) << i;
  exchange();
  for (uint32_t i = 0; i < kBytes; ++i) ASSERT_EQ(pc->mem.rb(kRegion + i), i % 13) << i;
}

}  // namespace
