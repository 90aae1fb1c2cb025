#pragma once
// A PC with an expanded memory manager and nothing else, and helpers to call INT 67h.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/ems/ems.h"
#include "platform/ems/page_frame.h"
#include "platform/host/headless_host.h"
#include "platform/pc.h"

class EmsTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kSizeKb = 256;  // 16 pages
  static constexpr uint16_t kBufSeg = 0x2000;
  static constexpr uint32_t kFrame = 0xD0000;

  void SetUp() override { reboot(); }
  // A fresh PC with a fresh manager.
  void reboot() {
    pc = std::make_unique<Pc>(host);
    ems::install(*pc, kSizeKb);
  }

  Regs ems(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0, uint16_t cx = 0) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.ds = r.es = kBufSeg;
    pc->Int(0x67, r);
    return r;
  }
  // A new handle of that many pages; fails the test when the manager refuses.
  uint16_t allocate(uint16_t pages) {
    Regs r = ems(0x4300, pages);
    EXPECT_EQ(r.ah(), 0) << "allocating " << pages << " pages";
    return r.dx;
  }
  void map(uint16_t handle, uint8_t physical, uint16_t logical) {
    ASSERT_EQ(ems(uint16_t(0x4400 | physical), logical, handle).ah(), 0);
  }
  uint32_t physical(uint8_t p) const { return kFrame + p * ems::kPageBytes; }
  // Fills a physical page with a byte pattern told by seed, and checks it.
  void fillPage(uint8_t p, uint8_t seed) {
    for (uint32_t i = 0; i < ems::kPageBytes; ++i) pc->mem.wb(physical(p) + i, uint8_t(seed + i * 7));
  }
  bool pageHolds(uint8_t p, uint8_t seed) const {
    for (uint32_t i = 0; i < ems::kPageBytes; ++i) {
      if (pc->mem.rb(physical(p) + i) != uint8_t(seed + i * 7)) return false;
    }
    return true;
  }
  uint32_t buffer(uint16_t off = 0) const { return (uint32_t(kBufSeg) << 4) + off; }
  void putName(uint16_t off, const char* name) {
    char bytes[8] = {};
    std::memcpy(bytes, name, std::strlen(name));
    pc->mem.write(buffer(off), bytes, 8);
  }

  HeadlessHost host;
  std::unique_ptr<Pc> pc;
};
