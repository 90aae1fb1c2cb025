/*
 * Checks that the little-endian field types can be laid over Memory at odd addresses, agree with
 * its own accessors in both directions, and wrap like plain integers.
 */
#include "platform/little_endian.h"

#include <gtest/gtest.h>

#include "platform/memory.h"

namespace {

// A structure laid over memory at an odd address, its fields at odd offsets.
struct Record {
  uint8_t kind;
  Le16 count;
  LeS16 delta;
  Le32 size;
  FarPtr next;
};
// No padding: 1 + 2 + 2 + 4 + 4 = 13. With the record at 1001h, size therefore lies at 1006h.
static_assert(alignof(Record) == 1 && sizeof(Record) == 13);

TEST(LittleEndianTest, FieldsAtOddAddressesHoldTheBytesMemoryReads) {
  Memory m;
  Record* r = m.as<Record>(0x1001);
  r->count = 0x1234;
  r->delta = -2;
  r->size = 0xA1B2C3D4;
  r->next = FarPtr(0xB800, 0x0010);
  EXPECT_EQ(m.rw(0x1002), 0x1234);
  EXPECT_EQ(m.rb(0x1002), 0x34);
  EXPECT_EQ(m.rw(0x1004), 0xFFFE);
  EXPECT_EQ(m.rd(0x1006), 0xA1B2C3D4u);
  EXPECT_EQ(m.rfar(0x100A), FarPtr(0xB800, 0x0010));
  m.ww(0x1002, 0xBEEF);
  EXPECT_EQ(r->count, 0xBEEF);
  EXPECT_EQ(r->delta, -2);
}

TEST(LittleEndianTest, OperatorsWrapAsTheIntegerDoes) {
  Le16 u{0xFFFF};
  EXPECT_EQ(u++, 0xFFFF);
  EXPECT_EQ(u, 0);
  --u;
  EXPECT_EQ(u, 0xFFFF);
  u += 3;
  EXPECT_EQ(u, 2);
  u -= 5;
  EXPECT_EQ(u, 0xFFFD);
  u &= 0x0F0F;
  u |= 0x1000;
  u ^= 0x0001;
  EXPECT_EQ(u, 0x1F0C);
  u <<= 4;
  EXPECT_EQ(u, 0xF0C0);
  u >>= 8;
  // F0h is 240: times 3 is 720, halved 360, modulo 100 leaves 60.
  u *= 3;
  u /= 2;
  u %= 100;
  EXPECT_EQ(u, 60);
  LeS16 s{-32768};
  --s;
  EXPECT_EQ(s, 32767);
  s >>= 14;
  EXPECT_EQ(s, 1);
}

}  // namespace
