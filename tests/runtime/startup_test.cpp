#include <cstring>

#include "dos_fixture.h"
#include "runtime/far_heap.h"

namespace {

using StartUpTest = DosProgramTest;

constexpr uint16_t kDataBytes = 0x2000;
constexpr uint16_t kInitialised = 0x100;

TEST_F(StartUpTest, LaysOutTheProgramAndCallsMain) {
  // A first program leaves its block full of garbage for the next one.
  // A first program of the same size leaves its block full of garbage for the next one.
  run(describe("DIRTY.EXE", [](rt::Program& p) {
    uint32_t from = p.data(sizeof(rt::RuntimeData)).linear();
    uint32_t to = FarPtr(uint16_t(p.psp() + p.rt().programSize), 0).linear();
    p.mem().fill(from, 0xAA, to - from);
    return 0;
  }, kDataBytes));

  struct Seen {
    uint16_t psp, currentPsp, codeSeg, dataSeg, programSize, blockSize, ss, sp;
    bool zeroed, loaded;
  } seen{};
  rt::ProgramDescriptor d = describe("LAYOUT.EXE", [&](rt::Program& p) {
    Regs r;
    r.ax = 0x6200;
    p.pc().Int(0x21, r);
    seen = {p.psp(), r.bx, p.codeSeg(), p.dataSeg(), p.rt().programSize,
            p.mem().rw(FarPtr(uint16_t(p.psp() - 1), 3)), p.pc().ss, p.pc().sp, true, true};
    for (uint32_t i = kInitialised; i < kDataBytes; ++i) {
      seen.zeroed = seen.zeroed && p.mem().rb(p.data(uint16_t(i))) == 0;
    }
    seen.loaded = p.mem().rb(p.data(kInitialised - 1)) == 0x5A && p.rt().stackSize == 2048;
    return 7;
  }, kDataBytes);
  d.codeBytes = 0x50;  // 70h bytes with the run time's: 7 paragraphs
  d.initialisedBytes = kInitialised;
  d.loadData = [](Memory& m, uint16_t seg) { m.wb(FarPtr(seg, kInitialised - 1), 0x5A); };
  EXPECT_EQ(run(d), 7);

  EXPECT_EQ(seen.psp, seen.currentPsp);
  EXPECT_EQ(seen.codeSeg, seen.psp + 0x10);
  EXPECT_EQ(seen.dataSeg, seen.psp + 0x10 + 7);
  uint16_t needed = (kDataBytes + 2048) / 16 + 1;
  EXPECT_EQ(seen.programSize, 0x10 + 7 + needed);
  EXPECT_EQ(seen.blockSize, seen.programSize);  // the block was shrunk to the program
  EXPECT_EQ(seen.ss, seen.dataSeg);
  EXPECT_EQ(seen.sp, needed * 16);
  EXPECT_TRUE(seen.zeroed);
  EXPECT_TRUE(seen.loaded);
}

TEST_F(StartUpTest, TooLittleMemoryEndsWithCode3) {
  const uint16_t needed = (kDataBytes + 4096) / 16 + 1;
  const uint16_t program = 0x10 + 6 + needed;  // PSP, code area, data and stack
  struct Case {
    uint16_t free;
    int code;
  } cases[] = {{program, 9}, {uint16_t(program - 1), 3}, {0x20, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.free);
    uint16_t filler = giveProgram("BIG.EXE", c.free);
    host.clearOutput();
    bool ran = false;
    int code = run(describe("BIG.EXE", [&](rt::Program&) {
      ran = true;
      return 9;
    }, kDataBytes, 4096));
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(ran, c.code == 9);
    EXPECT_EQ(host.output(), c.code == 3 ? "Abnormal program termination\r\n" : "");
    release(filler);
  }
}

// The editor's heap: all free paragraphs, less 1000h for swap method 4, limited by HeapLimit.
TEST_F(StartUpTest, HeapInsideTheProgramBlock) {
  const uint16_t program = 0x10 + 6 + (sizeof(rt::RuntimeData) + 2048) / 16 + 1;
  struct Case {
    uint16_t available;  // free paragraphs behind the program
    uint16_t limit;
    uint8_t swapMethod;
    int heap;  // -1: failure
  } cases[] = {
      {0x3000, 0, 0, 0x3000},       // no limit: everything
      {0x3000, 100, 0, 0x240},      // a small limit counts as 576
      {0x3000, 0x800, 0, 0x800},
      {0x3000, 0x3000, 0, 0x3000},
      {0x3000, 0x3001, 0, 0x3000},  // a limit above what there is
      {0x3000, 0, 4, 0x2000},       // 64 KB stay free for the whole editor
      {0x3000, 0x800, 4, 0x800},
      {0x1240, 0, 4, 0x240},
      {0x123F, 0, 4, -1},
      {0x0F00, 0, 4, -1},           // below 0 after the deduction
      {0x240, 0, 0, 0x240},
      {0x23F, 0, 0, -1},
      {0x23F, 100, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.available << " limit " << c.limit
                                      << " swap " << int(c.swapMethod));
    uint16_t filler = giveProgram("HEAP.EXE", uint16_t(program + c.available));
    struct {
      uint16_t result, heapSize, heapStart, blockSize, psp, programSize;
      uint32_t total;
    } seen{};
    run(describe("HEAP.EXE", [&](rt::Program& p) {
      seen.result = rt::FarHeapInit(p, c.limit, c.swapMethod);
      seen.heapSize = p.rt().heapSize;
      seen.heapStart = p.rt().heapStart;
      seen.blockSize = p.mem().rw(FarPtr(uint16_t(p.psp() - 1), 3));
      seen.psp = p.psp();
      seen.programSize = p.rt().programSize;
      seen.total = seen.result == 0 ? rt::FarTotal(p) : 0;
      return 0;
    }));
    release(filler);
    EXPECT_EQ(seen.programSize, program);
    if (c.heap < 0) {
      EXPECT_NE(seen.result, 0);
      EXPECT_EQ(seen.blockSize, program);
      continue;
    }
    EXPECT_EQ(seen.result, 0);
    EXPECT_EQ(seen.heapSize, c.heap);
    EXPECT_EQ(seen.heapStart, seen.psp + program);
    EXPECT_EQ(seen.blockSize, program + c.heap);
    EXPECT_EQ(seen.total, uint32_t(c.heap) * 16);
  }
}

TEST_F(StartUpTest, HeapInABlockOfItsOwn) {
  struct Case {
    uint16_t reserve;
    uint16_t free;  // the largest block once the program is in
    uint16_t heap;
  } cases[] = {{0, 0x3000, 0x3000}, {0x800, 0x3000, 0x2800}, {0x2000, 0x3000, 0x3000},
               {0x1FFF, 0x3000, 0x1001}, {0x1FFE, 0x3000, 0x1002}, {0, 0x800, 0x800}};
  const uint16_t program = 0x10 + 6 + (sizeof(rt::RuntimeData) + 2048) / 16 + 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reserve);
    // The program's block, then the heap's with its header.
    uint16_t filler = giveProgram("HEAP2.EXE", uint16_t(program + 1 + c.free));
    uint16_t result = 1, heap = 0;
    uint32_t largest = 0;
    run(describe("HEAP2.EXE", [&](rt::Program& p) {
      result = rt::FarHeapInit(p, c.reserve);
      heap = p.rt().heapSize;
      largest = rt::FarLargest(p);
      return 0;
    }));
    release(filler);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(heap, c.heap);
    EXPECT_EQ(largest, uint32_t(c.heap) * 16);
  }
}

TEST_F(StartUpTest, HeapInABlockOfItsOwnRefusesAnEmptyBlock) {
  // Behind the shrunk program DOS keeps a free block of no paragraphs: a heap there would
  // write its free-block header into memory that is not its own.
  const uint16_t program = 0x10 + 6 + (sizeof(rt::RuntimeData) + 2048) / 16 + 1;
  uint16_t filler = giveProgram("HEAP3.EXE", uint16_t(program + 1));
  uint16_t result = 0, largest = 0xFFFF;
  run(describe("HEAP3.EXE", [&](rt::Program& p) {
    Regs r;
    r.ax = 0x4800;
    r.bx = 0xFFFF;
    p.pc().Int(0x21, r);
    largest = r.bx;
    result = rt::FarHeapInit(p, 0);
    return 0;
  }));
  EXPECT_EQ(largest, 0);
  EXPECT_EQ(result, dos::kErrInsufficientMemory);
  release(filler);
}

}  // namespace
