// What the swap media cost on the drivers' side: a region of 600 KB of conventional memory
// moved to an XMS block and back, and exchanged with EMS pages through the page frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "platform/boot.h"
#include "platform/host/headless_host.h"
#include "platform/settings.h"

namespace {

constexpr uint16_t kRegionSeg = 0x0800;  // up to 9E00h, inside conventional memory
constexpr uint32_t kRegionBytes = 600 * 1024;
constexpr uint16_t kRequestSeg = 0x0700;

struct Machine {
  HeadlessHost host;
  Pc pc{host};
  Machine() {
    PcSettings s;
    s.emsKb = 1024;
    s.xmsKb = 2048;
    s.dos.drives.roots = {{'C', "/"}};
    bootPc(pc, s);
    for (uint32_t i = 0; i < kRegionBytes; ++i) pc.mem.wb((uint32_t(kRegionSeg) << 4) + i, uint8_t(i));
  }
};

void XmsRegionRoundTrip(benchmark::State& state) {
  Machine m;
  Regs r;
  r.ax = 0x4310;
  m.pc.Int(0x2F, r);
  FarPtr entry(r.es, r.bx);
  Regs a;
  a.ax = 0x0900;
  a.dx = kRegionBytes / 1024;
  m.pc.callFar(entry, a);
  uint16_t handle = a.dx;
  uint32_t req = uint32_t(kRequestSeg) << 4;
  auto move = [&](uint16_t srcHandle, uint32_t src, uint16_t dstHandle, uint32_t dst) {
    m.pc.mem.wd(req, kRegionBytes);
    m.pc.mem.ww(req + 4, srcHandle);
    m.pc.mem.wd(req + 6, src);
    m.pc.mem.ww(req + 10, dstHandle);
    m.pc.mem.wd(req + 12, dst);
    Regs mv;
    mv.ax = 0x0B00;
    mv.ds = kRequestSeg;
    mv.si = 0;
    m.pc.callFar(entry, mv);
    if (mv.ax != 1) state.SkipWithError("move refused");
  };
  for (auto _ : state) {
    move(0, uint32_t(kRegionSeg) << 16, handle, 0);
    move(handle, 0, 0, uint32_t(kRegionSeg) << 16);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 2 * kRegionBytes);
}
BENCHMARK(XmsRegionRoundTrip);

// The exchange as the swapping does it: four pages mapped per 64 KB chunk, the bytes swapped
// in place.
void EmsRegionExchange(benchmark::State& state) {
  Machine m;
  Regs a;
  a.ax = 0x4300;
  a.bx = kRegionBytes / 16384 + 1;
  m.pc.Int(0x67, a);
  uint16_t handle = a.dx;
  uint32_t region = uint32_t(kRegionSeg) << 4;
  for (auto _ : state) {
    for (uint32_t done = 0; done < kRegionBytes; done += 0x10000) {
      for (uint8_t p = 0; p < 4; ++p) {
        Regs mp;
        mp.ax = uint16_t(0x4400 | p);
        mp.bx = uint16_t(done / 16384 + p);
        mp.dx = handle;
        m.pc.Int(0x67, mp);
      }
      uint32_t n = std::min<uint32_t>(kRegionBytes - done, 0x10000);
      uint8_t* a = m.pc.mem.at(region + done, n);
      uint8_t* b = m.pc.mem.at(0xD0000, n);
      uint8_t t[256];
      for (uint32_t i = 0; i < n; i += sizeof t) {
        uint32_t k = std::min<uint32_t>(n - i, sizeof t);
        std::memcpy(t, a + i, k);
        std::memcpy(a + i, b + i, k);
        std::memcpy(b + i, t, k);
      }
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kRegionBytes);
}
BENCHMARK(EmsRegionExchange);

}  // namespace
