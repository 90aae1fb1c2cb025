#include "runtime/far_heap.h"

#include <utility>
#include <vector>

#include "program_fixture.h"

namespace {

constexpr uint16_t kHeapSeg = 0x2000;
constexpr uint32_t kHeapBase = uint32_t(kHeapSeg) << 4;

class FarHeapTest : public BareProgramTest {
 protected:
  void format(uint16_t paragraphs) { rt::FarHeapFormat(program, kHeapSeg, paragraphs); }

  FarPtr alloc(uint32_t bytes) {
    FarPtr p = rt::FarAlloc(program, bytes);
    EXPECT_LT(p.off, 16) << "not normalised";
    return p;
  }
  uint32_t at(uint32_t offset) const { return kHeapBase + offset; }

  // The free list as (offset in the heap, size in bytes).
  std::vector<std::pair<uint32_t, uint32_t>> freeList() {
    std::vector<std::pair<uint32_t, uint32_t>> blocks;
    for (FarPtr b = program.rt().heapHead; !b.isNull() && blocks.size() < 100;
         b = pc.mem.rfar(b.linear() + rt::kFreeNext)) {
      EXPECT_LT(b.off, 16);
      uint32_t size = uint32_t(pc.mem.rw(b.linear() + rt::kFreeParagraphs)) * 16 +
                      pc.mem.rw(b.linear() + rt::kFreeBytes);
      blocks.emplace_back(b.linear() - kHeapBase, size);
    }
    return blocks;
  }
  using List = std::vector<std::pair<uint32_t, uint32_t>>;
};

TEST_F(FarHeapTest, RequestsGrowToEightByteUnits) {
  struct Case {
    uint32_t request, taken;
  } cases[] = {{0, 8}, {1, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 24}, {4000, 4000}, {4001, 4008}};
  for (const Case& c : cases) {
    format(0x200);
    FarPtr first = alloc(c.request);
    FarPtr second = alloc(1);
    EXPECT_EQ(first.linear(), at(0)) << c.request;
    EXPECT_EQ(second.linear() - first.linear(), c.taken) << c.request;
    EXPECT_EQ(freeList(), (List{{c.taken + 8, 0x2000 - c.taken - 8}})) << c.request;
  }
}

TEST_F(FarHeapTest, SplitLeavesTheRestInPlaceOfTheBlock) {
  format(4);  // 64 bytes
  FarPtr a = alloc(24);
  EXPECT_EQ(a, FarPtr(kHeapSeg, 0));
  EXPECT_EQ(freeList(), (List{{24, 40}}));
  // The header of the rest: next 0:0, bytes 8, paragraphs 2.
  EXPECT_EQ(pc.mem.rfar(at(24)), FarPtr());
  EXPECT_EQ(pc.mem.rw(at(24) + rt::kFreeBytes), 8);
  EXPECT_EQ(pc.mem.rw(at(24) + rt::kFreeParagraphs), 2);
  // An exact fit unlinks the block; then nothing fits.
  EXPECT_EQ(alloc(40).linear(), at(24));
  EXPECT_EQ(freeList(), List{});
  EXPECT_TRUE(rt::FarAlloc(program, 1).isNull());
}

TEST_F(FarHeapTest, RequestsBeyondAnyHeapFail) {
  format(0x10);
  for (uint32_t bytes : {0x100000u, 0xFFFFFFF9u, 0xFFFFFFFFu}) {
    EXPECT_TRUE(rt::FarAlloc(program, bytes).isNull()) << bytes;
    EXPECT_EQ(freeList(), (List{{0, 256}})) << bytes;
  }
}

TEST_F(FarHeapTest, FirstFitInAddressOrder) {
  format(0x10);  // 256 bytes
  FarPtr a = alloc(32), b = alloc(16), c = alloc(64), d = alloc(16);
  (void)b;
  (void)d;
  rt::FarFree(program, c, 64);
  rt::FarFree(program, a, 32);
  EXPECT_EQ(freeList(), (List{{0, 32}, {48, 64}, {128, 128}}));
  // 40 bytes skip the 32-byte hole and split the 64-byte one, though a larger block follows.
  EXPECT_EQ(alloc(40).linear(), at(48));
  EXPECT_EQ(freeList(), (List{{0, 32}, {88, 24}, {128, 128}}));
  EXPECT_EQ(alloc(16).linear(), at(0));
  EXPECT_EQ(freeList(), (List{{16, 16}, {88, 24}, {128, 128}}));
  // An exact fit in the middle of the list, then at its head.
  EXPECT_EQ(alloc(24).linear(), at(88));
  EXPECT_EQ(freeList(), (List{{16, 16}, {128, 128}}));
  EXPECT_EQ(alloc(16).linear(), at(16));
  EXPECT_EQ(freeList(), (List{{128, 128}}));
  EXPECT_EQ(alloc(200).isNull(), true);
}

TEST_F(FarHeapTest, FreeingMergesWithEitherNeighbour) {
  // Blocks A, B, C of 24 bytes, then D (24) keeps the tail apart.
  struct Case {
    const char* name;
    std::vector<int> order;  // indexes into A, B, C
    List expected;
  } cases[] = {
      {"A then B", {0, 1}, {{0, 48}, {96, 160}}},
      {"B then A", {1, 0}, {{0, 48}, {96, 160}}},
      {"B then C", {1, 2}, {{24, 48}, {96, 160}}},
      {"C then B", {2, 1}, {{24, 48}, {96, 160}}},
      {"A, C, then B between them", {0, 2, 1}, {{0, 72}, {96, 160}}},
      {"C, A, then B", {2, 0, 1}, {{0, 72}, {96, 160}}},
      {"A and C apart", {2, 0}, {{0, 24}, {48, 24}, {96, 160}}},
  };
  for (const Case& c : cases) {
    format(0x10);
    FarPtr blocks[3] = {alloc(24), alloc(24), alloc(24)};
    alloc(24);
    for (int i : c.order) rt::FarFree(program, blocks[i], 24);
    EXPECT_EQ(freeList(), c.expected) << c.name;
  }
}

TEST_F(FarHeapTest, FreeingMergesWithTheTail) {
  format(0x10);
  FarPtr a = alloc(100);  // 104 taken
  FarPtr b = alloc(8);
  rt::FarFree(program, b, 8);
  EXPECT_EQ(freeList(), (List{{104, 152}}));
  rt::FarFree(program, a, 100);
  EXPECT_EQ(freeList(), (List{{0, 256}}));
  // The whole heap is one block again.
  EXPECT_EQ(alloc(256).linear(), at(0));
}

TEST_F(FarHeapTest, StatisticsInWholeParagraphs) {
  format(0x10);
  EXPECT_EQ(rt::FarLargest(program), 256u);
  EXPECT_EQ(rt::FarTotal(program), 256u);
  FarPtr a = alloc(8), b = alloc(8), c = alloc(8), d = alloc(8);
  (void)b;
  (void)d;
  // The cached values were stale after the allocations.
  EXPECT_EQ(rt::FarLargest(program), 224u);
  EXPECT_EQ(rt::FarTotal(program), 224u);
  rt::FarFree(program, a, 8);
  rt::FarFree(program, c, 8);
  // Two 8-byte holes carry into one paragraph of the total; the largest counts paragraphs.
  EXPECT_EQ(rt::FarTotal(program), 240u);
  EXPECT_EQ(rt::FarLargest(program), 224u);
  alloc(224);
  EXPECT_EQ(rt::FarLargest(program), 0u);
  EXPECT_EQ(rt::FarTotal(program), 16u);
}

}  // namespace
