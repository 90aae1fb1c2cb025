#pragma once
// A PC with an XMS driver over a multiplex handler of its own, and helpers to call the
// driver's entry the way programs find it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/headless_host.h"
#include "platform/pc.h"
#include "platform/xms/xms.h"

class XmsTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kSizeKb = 1024;
  static constexpr uint16_t kBufSeg = 0x2000;

  void SetUp() override { boot(kSizeKb); }
  void boot(uint32_t kb) {
    pc = std::make_unique<Pc>(host);
    multiplexCalls.clear();
    // What was on INT 2Fh before the driver: it records what reaches it.
    CodeArea code{0x0100, 0, 0x10};
    pc->setVector(0x2F, pc->defineRoutine(code, kIretCode, [this](Regs& r) {
      multiplexCalls.push_back(r.ax);
      r.bx = 0x5A5A;
    }));
    xms::install(*pc, kb);
    Regs r;
    r.ax = 0x4310;
    pc->Int(0x2F, r);
    entry = FarPtr(r.es, r.bx);
  }

  Regs xms(uint8_t function, uint16_t dx = 0, uint16_t bx = 0) {
    Regs r;
    r.ax = uint16_t(function << 8);
    r.bx = bx;
    r.dx = dx;
    r.ds = kBufSeg;
    r.si = 0;
    pc->callFar(entry, r);
    return r;
  }
  // A new block of kb; fails the test when the driver refuses.
  uint16_t allocate(uint16_t kb) {
    Regs r = xms(0x09, kb);
    EXPECT_EQ(r.ax, 1) << "allocating " << kb << " KB, error " << int(r.bl());
    return r.dx;
  }
  // Function 0Bh with the move structure at DS:SI; returns AX = 1 or the error in BL.
  uint8_t move(uint32_t length, uint16_t srcHandle, uint32_t srcOffset, uint16_t dstHandle,
               uint32_t dstOffset) {
    uint32_t at = uint32_t(kBufSeg) << 4;
    pc->mem.wd(at, length);
    pc->mem.ww(at + 4, srcHandle);
    pc->mem.wd(at + 6, srcOffset);
    pc->mem.ww(at + 10, dstHandle);
    pc->mem.wd(at + 12, dstOffset);
    Regs r = xms(0x0B);
    return r.ax == 1 ? 0 : r.bl();
  }
  static uint32_t realMode(uint16_t seg, uint16_t off) { return uint32_t(seg) << 16 | off; }

  HeadlessHost host;
  std::unique_ptr<Pc> pc;
  FarPtr entry;
  std::vector<uint16_t> multiplexCalls;
};
