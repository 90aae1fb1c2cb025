/*
 * Tests INT 67h function 57h, which moves or exchanges bytes between conventional and expanded
 * memory without the caller mapping pages. EmsMoveTest writes a Region into the PC's memory, makes
 * the call and returns the status from AH, while its text helpers place and read the bytes.
 * Results in expanded memory are checked by mapping the pages into the frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/ems_fixture.h"

namespace {

// The 18-byte request of function 57h at the fixture's buffer.
struct Region {
  uint32_t length;
  // 0 is conventional memory and 1 expanded; it decides whether srcSegOrPage is a segment or a
  // logical page. The same holds for the destination.
  uint8_t srcType;
  uint16_t srcHandle, srcOffset, srcSegOrPage;
  uint8_t dstType;
  uint16_t dstHandle, dstOffset, dstSegOrPage;
};

class EmsMoveTest : public EmsTest {
 protected:
  // Fields are written one by one at packed offsets, because the compiler pads the struct after
  // each type byte and a plain copy would not match the 18-byte layout.
  uint8_t move(const Region& m, bool exchange = false) {
    uint32_t at = buffer();
    pc->mem.wd(at, m.length);
    pc->mem.wb(at + 4, m.srcType);
    pc->mem.ww(at + 5, m.srcHandle);
    pc->mem.ww(at + 7, m.srcOffset);
    pc->mem.ww(at + 9, m.srcSegOrPage);
    pc->mem.wb(at + 11, m.dstType);
    pc->mem.ww(at + 12, m.dstHandle);
    pc->mem.ww(at + 14, m.dstOffset);
    pc->mem.ww(at + 16, m.dstSegOrPage);
    Regs r;
    r.ax = exchange ? 0x5701 : 0x5700;
    r.ds = kBufSeg;
    r.si = 0;
    pc->Int(0x67, r);
    return r.ah();
  }
  // No terminating zero is written, so a short text changes only its own bytes.
  void text(uint32_t lin, const std::string& s) { pc->mem.write(lin, s.data(), s.size()); }
  std::string text(uint32_t lin, size_t n) const {
    std::string s(n, '\0');
    pc->mem.read(lin, s.data(), n);
    return s;
  }
};

constexpr uint16_t kConvSeg = 0x3000;
constexpr uint32_t kConv = 0x30000;

TEST_F(EmsMoveTest, MovesAndExchangesAcrossPageBoundaries) {
  uint16_t h = allocate(3);
  text(kConv, "across the page line");
  // 20 bytes to logical page 0 offset 3FF6h: the last 10 land on page 1.
  ASSERT_EQ(move({20, 0, 0, 0, kConvSeg, 1, h, 0x3FF6, 0}), 0);
  map(h, 0, 0);
  map(h, 1, 1);
  EXPECT_EQ(text(kFrame + 0x3FF6, 20), "across the page line");
  // The mapped pages see a move made behind them, and it goes back unchanged.
  text(kFrame + 0x3FF6, "ACROSS");
  ASSERT_EQ(move({20, 1, h, 0x3FF6, 0, 0, 0, 0x10, kConvSeg}), 0);
  EXPECT_EQ(text(kConv + 0x10, 20), "ACROSS the page line");
  text(kConv + 0x40, "swapped!");
  ASSERT_EQ(move({8, 0, 0, 0x40, kConvSeg, 1, h, 0, 2}, true), 0);
  // Page 2 was never written and a fresh page is zero, so the exchange brings back zeros.
  EXPECT_EQ(text(kConv + 0x40, 8), std::string(8, '\0'));
  map(h, 2, 2);
  EXPECT_EQ(text(kFrame + 2 * ems::kPageBytes, 8), "swapped!");
}

TEST_F(EmsMoveTest, OverlapWithinAHandleMovesAsThroughABuffer) {
  uint16_t h = allocate(1);
  map(h, 0, 0);
  text(kFrame, "abcdefgh");
  map(h, 0, ems::kUnmapped);
  // 92h reports a move that was done although the ranges overlap. abcdefgh first becomes ababcdef;
  // then cdef from offset 4 goes to offset 1 and gives acdefdef. The first move has to copy from
  // the end and the second from the start, so both directions are covered.
  EXPECT_EQ(move({6, 1, h, 0, 0, 1, h, 2, 0}), 0x92);
  EXPECT_EQ(move({4, 1, h, 4, 0, 1, h, 1, 0}), 0x92);
  map(h, 0, 0);
  EXPECT_EQ(text(kFrame, 8), "acdefdef");
  // Offsets 2 and 3 would belong to both sides of the exchange, so it is refused.
  EXPECT_EQ(move({4, 1, h, 0, 0, 1, h, 2, 0}, true), 0x97);
}

TEST_F(EmsMoveTest, RefusedRequests) {
  uint16_t h = allocate(2);
  struct Case {
    const char* what;
    Region m;
    uint8_t status;
  };
  // Page 1 has 8 bytes left from 3FF8h, so a length of 10h runs past the handle; 100001h is 1 MB
  // and one byte.
  const Case cases[] = {
      {"closed handle", {2, 0, 0, 0, kConvSeg, 1, 77, 0, 0}, 0x83},
      {"logical page beyond", {2, 0, 0, 0, kConvSeg, 1, h, 0, 2}, 0x8A},
      {"offset beyond a page", {2, 1, h, 0x4000, 0, 0, 0, 0, kConvSeg}, 0x95},
      {"length beyond the handle", {0x10, 1, h, 0x3FF8, 1, 0, 0, 0, kConvSeg}, 0x93},
      {"longer than 1 MB", {0x100001, 0, 0, 0, kConvSeg, 1, h, 0, 0}, 0x96},
      {"conventional past 1 MB", {0x20, 0, 0, 0xFFF0, 0xFFFF, 1, h, 0, 0}, 0xA2},
      {"unknown memory type", {2, 2, 0, 0, kConvSeg, 1, h, 0, 0}, 0x98},
      {"onto a mapped frame page", {2, 1, h, 0, 1, 0, 0, 0x10, 0xD000}, 0x94},
  };
  // Puts logical page 0 at D000h, the destination of the last case.
  map(h, 0, 0);
  text(kConv, "kept");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(move(c.m), c.status);
  }
  // Some refused requests name kConv as destination, so a refusal must come before any byte is
  // written.
  EXPECT_EQ(text(kConv, 4), "kept");
}

}  // namespace
